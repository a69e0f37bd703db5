#pragma once
// Still pictures of an input video for the preview, at any time, in any order.

#include <wx/bitmap.h>
#include <wx/string.h>

#include <memory>

class InputStream;
class PictureFilter;

class FrameGrabber {
public:
    // Opens the file's video stream; never throws (a file that cannot be opened gives
    // invalid bitmaps).
    explicit FrameGrabber(const wxString& fileName);
    ~FrameGrabber();
    FrameGrabber(const FrameGrabber&) = delete;
    FrameGrabber& operator=(const FrameGrabber&) = delete;

    // The picture at seconds from the start of the media, upright and in its own shape at the
    // size the input reports (tMediaInfo's iWidth x iHeight);
    // an invalid bitmap (IsOk() false) when none can be had.
    wxBitmap GrabFrame(double seconds);

private:
    std::unique_ptr<InputStream> m_pInput;
    std::unique_ptr<PictureFilter> m_pFilter; // stored picture -> upright RGB as shown
};
