#include "FrameProcessingEngine.h"

#include "MediaError.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {
tPictureLayout WholePicture(const ConvertParams& params)
{
    tPictureLayout layout;
    layout.source = tPictureRect{0, 0, params.iSrcWidth, params.iSrcHeight};
    layout.iScaledWidth = layout.iOutWidth = params.iDstWidth;
    layout.iScaledHeight = layout.iOutHeight = params.iDstHeight;
    layout.content = tPictureRect{0, 0, params.iDstWidth, params.iDstHeight};
    return layout;
}

bool IsRgb(AVPixelFormat eFormat)
{
    const AVPixFmtDescriptor* pDescriptor = av_pix_fmt_desc_get(eFormat);
    return pDescriptor && (pDescriptor->flags & AV_PIX_FMT_FLAG_RGB);
}
} // namespace

FrameProcessingEngine::FrameProcessingEngine(const ConvertParams& params)
    : FrameProcessingEngine(PlainSource(params), WholePicture(params), params.eDstFormat)
{
}

FrameProcessingEngine::FrameProcessingEngine(const tMediaInfo& input, const tPictureLayout& layout,
                                             AVPixelFormat eDstFormat)
    : m_iSrcWidth(input.iStoredWidth), m_iSrcHeight(input.iStoredHeight), m_eSrcFormat(input.ePixelFormat),
      m_filter(tFilterInput{input.iStoredWidth, input.iStoredHeight, input.ePixelFormat, AVRational{1, 1}},
               FilterChain(input, layout, eDstFormat))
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

std::string FrameProcessingEngine::FilterChain(const tMediaInfo& input, const tPictureLayout& layout,
                                               AVPixelFormat eDstFormat)
{
    const char* szDstFormat = av_get_pix_fmt_name(eDstFormat);
    if (!szDstFormat || layout.iScaledWidth < 1 || layout.iScaledHeight < 1)
        throw MediaError("Can't initialize converting context.");
    const auto number = [](int i) { return std::to_string(i); };
    std::string chain;
    const tPictureRect& s = layout.source;
    if (!(s == tPictureRect{0, 0, input.iStoredWidth, input.iStoredHeight}))
        chain += "crop=" + number(s.width) + ":" + number(s.height) + ":" + number(s.x) + ":" + number(s.y) +
                 ":exact=1,";
    // Area averaging where the picture shrinks (sharp and free of aliasing from 4K to QCIF),
    // bicubic where it grows. The input's own matrix and range come with each picture; the
    // output codecs mean BT.601, and limited range for YUV.
    const bool bShrinks = layout.iScaledWidth <= s.width && layout.iScaledHeight <= s.height;
    chain += "scale=" + number(layout.iScaledWidth) + ":" + number(layout.iScaledHeight) +
             ":flags=" + (bShrinks ? "area" : "bicubic") + ":out_color_matrix=bt601" +
             (IsRgb(eDstFormat) ? "" : ":out_range=tv") + ",format=" + szDstFormat + ",";
    // Turned after scaling, where the picture is smallest.
    chain += OrientationFilters(input.orientation);
    const tPictureRect& c = layout.content;
    if (!(c == tPictureRect{0, 0, layout.iOutWidth, layout.iOutHeight}))
        chain += "pad=" + number(layout.iOutWidth) + ":" + number(layout.iOutHeight) + ":" + number(c.x) + ":" +
                 number(c.y) + ":black,";
    chain += "format=";
    chain += szDstFormat;
    return chain;
}

FramePtr FrameProcessingEngine::ProcessFrame(const AVFrame* frame)
{
    if (!frame)
        throw MediaError("Pointer to frame is zero.");
    if ((frame->width != 0 && frame->width != m_iSrcWidth) || (frame->height != 0 && frame->height != m_iSrcHeight) ||
        (frame->format >= 0 && frame->format != m_eSrcFormat))
        throw MediaError("Can't convert input frame to RGB colorspace.");
    FramePtr pResult = m_filter.Filter(*frame);
    if (!pResult)
        throw MediaError("Can't convert from RGB colorspace to output colorspace.");
    return pResult;
}
