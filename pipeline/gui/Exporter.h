#pragma once
// The modal progress dialog under which one conversion runs. The session steps on a thread of
// its own, so that the dialog answers at once; a timer shows its progress.

#include "engine/CodecParams.h"

#include <wx/dialog.h>
#include <wx/longlong.h>
#include <wx/timer.h>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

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
    // On the session's thread: steps until the end, a stop or a failure.
    void RunSession();
    // Waits for the session's thread; its failure, if any, becomes the export's.
    void JoinSession();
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
    // What the session's thread shares with the dialog's.
    double m_dDuration = 0.0;
    std::atomic<int> m_iProgress{0};
    std::atomic<double> m_dPosition{0.0};
    std::atomic<bool> m_bStopSession{false};
    std::atomic<bool> m_bSessionDone{false};
    std::exception_ptr m_sessionFailure; // read once the thread is joined
    std::thread m_sessionThread;

    wxDECLARE_EVENT_TABLE();
};
