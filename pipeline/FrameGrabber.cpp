#include "FrameGrabber.h"

#include "AVFrameConverter.h"
#include "FFmpegPtr.h"
#include "InputStream.h"

#include <wx/image.h>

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
        if (!m_pConverter) {
            const ConvertParams params{info.iWidth, info.iHeight, info.ePixelFormat,
                                       info.iWidth, info.iHeight, AV_PIX_FMT_RGB24};
            m_pConverter = std::make_unique<AVFrameConverter>(params);
        }
        wxImage image(info.iWidth, info.iHeight, false);
        if (m_pConverter->convert(frame.get(), image.GetData(),
                                  info.iWidth * info.iHeight * 3))
            result = wxBitmap(image);
    } catch (const char*) {
        // Engine failures end the grab with the invalid bitmap.
    }
    return result;
}
