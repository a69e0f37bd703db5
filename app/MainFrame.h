#pragma once
// The program's only top-level window: the input and its preview, the output file and format,
// and the commands that turn them into one conversion.

#include "app/Preferences.h"
#include "engine/CodecParams.h"

#include <wx/filehistory.h>
#include <wx/frame.h>

#include <exception>
#include <future>
#include <memory>
#include <optional>

class wxChoice;
class wxTextCtrl;
class wxStaticText;
class SelectCropCtrl;
class RangeBarCtrl;
class BackgroundGrabber;
class wxThreadEvent;
class InputStream;
struct tMediaInfo;

class MainFrame : public wxFrame {
public:
    // Builds the whole window with no input open; does not show it.
    MainFrame();
    ~MainFrame() override;

    void OnSelectInputFile(wxCommandEvent& event);
    void OnSelectAudioTrack(wxCommandEvent& event);
    void OnCurrentArrowMoved(wxCommandEvent& event);
    // The range changed: the expected size with it.
    void OnRangeArrowMoved(wxCommandEvent& event);
    void OnZoomInRangeBar(wxCommandEvent& event);
    void OnZoomOutRangeBar(wxCommandEvent& event);
    void OnSelectOutputFile(wxCommandEvent& event);
    void OnChangeCodecSettings(wxCommandEvent& event);
    void OnStart(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnNewMenu(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnShowHelpContents(wxCommandEvent& event);
    void OnShowHomePage(wxCommandEvent& event);
    void OnOpenRecent(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    // At the place and size kept from the last run when that is on a display, else centred.
    void PlaceOnScreen();

    // Opens path as the input (from the dialog, a drop or the command line); a file that cannot
    // be used gets the error message and leaves no input open. The window takes the input once
    // its first picture is there, and goes on meanwhile. False when refused at once.
    bool OpenInputFile(const wxString& path);
    // An input is being opened: its first picture is not there yet.
    bool IsOpeningInput() const { return m_pOpening != nullptr; }

    // Rebuilds the summary of the output parameters from m_CodecParams.
    void UpdateOutFormatCaption();
    // The preview shows the picture asked for last: no grab is waiting or under way.
    bool IsPreviewUpToDate() const { return m_iPreviewShown == m_iPreviewRequested; }

private:
    void CreateInputBox(wxSizer* pColumn);
    void CreateOutputBox(wxSizer* pColumn);
    void CreatePreviewBox(wxSizer* pColumn);
    void CreateBottomRow(wxSizer* pTopSizer);
    void CreateMenus();
    // Back to "no input": the start picture, no crop, empty input field, "-" labels, no grabber,
    // no opening.
    void ShowNoInput();
    struct tOpening;
    // Starts opening path as the input; throws on anything that makes it unusable at once.
    void OpenInput(const wxString& path);
    void OnFirstPictureGrabbed(wxThreadEvent& event);
    // The output's parameters for the input being opened, unless worked out already.
    void WorkOutParams(tOpening& opening);
    // Takes the input being opened once its first picture is there (waits for it); a file
    // without one is refused.
    void FinishOpening();
    // Throws when no picture decoded.
    void TakeOpenedInput(tOpening& opening);
    // The error message, and no input.
    void RefuseInput(const std::exception& error);
    // Frees the preview's grabber on a thread of its own; the future waits for it.
    std::future<void> ReleasePreviewGrabber();
    // The output's record for a new input, and in `input` the record derived from the input
    // before any output kind's rules.
    tCodecParams ParamsForInput(const tMediaInfo& info, bool bAudio, tCodecParams& input) const;
    void ShowAudioInfo(bool bPresent, const tMediaInfo& info);
    // Lists the input's audio tracks in the choice, shown only when there are several.
    void ShowAudioTracks(const InputStream& input);
    // The audio row and the parameter record after the audio of the input changed.
    void TakeAudio(bool bPresent, const tMediaInfo& info);
    // The crop rectangle for a conversion: the whole input picture when the preview holds none.
    wxRect GetConversionCropRect() const;
    // Asks the grabber for the picture at dTime, at the size the preview shows it.
    void RequestPreview(double dTime);
    void OnPreviewResized(wxSizeEvent& event);
    void OnPictureGrabbed(wxThreadEvent& event);
    // Shows a grabbed picture, keeping the crop rectangle.
    void ShowPreview(const wxBitmap& bitmap);
    // A newly opened input: kept among the recent files, its folder kept, the output named after it.
    void TakeInput(const wxString& path);
    // Names the output after the input unless the user chose it for this input (or before any).
    void NameOutputAfter(const wxString& inputPath);
    // Asks before the conversion replaces an existing file; true to go on.
    bool ConfirmReplacing(const wxString& outputPath);
    // The length of the selected range in seconds.
    double RangeSeconds() const;

    wxTextCtrl* m_pInputFileText = nullptr;
    wxTextCtrl* m_pOutputFileText = nullptr;
    wxStaticText* m_pAudioInfoText = nullptr;
    wxChoice* m_pAudioTrackChoice = nullptr;
    // The audio track picked in the choice (1 = first); 0 leaves it to the input.
    int m_iAudioTrack = 0;
    wxStaticText* m_pVideoInfoText = nullptr;
    wxStaticText* m_pFormatCaption = nullptr;
    SelectCropCtrl* m_pSelectCropCtrl = nullptr;
    std::unique_ptr<tOpening> m_pOpening; // an input being opened, none when null
    // Grabs the input's pictures while the window goes on; the numbers of the latest request
    // and of the one on show.
    std::unique_ptr<BackgroundGrabber> m_pPreviewGrabber;
    int m_iPreviewRequested = 0;
    int m_iPreviewShown = 0;
    // The time and size of the picture asked for last.
    double m_dPreviewTime = 0.0;
    wxSize m_PreviewSize;
    RangeBarCtrl* m_pRangeBarCtrl = nullptr;
    tCodecParams m_CodecParams{};
    // The output parameters derived from the open input before any family's rules.
    std::optional<tCodecParams> m_InputParams;
    // Picture size of the open input; empty with no input.
    wxSize m_InputPictureSize;
    // The input the user chose the output for, empty when chosen with no input open; none
    // while the program names the output.
    std::optional<wxString> m_OutputChosenFor;
    Preferences m_Preferences;
    wxFileHistory m_RecentFiles;

    wxDECLARE_EVENT_TABLE();
};
