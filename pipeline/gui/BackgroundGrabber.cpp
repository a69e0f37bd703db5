/*
 * Grabs preview pictures on a thread of its own and posts each result to an event sink. Request
 * overwrites one shared slot (time, size, number) under the mutex; Run copies the slot, grabs with
 * the mutex released and queues an event with the same number. The sink has to outlive the thread,
 * which the destructor joins.
 */
#include "pipeline/gui/BackgroundGrabber.h"

#include "pipeline/gui/FrameGrabber.h"

#include <wx/image.h>

#include <atomic>

wxDEFINE_EVENT(EVT_PICTURE_GRABBED, wxThreadEvent);

namespace {
std::atomic<int> s_iLastGrabberId{0};
} // namespace

BackgroundGrabber::BackgroundGrabber(std::unique_ptr<FrameGrabber> grabber, wxEvtHandler* pSink)
    : m_iId(++s_iLastGrabberId), m_pGrabber(std::move(grabber)), m_pSink(pSink), m_Thread([this] { Run(); })
{
}

BackgroundGrabber::BackgroundGrabber(const wxString& fileName, wxEvtHandler* pSink)
    : m_iId(++s_iLastGrabberId), m_FileName(fileName), m_pSink(pSink), m_Thread([this] { Run(); })
{
}

BackgroundGrabber::~BackgroundGrabber()
{
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        // Stop is looked at before a new request is taken up, so one still waiting gets no event.
        m_bStop = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
}

int BackgroundGrabber::Request(double seconds, const wxSize& size)
{
    int iNumber = 0;
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_dRequested = seconds;
        m_RequestedSize = size;
        iNumber = ++m_iRequested;
    }
    m_Wake.notify_one();
    return iNumber;
}

void BackgroundGrabber::Run()
{
    if (!m_pGrabber)
        m_pGrabber = std::make_unique<FrameGrabber>(m_FileName);
    while (true) {
        double dSeconds = 0.0;
        wxSize size;
        int iNumber = 0;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // If requests 3, 4 and 5 arrive during grab 2, the next round takes 5, and 3 and 4 are
            // never answered.
            m_Wake.wait(lock, [this] { return m_bStop || m_iRequested != m_iTaken; });
            if (m_bStop)
                return;
            dSeconds = m_dRequested;
            size = m_RequestedSize;
            iNumber = m_iTaken = m_iRequested;
        }
        wxImage image;
        try {
            image = m_pGrabber->GrabImage(dSeconds, size);
        } catch (...) {
            // Nothing may leave the thread: no picture is the answer (as no memory would give).
        }
        auto* pEvent = new wxThreadEvent(EVT_PICTURE_GRABBED, m_iId);
        pEvent->SetInt(iNumber);
        pEvent->SetPayload(image);
        // Images count their references without a lock: the event holds the only one.
        image = wxImage();
        // The queue takes over the event and deletes it once handled, so it must not be touched
        // after this.
        wxQueueEvent(m_pSink, pEvent);
    }
}
