#include "pipeline/gui/FrameGrabber.h"

#include "engine/DecoderPictureBudget.h"
#include "engine/InputStream.h"
#include "engine/MediaError.h"
#include "engine/PictureFilter.h"
#include "engine/ScaleFilters.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cstring>
#include <string>

namespace {
// A preview waits on one picture, not on a stream of them: half a conversion's threads reach a
// 4K picture as soon, and the first grab does not wait on the picture buffers of the other
// half being faulted in (4K 10-bit: six threads, the first preview 150 ms sooner).
constexpr double kPreviewPicturesBudget = 150.0e6;

// 4:2:0 pictures of more than 8 bits go to 8 first: RGB keeps no more, and the way to it from
// 8 bits is many times faster (4K 10-bit: 4 ms instead of 50).
std::string EightBitsFirst(AVPixelFormat eFormat)
{
    const AVPixFmtDescriptor* pFormat = av_pix_fmt_desc_get(eFormat);
    const bool bDeep420 = pFormat && !(pFormat->flags & AV_PIX_FMT_FLAG_RGB) && pFormat->nb_components == 3 &&
        pFormat->comp[0].depth > 8 && pFormat->log2_chroma_w == 1 && pFormat->log2_chroma_h == 1;
    return bDeep420 ? "format=yuv420p," : "";
}
} // namespace

FrameGrabber::FrameGrabber(const wxString& fileName)
{
    try {
        const DecoderPictureBudget budget(kPreviewPicturesBudget, true);
        m_pInput = std::make_unique<InputStream>(fileName.fn_str(), true, false);
    } catch (...) {
        // Stays usable: every grab answers with an invalid bitmap.
        m_pInput.reset();
    }
}

FrameGrabber::~FrameGrabber() = default;

wxBitmap FrameGrabber::GrabFrame(double seconds, const wxSize& size)
{
    const wxImage image = GrabImage(seconds, size);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxImage FrameGrabber::GrabImage(double seconds, const wxSize& size)
{
    wxImage result;
    if (!m_pInput)
        return result;
    try {
        const tMediaInfo info = m_pInput->GetInfo();
        const double dTarget = m_pInput->GetStartTime() + seconds;
        if (!m_pInput->MoveVideoAccurate(dTarget, std::move(m_pShown)))
            return result;
        FramePtr frame;
        while (!frame) {
            if (m_pInput->IsAllMediaEnded())
                return result;
            frame = m_pInput->DecodeNextVideoFrame();
        }
        // The seek settles on the last picture when the video ends before the time asked for;
        // past the end of that picture, or of the pictures where the container says, nothing is
        // on screen.
        const double dLength =
            m_pInput->GetVideoFrameLength() > 0.0 ? m_pInput->GetVideoFrameLength() : 1.0 / info.dFps;
        const double dLastEnd = std::max(m_pInput->GetVideoPosition() + dLength, m_pInput->GetVideoEnd());
        if (m_pInput->IsVideoEnded() && dLastEnd < dTarget)
            return result;
        const bool bSmaller = size.x > 0 && size.y > 0 && size.x <= info.iWidth && size.y <= info.iHeight;
        const wxSize shown = bSmaller ? size : wxSize(info.iWidth, info.iHeight);
        const ScaledRows rows = RowsToScale(*frame, info.bFieldsWoven);
        // Broadcasts turn to HDR and back, and mix interlaced and progressive pictures.
        const bool bHdr = IsHighDynamicRange(*frame);
        if (!m_pFilter || m_FilterSize != shown || m_eFilterRows != rows || m_bFilterHdr != bHdr) {
            // Scaled to the shape shown, then turned upright; the colours by the picture's own
            // matrix and range.
            const bool bTurned = info.orientation.bTranspose;
            // A reduction is done by area straight from the decoded picture (4K 10-bit to 640x360:
            // 6 ms); at full size, HDR keeps its depth for the tone mapping.
            const std::string before = bSmaller || bHdr ? std::string() : EightBitsFirst(info.ePixelFormat);
            m_pFilter = std::make_unique<PictureFilter>(
                tFilterInput{info.iStoredWidth, info.iStoredHeight, info.ePixelFormat, AVRational{1, 1}},
                RowsFilter(rows, info.iStoredHeight) + before +
                    ScaleFilters(bTurned ? shown.y : shown.x, bTurned ? shown.x : shown.y,
                                 bSmaller ? "area" : "bicubic", AV_PIX_FMT_RGB24, bHdr) +
                    OrientationFilters(info.orientation) + "format=rgb24");
            m_FilterSize = shown;
            m_eFilterRows = rows;
            m_bFilterHdr = bHdr;
        }
        const FramePtr rgb = m_pFilter->Filter(*frame);
        if (!rgb || rgb->width != shown.x || rgb->height != shown.y)
            return result;
        m_pShown = std::move(frame);
        result.Create(shown.x, shown.y, false);
        for (int y = 0; y < shown.y; ++y)
            std::memcpy(result.GetData() + size_t(y) * shown.x * 3, rgb->data[0] + size_t(y) * rgb->linesize[0],
                        size_t(shown.x) * 3);
    } catch (const MediaError&) {
        // Engine failures end the grab with the invalid bitmap.
    }
    return result;
}
