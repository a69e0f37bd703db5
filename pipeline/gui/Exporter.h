#pragma once
// The modal progress dialog under which one conversion runs, step by step from a timer.

#include "engine/CodecParams.h"

#include <wx/dialog.h>
#include <wx/longlong.h>
#include <wx/timer.h>

#include <exception>
#include <memory>

class wxGauge;
class wxStaticText;
class StreamEncoder;

enum {
    EXPORT_FAILED = 0,
    EXPORT_CANCELED = 1,
    EXPORT_FINISHED = 2,
};

class Exporter : public wxDialog {
public:
    // Builds the dialog and the conversion session; never throws because of the session
    // (a failure makes Start() return EXPORT_FAILED). Times are seconds of the input; audioTrack
    // as StreamEncoder takes it.
    Exporter(wxWindow* parent, const wxString& inputFile, const wxString& outputFile, const tCodecParams& params,
             const wxRect& cropRect, double startTime, double endTime, int audioTrack = 0);
    // Deletes the session, which finishes the output file.
    ~Exporter() override;

    // Runs the conversion modally and, unless it failed, finishes the output file:
    // EXPORT_FAILED, EXPORT_CANCELED or EXPORT_FINISHED. Finished and cancelled are reported only
    // once the file is complete on disk.
    int Start();
    // Why the export failed ("reason (file)"), as the error box shows it below its message; empty
    // when no reason is known.
    const wxString& GetFailureDetails() const { return m_failureDetails; }
    // After Start: the file is complete, but its index stayed at the end for lack of room.
    bool IsIndexLeftAtEnd() const;

    void Process(wxTimerEvent& event);
    void OnCancel(wxCommandEvent& event);

private:
    void UpdateRemainedTime();
    void Fail(const std::exception& error);

    wxTimer m_timer;
    wxGauge* m_pGauge = nullptr;
    std::unique_ptr<StreamEncoder> m_pStreamEncoder;
    int m_iState = EXPORT_FINISHED;
    wxLongLong m_startTime;
    wxLongLong m_lastUpdateTime;
    wxStaticText* m_pRemainedTimeText = nullptr;
    wxString m_failureDetails;

    wxDECLARE_EVENT_TABLE();
};
