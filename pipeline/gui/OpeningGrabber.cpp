#include "pipeline/gui/OpeningGrabber.h"

#include "pipeline/gui/FrameGrabber.h"

#include <atomic>

wxDEFINE_EVENT(EVT_FIRST_PICTURE_GRABBED, wxThreadEvent);

namespace {
std::atomic<int> s_iLastOpeningId{0};

// Tries up to this many times, halving the time each go, before giving up on a file.
constexpr int kMaxAttempts = 100;

tFirstPicture GrabFirstPicture(FrameGrabber& grabber, double dTime, double dPictureSeconds, const wxSize& size)
{
    tFirstPicture first;
    for (int i = 0; i < kMaxAttempts; ++i, dTime *= 0.5) {
        if (!(dTime >= dPictureSeconds))
            dTime = 0.0;
        if ((first.image = grabber.GrabImage(dTime, size)).IsOk() || dTime == 0.0)
            break;
    }
    first.dTime = dTime;
    return first;
}
} // namespace

OpeningGrabber::OpeningGrabber(const wxString& fileName, double seconds, double dPictureSeconds, const wxSize& size,
                               wxEvtHandler* pSink)
    : m_iId(++s_iLastOpeningId)
{
    m_Picture = std::async(std::launch::async, [this, fileName, seconds, dPictureSeconds, size, pSink] {
        tFirstPicture first;
        try {
            m_pGrabber = std::make_unique<FrameGrabber>(fileName);
            first = GrabFirstPicture(*m_pGrabber, seconds, dPictureSeconds, size);
        } catch (...) {
            // Nothing may leave the thread: no picture is the answer (as no memory would give).
            first.image = wxImage();
        }
        wxQueueEvent(pSink, new wxThreadEvent(EVT_FIRST_PICTURE_GRABBED, m_iId));
        return first;
    });
}

OpeningGrabber::~OpeningGrabber()
{
    if (m_Picture.valid())
        m_Picture.wait();
}

tFirstPicture OpeningGrabber::TakePicture()
{
    return m_Picture.get();
}

std::unique_ptr<FrameGrabber> OpeningGrabber::TakeGrabber()
{
    return std::move(m_pGrabber);
}
