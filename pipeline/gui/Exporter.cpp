#include "pipeline/gui/Exporter.h"

#include "engine/MediaError.h"
#include "pipeline/StreamEncoder.h"
#include "utils/DurationText.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>

#include <cmath>

namespace {
constexpr int iTimerId = 2000;
constexpr int iTimerIntervalMs = 5;
// Work done per timer tick before the event loop gets its turn again.
constexpr long lTickWorkMs = 20;
// After a busy tick the timer would be due again at once, and the toolkit's own work of a
// lower priority (delivering input, repainting the gauge and the text) would never run. A
// short pause after each tick gives it its turn.
constexpr int iPauseAfterTickMs = 1;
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
    try {
        m_pStreamEncoder = std::make_unique<StreamEncoder>(
            inputFile.mb_str(wxConvUTF8), outputFile.mb_str(wxConvUTF8), params,
            tPictureRect{cropRect.x, cropRect.y, cropRect.width, cropRect.height}, startTime, endTime, audioTrack);
    } catch (const std::exception& error) {
        m_pStreamEncoder.reset();
        Fail(error);
    }

    wxBoxSizer* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(0, 0, 1);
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
    m_timer.Stop();
    m_pStreamEncoder.reset();
}

int Exporter::Start()
{
    m_pGauge->SetValue(0);
    if (m_iState != EXPORT_FINISHED)
        return m_iState;
    m_startTime = m_lastUpdateTime = wxGetLocalTimeMillis();
    if (!m_timer.Start(iTimerIntervalMs, wxTIMER_CONTINUOUS))
        return EXPORT_FAILED;
    if (ShowModal() == wxID_CANCEL && m_iState == EXPORT_FINISHED)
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
    m_failureDetails = wxString::FromUTF8(ErrorDetails(error));
}

void Exporter::Process(wxTimerEvent&)
{
    try {
        // Steps are far shorter than a tick, so each tick works for a while before the
        // event loop (Cancel, repaints) gets its turn.
        const wxStopWatch work;
        do {
            if (m_pStreamEncoder->IsEnded()) {
                // A conversion that wrote no picture made nothing to play.
                if (m_pStreamEncoder->GetOutputFrames() == 0)
                    m_iState = EXPORT_FAILED;
                m_timer.Stop();
                EndModal(wxID_OK);
                return;
            }
            m_pStreamEncoder->Encode();
        } while (work.Time() < lTickWorkMs);
        m_timer.Start(iPauseAfterTickMs);
        m_pGauge->SetValue(wxMin(wxMax(m_pStreamEncoder->GetProgress(), 0), m_pGauge->GetRange()));

        const wxLongLong now = wxGetLocalTimeMillis();
        const wxLongLong sinceUpdate = now - m_lastUpdateTime;
        if (sinceUpdate < lTimeTextIntervalMs)
            return;
        UpdateRemainedTime();
        m_lastUpdateTime = wxGetLocalTimeMillis();
    } catch (const std::exception& error) {
        m_timer.Stop();
        Fail(error);
        EndModal(wxID_OK);
    }
}

void Exporter::UpdateRemainedTime()
{
    const double dDuration = m_pStreamEncoder->GetDuration();
    const double dElapsed = (wxGetLocalTimeMillis() - m_startTime).ToDouble();
    const double dTotal = dDuration * dElapsed / m_pStreamEncoder->GetPosition();
    const double dRemained = dTotal - (wxGetLocalTimeMillis() - m_startTime).ToDouble();
    // A position of 0 gives no finite estimate; show nothing left rather than nonsense.
    const long long llRemained = (std::isfinite(dRemained) && dRemained > 0) ? static_cast<long long>(dRemained) : 0;
    m_pRemainedTimeText->SetLabel(strRemainedTime + msToString(llRemained));
}

void Exporter::OnCancel(wxCommandEvent&)
{
    m_timer.Stop();
    EndDialog(wxID_CANCEL);
}
