#pragma once
// A video being opened: the grabber opens it and finds its first picture on a thread of its
// own, so that the window answers meanwhile (4K: a third of a second). The grabber then goes on
// to grab the preview's pictures.

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <future>
#include <memory>

class FrameGrabber;

// Sent to the sink once the first picture is there (or none could be), with the opening's
// Id() as its id.
wxDECLARE_EVENT(EVT_FIRST_PICTURE_GRABBED, wxThreadEvent);

struct tFirstPicture {
    wxImage image; // invalid when no time gave one
    double dTime = 0.0;
};

class OpeningGrabber {
public:
    // The picture at `seconds` from the start of the media, at most `size`; or at half of it, a
    // quarter... when the end of the file holds none, and last at the start (times within the
    // first picture, dPictureSeconds, all give that one).
    OpeningGrabber(const wxString& fileName, double seconds, double dPictureSeconds, const wxSize& size,
                   wxEvtHandler* pSink);
    // Waits for the thread.
    ~OpeningGrabber();
    OpeningGrabber(const OpeningGrabber&) = delete;
    OpeningGrabber& operator=(const OpeningGrabber&) = delete;

    // Differs from that of every other opening of the process.
    int Id() const { return m_iId; }
    // Waits for the first picture, if it is not there yet; once only.
    tFirstPicture TakePicture();
    // After TakePicture: the grabber that opened the file, at the first picture.
    std::unique_ptr<FrameGrabber> TakeGrabber();

private:
    const int m_iId;
    std::unique_ptr<FrameGrabber> m_pGrabber; // the thread's until the picture is taken
    std::future<tFirstPicture> m_Picture;
};
