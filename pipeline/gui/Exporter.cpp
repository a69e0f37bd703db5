/*
 * Runs one conversion behind a modal window and reports how it ended. The constructor opens the
 * encoder and builds the controls; Start then launches a thread that steps the encoder while the
 * timer handler copies its progress into the gauge and text. The two threads meet in atomics, and
 * the encoder's other state is left to the session thread until it is joined. Finishing the output
 * comes after that join, back in Start, for a completed run and a cancelled one alike.
 */
#include "pipeline/gui/Exporter.h"

#include "engine/MediaError.h"
#include "pipeline/StreamEncoder.h"
#include "utils/DurationText.h"
#include "utils/Utilities.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>

#include <cmath>
#include <utility>

namespace {
constexpr int iTimerId = 2000;
// How often the dialog looks at the session's progress.
constexpr int iTimerIntervalMs = 20;
constexpr long lTimeTextIntervalMs = 1000;
const wxString strRemainedTime = "Remained time: ";
} // namespace

wxBEGIN_EVENT_TABLE(Exporter, wxDialog)
    EVT_BUTTON(wxID_CANCEL, Exporter::OnCancel)
    EVT_TIMER(iTimerId, Exporter::Process)
wxEND_EVENT_TABLE()

Exporter::Exporter(wxWindow* parent, const wxString& inputFile, const wxString& outputFile, const tCodecParams& params,
                   const wxRect& cropRect, double startTime, double endTime, int audioTrack)
    : wxDialog(parent, wxID_ANY, "Export progress...", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "ExportToFFMPEGDialog"),
      m_timer(this, iTimerId)
{
    // A failure is only recorded and the controls are still built, because Start touches the gauge
    // before it looks at the state.
    try {
        m_pStreamEncoder = std::make_unique<StreamEncoder>(
            inputFile.fn_str(), outputFile.fn_str(), params,
            tPictureRect{cropRect.x, cropRect.y, cropRect.width, cropRect.height}, startTime, endTime, audioTrack);
    } catch (const std::exception& error) {
        m_pStreamEncoder.reset();
        Fail(error);
    }

    wxBoxSizer* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(0, 0, 1);
    // The range of 1000 matches GetProgress, which counts in thousandths.
    m_pGauge = new wxGauge(this, wxID_ANY, 1000, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    pSizer->Add(m_pGauge, 0, wxEXPAND | wxALL, 5);
    pSizer->Add(0, 0, 1);
    m_pRemainedTimeText = new wxStaticText(this, wxID_ANY, strRemainedTime, wxDefaultPosition, wxDefaultSize, 0);
    pSizer->Add(m_pRemainedTimeText, 0, wxEXPAND | wxALL, 5);
    pSizer->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL | wxCENTRE, 5);
    SetSizer(pSizer);
    pSizer->SetMinSize(320, 80);
    Fit();
    Centre(wxBOTH);
}

Exporter::~Exporter()
{
    // The thread steps the encoder, so it must be stopped and joined before the encoder goes;
    // destroying a joinable std::thread would also end the program.
    m_timer.Stop();
    m_bStopSession = true;
    if (m_sessionThread.joinable())
        m_sessionThread.join();
    m_pStreamEncoder.reset();
}

int Exporter::Start()
{
    m_pGauge->SetValue(0);
    if (m_iState != EXPORT_FINISHED)
        return m_iState;
    try {
        m_dDuration = m_pStreamEncoder->GetDuration();
    } catch (const std::exception& error) {
        Fail(error);
        return m_iState;
    }
    m_startTime = m_lastUpdateTime = wxGetLocalTimeMillis();
    if (!m_timer.Start(iTimerIntervalMs, wxTIMER_CONTINUOUS))
        return EXPORT_FAILED;
    m_sessionThread = std::thread([this] { RunSession(); });
    const bool bCancelled = ShowModal() == wxID_CANCEL;
    m_bStopSession = true;
    JoinSession();
    // A failure found by the join outranks the cancel, so the state changes only if it still says
    // finished.
    if (bCancelled && m_iState == EXPORT_FINISHED)
        m_iState = EXPORT_CANCELED;
    if (m_iState == EXPORT_FAILED)
        return m_iState;
    // A cancel keeps what was converted: it is finished as the whole would have been.
    try {
        m_pStreamEncoder->Finish();
    } catch (const std::exception& error) {
        Fail(error);
    }
    return m_iState;
}

bool Exporter::IsIndexLeftAtEnd() const
{
    return m_pStreamEncoder && m_pStreamEncoder->IsIndexLeftAtEnd();
}

void Exporter::Fail(const std::exception& error)
{
    m_iState = EXPORT_FAILED;
    m_failureDetails = FromUtf8KeepingBytes(ErrorDetails(error));
}

void Exporter::RunSession()
{
    try {
        while (!m_bStopSession && !m_pStreamEncoder->IsEnded()) {
            m_pStreamEncoder->Encode();
            m_iProgress = m_pStreamEncoder->GetProgress();
            m_dPosition = m_pStreamEncoder->GetPosition();
        }
    } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept for
        // JoinSession to rethrow on the dialog's thread.
        m_sessionFailure = std::current_exception();
    }
    // Set last, after a failure is stored, and also when a step threw: Process waits for it to
    // close the dialog.
    m_bSessionDone = true;
}

void Exporter::JoinSession()
{
    // Process may have joined already when Start calls this; the second call then does nothing.
    if (!m_sessionThread.joinable())
        return;
    m_sessionThread.join();
    if (!m_sessionFailure)
        return;
    try {
        std::rethrow_exception(std::exchange(m_sessionFailure, nullptr));
    } catch (const std::exception& error) {
        Fail(error);
    }
}

void Exporter::Process(wxTimerEvent&)
{
    if (m_bSessionDone) {
        m_timer.Stop();
        JoinSession();
        // A conversion that wrote no picture made nothing to play.
        if (m_iState == EXPORT_FINISHED && m_pStreamEncoder->GetOutputFrames() == 0)
            m_iState = EXPORT_FAILED;
        EndModal(wxID_OK);
        return;
    }
    // Progress may pass 1000 slightly at the end, so it is clamped to the gauge's range.
    m_pGauge->SetValue(wxMin(wxMax(m_iProgress.load(), 0), m_pGauge->GetRange()));
    const wxLongLong now = wxGetLocalTimeMillis();
    if (now - m_lastUpdateTime < lTimeTextIntervalMs)
        return;
    UpdateRemainedTime();
    m_lastUpdateTime = wxGetLocalTimeMillis();
}

void Exporter::UpdateRemainedTime()
{
    const double dElapsed = (wxGetLocalTimeMillis() - m_startTime).ToDouble();
    // Assumes a steady pace: with 15 of 60 seconds converted after 10000 ms, the total is 40000 ms
    // and 30000 ms remain.
    const double dTotal = m_dDuration * dElapsed / m_dPosition;
    const double dRemained = dTotal - (wxGetLocalTimeMillis() - m_startTime).ToDouble();
    // A position of 0 gives no finite estimate; show nothing left rather than nonsense.
    const long long llRemained = (std::isfinite(dRemained) && dRemained > 0) ? static_cast<long long>(dRemained) : 0;
    m_pRemainedTimeText->SetLabel(strRemainedTime + msToString(llRemained));
}

void Exporter::OnCancel(wxCommandEvent&)
{
    // Only closes the dialog; Start raises the stop flag once ShowModal returns, and the step
    // under way still completes.
    m_timer.Stop();
    EndDialog(wxID_CANCEL);
}
