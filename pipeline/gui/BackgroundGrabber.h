#pragma once
// Preview pictures grabbed on a thread of their own, so that the window answers input while
// one is decoded. Only the latest request waits: a newer one replaces it.

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class FrameGrabber;

// Sent to the sink for each grab done, with the grabber's Id() as its id, the request's
// number as GetInt() and the picture (FrameGrabber::GrabImage) as GetPayload<wxImage>().
wxDECLARE_EVENT(EVT_PICTURE_GRABBED, wxThreadEvent);

class BackgroundGrabber {
public:
    BackgroundGrabber(std::unique_ptr<FrameGrabber> grabber, wxEvtHandler* pSink);
    // Opens the file on its own thread, before its first grab: opening a 4K file takes the
    // time of a picture or two.
    BackgroundGrabber(const wxString& fileName, wxEvtHandler* pSink);
    // Waits for the grab under way; results not yet handled by the sink stay queued there.
    ~BackgroundGrabber();
    BackgroundGrabber(const BackgroundGrabber&) = delete;
    BackgroundGrabber& operator=(const BackgroundGrabber&) = delete;

    // Differs from that of every other grabber of the process, so that late results of a
    // grabber gone are told apart.
    int Id() const { return m_iId; }
    // Asks for the picture at seconds from the start of the media, at most `size` (see
    // FrameGrabber::GrabImage); returns the request's number, higher than that of every
    // earlier one.
    int Request(double seconds, const wxSize& size = wxDefaultSize);

private:
    void Run();

    const int m_iId;
    std::unique_ptr<FrameGrabber> m_pGrabber;
    const wxString m_FileName; // to open m_pGrabber from when it comes without one
    wxEvtHandler* m_pSink;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    int m_iRequested = 0; // number of the latest request
    int m_iTaken = 0; // number of the latest request the thread took up
    double m_dRequested = 0.0;
    wxSize m_RequestedSize;
    bool m_bStop = false;
    std::thread m_Thread; // last: starts once everything it uses is set
};
