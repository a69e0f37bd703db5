/*
 * Writes a libavfilter chain as text from a picture layout and runs decoded pictures through it.
 * ProcessFrame checks a picture against the announced input, FilterFor chooses the filter for it,
 * and FilterChain describes that filter from the current layout. The filter is kept from picture
 * to picture and rebuilt when the dynamic range, the rows to scale or the shape of pixel changes,
 * so the layout and the remembered values must change along with it. Processing a picture can
 * change this state without a lock, so calls must not overlap.
 */
#include "pipeline/FrameProcessingEngine.h"

#include "engine/MediaError.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>

namespace {
// Shapes of pixel this close are one: rounding in what a stream tells does not move the picture.
constexpr double kSameSampleAspect = 0.002;

tPictureLayout WholePicture(const ConvertParams& params)
{
    tPictureLayout layout;
    layout.source = tPictureRect{0, 0, params.iSrcWidth, params.iSrcHeight};
    layout.iScaledWidth = layout.iOutWidth = params.iDstWidth;
    layout.iScaledHeight = layout.iOutHeight = params.iDstHeight;
    // Source and content both cover their whole picture, so FilterChain writes neither a crop nor
    // a pad.
    layout.content = tPictureRect{0, 0, params.iDstWidth, params.iDstHeight};
    return layout;
}

// The filter is told square pixels whatever the input has: the shape of pixel counts through the
// layout's sizes instead.
tFilterInput StoredPicture(const tMediaInfo& input)
{
    return tFilterInput{input.iStoredWidth, input.iStoredHeight, input.ePixelFormat, AVRational{1, 1}};
}
} // namespace

FrameProcessingEngine::FrameProcessingEngine(const ConvertParams& params)
    : FrameProcessingEngine(PlainSource(params), WholePicture(params), params.eDstFormat)
{
}

// FilterChain reads m_input, m_layout and m_eDstFormat, so the header must declare them before
// m_pFilter. Building the filter here makes refused sizes or formats fail at construction, not at
// the first picture.
FrameProcessingEngine::FrameProcessingEngine(const tMediaInfo& input, const tPictureLayout& layout,
                                             AVPixelFormat eDstFormat, LayOut layOutAgain)
    : m_input(input), m_layOutAgain(std::move(layOutAgain)), m_dSampleAspect(input.dSampleAspect), m_layout(layout),
      m_eDstFormat(eDstFormat),
      m_pFilter(std::make_unique<PictureFilter>(StoredPicture(input), FilterChain(false, ScaledRows::All)))
{
}

FrameProcessingEngine::~FrameProcessingEngine() = default;

tMediaInfo FrameProcessingEngine::PlainSource(const ConvertParams& params)
{
    tMediaInfo info;
    info.iWidth = info.iStoredWidth = params.iSrcWidth;
    info.iHeight = info.iStoredHeight = params.iSrcHeight;
    info.ePixelFormat = params.eSrcFormat;
    return info;
}

