#include "FrameGrabber.h"

#include "FFmpegPtr.h"
#include "InputStream.h"
#include "MediaError.h"
#include "PictureFilter.h"
#include "ScaleFilters.h"

#include <wx/image.h>

#include <cstring>
#include <string>

FrameGrabber::FrameGrabber(const wxString& fileName)
{
    try {
        m_pInput = std::make_unique<InputStream>(fileName.mb_str(wxConvUTF8), true, false);
    } catch (...) {
        // Stays usable: every grab answers with an invalid bitmap.
        m_pInput.reset();
    }
}

FrameGrabber::~FrameGrabber() = default;

wxBitmap FrameGrabber::GrabFrame(double seconds)
{
    wxBitmap result;
    if (!m_pInput)
        return result;
    try {
        const tMediaInfo info = m_pInput->GetInfo();
        const double dTarget = m_pInput->GetStartTime() + seconds;
        if (!m_pInput->SeekAccurate(dTarget))
            return result;
        FramePtr frame;
        while (!frame) {
            if (m_pInput->IsAllMediaEnded())
                return result;
            frame.reset(m_pInput->DecodeNextVideoFrame());
        }
        // The seek settles on the last picture when the video ends before the time asked for;
        // past the end of that picture nothing is on screen.
        const double dLength = m_pInput->GetVideoFrameLength() > 0.0 ? m_pInput->GetVideoFrameLength() : 1.0 / info.dFps;
        if (m_pInput->IsVideoEnded() && m_pInput->GetVideoPosition() + dLength < dTarget)
            return result;
        if (!m_pFilter) {
            // Scaled to the shape shown, then turned upright; the colours by the picture's own
            // matrix and range.
            const bool bTurned = info.orientation.bTranspose;
            m_pFilter = std::make_unique<PictureFilter>(
                tFilterInput{info.iStoredWidth, info.iStoredHeight, info.ePixelFormat, AVRational{1, 1}},
                ScaleFilters(bTurned ? info.iHeight : info.iWidth, bTurned ? info.iWidth : info.iHeight, "bicubic",
                             AV_PIX_FMT_RGB24, IsHighDynamicRange(frame->color_trc)) +
                    OrientationFilters(info.orientation) + "format=rgb24");
        }
        const FramePtr rgb = m_pFilter->Filter(*frame);
        if (!rgb || rgb->width != info.iWidth || rgb->height != info.iHeight)
            return result;
        wxImage image(info.iWidth, info.iHeight, false);
        for (int y = 0; y < info.iHeight; ++y)
            std::memcpy(image.GetData() + size_t(y) * info.iWidth * 3, rgb->data[0] + size_t(y) * rgb->linesize[0],
                        size_t(info.iWidth) * 3);
        result = wxBitmap(image);
    } catch (const MediaError&) {
        // Engine failures end the grab with the invalid bitmap.
    }
    return result;
}
