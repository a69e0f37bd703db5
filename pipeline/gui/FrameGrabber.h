#pragma once
// Still pictures of an input video for the preview, at any time, in any order.

#include "engine/FFmpegPtr.h"
#include "engine/ScaleFilters.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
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
    // size the input reports (tMediaInfo's iWidth x iHeight), or scaled down to `size` when
    // that is smaller both ways (the preview's: a 4K picture costs many times more to turn
    // into RGB and to show); an invalid bitmap (IsOk() false) when none can be had.
    wxBitmap GrabFrame(double seconds, const wxSize& size = wxDefaultSize);
    // The same as an image, which other threads than the GUI's may make; invalid (IsOk()
    // false) when none can be had. A later time in the same key-frame interval decodes on
    // from the picture before.
    wxImage GrabImage(double seconds, const wxSize& size = wxDefaultSize);

private:
    std::unique_ptr<InputStream> m_pInput;
    std::unique_ptr<PictureFilter> m_pFilter; // stored picture -> upright RGB as shown
    wxSize m_FilterSize; // what m_pFilter makes
    ScaledRows m_eFilterRows = ScaledRows::All; // what m_pFilter scales from
    bool m_bFilterHdr = false; // whether m_pFilter tone-maps
    FramePtr m_pShown; // the picture of the last grab, decoding goes on from
};