std::string FrameProcessingEngine::FilterChain(bool bHdr, ScaledRows rows) const
{
    const tPictureLayout& layout = m_layout;
    const char* szDstFormat = av_get_pix_fmt_name(m_eDstFormat);
    if (!szDstFormat || layout.iScaledWidth < 1 || layout.iScaledHeight < 1)
        throw MediaError("Can't initialize converting context.");
    const auto number = [](int i) { return std::to_string(i); };
    std::string chain;
    // One field is taken before the crop: in 4:2:0, a crop from an odd row would pair the
    // rows of one field with the colours of the other.
    const std::string fieldFilter = RowsFilter(rows, m_input.iStoredHeight);
    chain += fieldFilter;
    tPictureRect s = layout.source;
    int iStoredHeight = m_input.iStoredHeight;
    if (!fieldFilter.empty()) {
        // From 480 stored rows, a crop at y 101 of height 99 becomes y 50 and height 50 in a field
        // of 240. An odd height rounds up, and the clamps keep at least one row inside the field.
        iStoredHeight /= 2;
        s.y = std::min(s.y / 2, iStoredHeight - 1);
        s.height = std::clamp((s.height + 1) / 2, 1, iStoredHeight - s.y);
    }
    // Without exact=1 the crop filter rounds odd sizes and offsets to the chroma grid of
    // subsampled formats.
    if (!(s == tPictureRect{0, 0, m_input.iStoredWidth, iStoredHeight}))
        chain +=
            "crop=" + number(s.width) + ":" + number(s.height) + ":" + number(s.x) + ":" + number(s.y) + ":exact=1,";
    // Area averaging where the picture shrinks (sharp and free of aliasing from 4K to QCIF),
    // bicubic where it grows.
    const bool bShrinks = layout.iScaledWidth <= s.width && layout.iScaledHeight <= s.height;
    chain += ScaleFilters(layout.iScaledWidth, layout.iScaledHeight, bShrinks ? "area" : "bicubic", m_eDstFormat, bHdr);
    // Turned after scaling, where the picture is smallest.
    chain += OrientationFilters(m_input.orientation);
    const tPictureRect& c = layout.content;
    if (!(c == tPictureRect{0, 0, layout.iOutWidth, layout.iOutHeight})) {
        // The pad filter cannot make an odd side in 4:2:0: it pads to the next even one, which
        // is cut back.
        const int iPaddedWidth = (layout.iOutWidth + 1) / 2 * 2;
        // Rounds up to even: 143 becomes 144, while 144 stays.
        const int iPaddedHeight = (layout.iOutHeight + 1) / 2 * 2;
        chain += "pad=" + number(iPaddedWidth) + ":" + number(iPaddedHeight) + ":" + number(c.x) + ":" +
            number(c.y) + ":black,";
        if (iPaddedWidth != layout.iOutWidth || iPaddedHeight != layout.iOutHeight)
            chain += "crop=" + number(layout.iOutWidth) + ":" + number(layout.iOutHeight) + ":0:0:exact=1,";
    }
    chain += "format=";
    chain += szDstFormat;
    return chain;
}

PictureFilter& FrameProcessingEngine::FilterFor(const AVFrame& frame)
{
    const bool bHdr = IsHighDynamicRange(frame);
    const ScaledRows rows = RowsToScale(frame, m_input.bFieldsWoven);
    const AVRational sar = frame.sample_aspect_ratio;
    // A picture that tells no shape of pixel (0 in the ratio) takes the one the input announced.
    const double dSampleAspect = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : m_input.dSampleAspect;
    if (m_layOutAgain && std::fabs(dSampleAspect / m_dSampleAspect - 1.0) > kSameSampleAspect) {
        // Starts from the announced input each time, so repeated changes do not add up.
        m_layout = m_layOutAgain(ShownWithSampleAspect(m_input, dSampleAspect));
        m_dSampleAspect = dSampleAspect;
        // Should building the new filter throw, the next picture finds none and tries again,
        // rather than using the chain of the old layout.
        m_pFilter.reset();
    }
    if (!m_pFilter || bHdr != m_bHdr || rows != m_eRows) {
        m_pFilter = std::make_unique<PictureFilter>(StoredPicture(m_input), FilterChain(bHdr, rows));
        // Set only once the filter exists: after a failure they still describe the filter that is
        // kept.
        m_bHdr = bHdr;
        m_eRows = rows;
    }
    return *m_pFilter;
}

FramePtr FrameProcessingEngine::ProcessFrame(const AVFrame* frame)
{
    if (!frame)
        throw MediaError("Pointer to frame is zero.");
    // A size of 0 or a negative format counts as not told and passes.
    if ((frame->width != 0 && frame->width != m_input.iStoredWidth) ||
        (frame->height != 0 && frame->height != m_input.iStoredHeight) ||
        (frame->format >= 0 && frame->format != m_input.ePixelFormat))
        throw MediaError("Can't convert input frame to RGB colorspace.");
    FramePtr pResult = FilterFor(*frame).Filter(*frame);
    if (!pResult)
        throw MediaError("Can't convert from RGB colorspace to output colorspace.");
    return pResult;
}
