#pragma once
// Still pictures of an input video for the preview, at any time, in any order.

#include <wx/bitmap.h>
#include <wx/string.h>

#include <memory>

class InputStream;
class AVFrameConverter;

class FrameGrabber {
public:
    // Opens the file's video stream; never throws (a file that cannot be opened gives
    // invalid bitmaps).
    explicit FrameGrabber(const wxString& fileName);
    ~FrameGrabber();
    FrameGrabber(const FrameGrabber&) = delete;
    FrameGrabber& operator=(const FrameGrabber&) = delete;

    // The picture at seconds from the start of the media, at the video's own size;
    // an invalid bitmap (IsOk() false) when none can be had.
    wxBitmap GrabFrame(double seconds);

private:
    std::unique_ptr<InputStream> m_pInput;
    std::unique_ptr<AVFrameConverter> m_pConverter;
};
