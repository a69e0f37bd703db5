/*
 * Builds the main window, opens an input in two stages, keeps the preview in step with the range
 * bar and runs the conversion. OpenInput probes the file and leaves a tOpening whose first picture
 * decodes in the background; FinishOpening then moves the result into the window's members, or
 * RefuseInput empties the window. Handlers that need a settled input (choosing the output, the
 * settings, Start) call FinishOpening first. A null m_pPreviewGrabber means that there is no input
 * to preview, and picture events carry the id of their grabber so that stale ones are dropped. The
 * caption is built from m_CodecParams, the range and the grabber, so UpdateOutFormatCaption has to
 * follow a change to them.
 */
#include "app/MainFrame.h"

#include "app/AboutBox.h"
#include "app/ChosenPath.h"
#include "app/HomePage.h"
#include "app/InputDropTarget.h"
#include "controls/BuiltinImages.h"
#include "controls/ImageUtils.h"
#include "controls/RangeBarCtrl.h"
#include "controls/SelectCropCtrl.h"
#include "engine/FrameRate.h"
#include "engine/InputStream.h"
#include "engine/MediaError.h"
#include "engine/QualityScale.h"
#include "engine/SizeBudget.h"
#include "pipeline/gui/BackgroundGrabber.h"
#include "pipeline/gui/Exporter.h"
#include "pipeline/gui/FrameGrabber.h"
#include "pipeline/gui/OpeningGrabber.h"
#include "settings/CodecPropsDlg.h"
#include "utils/Utilities.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <future>

namespace {
// Ids of the controls, matched to handlers in the event table below; a new button needs an entry
// in both places.
enum {
    ID_SELECT_INPUT_FILE = 1000,
    ID_SELECT_OUTPUT_FILE = 1001,
    ID_CHANGE_SETTINGS = 1002,
    ID_START = 1003,
    ID_RANGE_BAR = 1006,
    ID_ZOOM_IN = 1007,
    ID_ZOOM_OUT = 1008,
    ID_AUDIO_TRACK = 1009,
};

// Menu commands that do the same as a button have ids of their own but share its handler in the
// event table. The entries of the recent files submenu do not use these: they arrive as wxID_FILE1
// and up.
enum {
    ID_MENU_NEW = 2000,
    ID_MENU_INPUT_FILE = 2001,
    ID_MENU_OUTPUT_FILE = 2002,
    ID_MENU_START = 2003,
    ID_MENU_EXIT = 2004,
    ID_MENU_FORMAT_SETTINGS = 2005,
    ID_MENU_HELP_CONTENTS = 2006,
    ID_MENU_HOME_PAGE = 2007,
    ID_MENU_OPEN_RECENT = 2008,
};

// The audio track choice shows a description whole up to this width (a codec, its shape, a
// language and a kind).
constexpr int kWidestAudioTrackChoice = 320;

const char* const szProductName = "Tessaly";
const char* const szProductVersion = TESSALY_VERSION;

// "All supported files" also lists the other videos people have that the libraries read: web
// downloads, camcorders', recorders' and TV recorders' files, recordings kept as a playlist,
// and the bare streams that security and dashboard cameras leave.
const char* const szInputFilter =
    "All supported files|*.avi;*.wmv;*.mpg;*.mpeg;*.m2v;*.vob;*.mkv;*.3gp;*.3g2;*.mp4;*.psp;*.flv;*.mov;"
    "*.m4v;*.webm;*.ogv;*.ts;*.mts;*.m2ts;*.mod;*.tod;*.vro;*.dv;*.mxf;*.asf;*.rm;*.rmvb;*.f4v;*.divx;*.m3u8;"
    "*.wtv;*.dvr-ms;*.264;*.h264;*.265;*.h265;*.hevc|"
    "mov files|*.mov|"
    "avi files|*.avi|"
    "wmv files|*.wmv|"
    "mpeg files|*.mpeg;*.mpg;*.m2v|"
    "mp4 files|*.mp4|"
    "All files (*.*)|*.*";

const char* const szCantOpenInput = "Can't open this video file. File can be corrupt or it's format unsupported.";

const char* const szRecentFileGone = "This file is no longer there; it has been taken off the recent files.";

// As many recent files as the menu lists.
const int iRecentFiles = 8;

// CIF in the 3GP size tables: the largest size phones play.
const int iCifIndex = 2;

// How long a picture stays on screen where the frame rate is not known (25 fps).
const double dUnknownPictureSeconds = 0.04;

// Copies what comes from the input's audio and leaves the audio bitrate as it was; ParamsForInput
// sets that one itself.
void WithAudio(tCodecParams& params, bool bPresent, const tMediaInfo& info)
{
    params.bAudioEnabled = bPresent;
    params.iAudioChannels = info.iChannels;
    params.iAudioSampleRate = info.iSampleRate;
}

wxBitmap StartPicture()
{
    return wxBitmap(startPicture_xpm);
}

// details: why, below the message ("reason (file)"); nothing when empty.
void ShowError(const wxString& message, const wxString& details = wxString())
{
    wxMessageDialog box(nullptr, message, "Error", wxOK | wxCENTRE);
    if (!details.empty())
        box.SetExtendedMessage(details);
    box.ShowModal();
}

// Two names of one existing file (a link, "..", a second hard link): writing the output would
// destroy the input while it is read.
bool IsSameFile(const wxString& first, const wxString& second)
{
    // With an error code the comparison does not throw: a file that cannot be examined, such as an
    // output not written yet, gives false and counts as a different file.
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(first.fn_str().data()),
                                       std::filesystem::path(second.fn_str().data()), error);
}

// Where an output named after its input goes: beside it, or, where that folder cannot be
// written (a DVD, a locked memory card), where the user last saved one, else the Videos
// folder, else home.
wxString WritableOutputPath(const wxString& besideInput, const wxString& lastOutputFolder)
{
    // The folder is tested, not the file, since the output usually does not exist yet.
    if (wxFileName::IsDirWritable(wxPathOnly(besideInput)))
        return besideInput;
    // Only the folder changes on the way to a fallback: /media/disc/clip.3gp becomes clip.3gp in
    // the first folder of the list that can be written.
    const wxString name = wxFileName(besideInput).GetFullName();
    for (const wxString& folder :
         {lastOutputFolder, wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Videos), wxGetHomeDir()}) {
        // The last output folder is empty until one has been saved, hence the test before asking
        // whether it can be written.
        if (!folder.empty() && wxFileName::IsDirWritable(folder))
            return wxFileName(folder, name).GetFullPath();
    }
    // With no writable folder at all, the name beside the input is still given, so the output
    // field is not left empty.
    return besideInput;
}

// A path longer than its field shows its end: the file's name and extension.
void ShowPath(wxTextCtrl* pField, const wxString& path)
{
    // The order matters: setting the value puts the insertion point back, so it is moved to the
    // end afterwards.
    pField->SetValue(path);
    pField->SetInsertionPointEnd();
}

wxStaticText* NewLabel(wxWindow* pParent, const wxString& text)
{
    return new wxStaticText(pParent, 0, text, wxDefaultPosition, wxDefaultSize, 0);
}

wxTextCtrl* NewPathField(wxWindow* pParent, const wxString& name)
{
    // Read-only for the user, because the field is also where the window keeps the path: OnStart,
    // the file dialogs and NameOutputAfter read it back with GetValue. Text gets in through
    // ShowPath or is cleared by the code.
    wxTextCtrl* pField =
        new wxTextCtrl(pParent, 0, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    pField->SetEditable(false);
    return pField;
}

// A "..." button as high as the path field beside it: square where the theme allows, wider
// where its padding would otherwise hide the dots.
wxButton* NewBrowseButton(wxWindow* pParent, int id, int iSide)
{
    wxButton* pButton = new wxButton(pParent, id, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // With a field 34 pixels high, a best width of 28 gives a 34x34 button and a best width of 40
    // gives 40x34. The best size has to be asked before the minimum size is set.
    const wxSize size(std::max(iSide, pButton->GetBestSize().GetWidth()), iSide);
    pButton->SetMinSize(size);
    pButton->SetSize(size);
    return pButton;
}

// A vertical box holding one item; the layout is built from such columns.
wxBoxSizer* Column(wxWindow* pItem, int iProportion, int iFlags, int iBorder)
{
    wxBoxSizer* pColumn = new wxBoxSizer(wxVERTICAL);
    pColumn->Add(pItem, iProportion, iFlags, iBorder);
    return pColumn;
}

const char* PictureFitName(enumPictureFit fit)
{
    switch (fit) {
    case PICTURE_FILL:
        return "Fill";
    case PICTURE_STRETCH:
        return "Stretch";
    // Covers the remaining fit as well as a value outside the enumeration, so the caption has a
    // word in each case.
    default:
        return "Fit";
    }
}
} // namespace

// An input being opened: what the window takes once its first picture is there.
struct MainFrame::tOpening {
    wxBusyCursor busy; // the window answers meanwhile, but the input is not there yet
    // Comes from std::async, so destroying it waits until the earlier decoder is freed. Kept here,
    // that wait falls at the end of the opening and not in OpenInput.
    std::future<void> released; // the input before, freed meanwhile
    wxString path;
    std::unique_ptr<InputStream> probe;
    wxSize pictureSize;
    wxSize previewSize;
    std::optional<tCodecParams> params; // none until worked out
    // Filled by the same call that fills params, so it means nothing while params is empty.
    tCodecParams inputParams;
    std::unique_ptr<OpeningGrabber> grabber;
};

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_BUTTON(ID_SELECT_INPUT_FILE, MainFrame::OnSelectInputFile)
    EVT_BUTTON(ID_SELECT_OUTPUT_FILE, MainFrame::OnSelectOutputFile)
    EVT_BUTTON(ID_START, MainFrame::OnStart)
    EVT_BUTTON(ID_CHANGE_SETTINGS, MainFrame::OnChangeCodecSettings)
    EVT_BUTTON(ID_ZOOM_IN, MainFrame::OnZoomInRangeBar)
    EVT_BUTTON(ID_ZOOM_OUT, MainFrame::OnZoomOutRangeBar)
    EVT_CHOICE(ID_AUDIO_TRACK, MainFrame::OnSelectAudioTrack)
    EVT_MENU(ID_MENU_NEW, MainFrame::OnNewMenu)
    EVT_MENU(ID_MENU_INPUT_FILE, MainFrame::OnSelectInputFile)
    EVT_MENU(ID_MENU_OUTPUT_FILE, MainFrame::OnSelectOutputFile)
    EVT_MENU(ID_MENU_START, MainFrame::OnStart)
    EVT_MENU(ID_MENU_EXIT, MainFrame::OnExit)
    EVT_MENU(ID_MENU_FORMAT_SETTINGS, MainFrame::OnChangeCodecSettings)
    EVT_MENU(ID_MENU_HELP_CONTENTS, MainFrame::OnShowHelpContents)
    EVT_MENU(ID_MENU_HOME_PAGE, MainFrame::OnShowHomePage)
    EVT_MENU(wxID_ABOUT, MainFrame::OnAbout)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, MainFrame::OnOpenRecent)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_COMMAND(ID_RANGE_BAR, wxCURRENT_TIME_ARROW_MOVED, MainFrame::OnCurrentArrowMoved)
    EVT_COMMAND(ID_RANGE_BAR, wxBEGIN_TIME_ARROW_MOVED, MainFrame::OnRangeArrowMoved)
    EVT_COMMAND(ID_RANGE_BAR, wxEND_TIME_ARROW_MOVED, MainFrame::OnRangeArrowMoved)
wxEND_EVENT_TABLE()
// clang-format on

MainFrame::MainFrame()
    : wxFrame(nullptr, 0, szProductName, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      m_RecentFiles(iRecentFiles)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* pMainRow = new wxBoxSizer(wxHORIZONTAL);
    pTopSizer->Add(pMainRow, 1, wxEXPAND | wxALL, 0);
    wxBoxSizer* pLeftColumn = new wxBoxSizer(wxVERTICAL);
    pLeftColumn->SetMinSize(350, 0);
    pMainRow->Add(pLeftColumn, 0, wxEXPAND | wxALL, 0);
    wxBoxSizer* pRightColumn = new wxBoxSizer(wxVERTICAL);
    pMainRow->Add(pRightColumn, 1, wxEXPAND | wxALL, 0);

    SetStatusBar(new wxStatusBar(this, wxID_ANY, wxST_SIZEGRIP));
    // The status bar stays empty: no menu help (the toolkit gives "&About..." one) goes there.
    SetStatusBarPane(-1);

    // The input box comes first: CreateOutputBox takes the height of its browse button from the
    // input field made here.
    CreateInputBox(pLeftColumn);
    CreateOutputBox(pLeftColumn);
    CreatePreviewBox(pRightColumn);
    CreateBottomRow(pTopSizer);
    SetSizer(pTopSizer);
    SetDropTarget(new InputDropTarget(*this));

    // Loaded before the caption is written at the end of the constructor, which shows these
    // settings.
    m_CodecParams = m_Preferences.LoadCodecParams(kDefaultCodecParams);
    CreateMenus();

    SetMinSize(wxSize(870, 620));
    SetSize(870, 620);
    // Both grabbers are given this window as the receiver of their events. The handlers compare
    // ids, because an event can still be queued when its grabber has been replaced.
    Bind(EVT_PICTURE_GRABBED, &MainFrame::OnPictureGrabbed, this);
    Bind(EVT_FIRST_PICTURE_GRABBED, &MainFrame::OnFirstPictureGrabbed, this);

    UpdateOutFormatCaption();
}

// Defined here and not in the class, because deleting the opening held by a unique_ptr needs the
// complete tOpening, which is defined in this file.
MainFrame::~MainFrame() = default;

void MainFrame::CreateInputBox(wxSizer* pColumn)
{
    wxStaticBoxSizer* pBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Input video");
    pBox->SetMinSize(120, 160);
    pColumn->Add(pBox, 0, wxEXPAND | wxALL, 5);
    wxWindow* pParent = pBox->GetStaticBox();

    wxBoxSizer* pLabelColumn = new wxBoxSizer(wxVERTICAL);
    pLabelColumn->Add(3, 3, 0, 0, 0);
    pLabelColumn->Add(NewLabel(pParent, "Input file:"), 0, wxEXPAND | wxALL, 5);
    pLabelColumn->Add(0, 0, 0, 0, 0);
    pBox->Add(pLabelColumn, 0, wxEXPAND | wxALL, 0);

    wxBoxSizer* pFieldColumn = new wxBoxSizer(wxVERTICAL);
    m_pInputFileText = NewPathField(pParent, "inputFile");
    // The field's height before any layout; the browse button is made to match it.
    const int iButtonSide = m_pInputFileText->GetSize().GetHeight();
    pFieldColumn->Add(m_pInputFileText, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* pInfoRow = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pCaptionColumn = new wxBoxSizer(wxVERTICAL);
    pCaptionColumn->Add(NewLabel(pParent, "Source Video:"), 1, wxEXPAND | wxALL, 0);
    pCaptionColumn->Add(NewLabel(pParent, "Source Audio:"), 1, wxEXPAND | wxALL, 0);
    pInfoRow->Add(pCaptionColumn, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* pValueColumn = new wxBoxSizer(wxVERTICAL);
    m_pVideoInfoText = new wxStaticText(pParent, 0, "-", wxDefaultPosition, wxDefaultSize, 0, "videoInfo");
    m_pAudioInfoText = new wxStaticText(pParent, 0, "-", wxDefaultPosition, wxDefaultSize, 0, "audioInfo");
    pValueColumn->Add(m_pVideoInfoText, 1, wxEXPAND | wxALL, 0);
    pValueColumn->Add(m_pAudioInfoText, 1, wxEXPAND | wxALL, 0);
    pInfoRow->Add(pValueColumn, 1, wxEXPAND | wxALL, 5);
    pFieldColumn->Add(pInfoRow, 1, wxEXPAND | wxALL, 0);
    m_pAudioTrackChoice = new wxChoice(pParent, ID_AUDIO_TRACK, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                       wxDefaultValidator, "audioTrack");
    // Stays hidden until ShowAudioTracks finds more than one track to choose from.
    m_pAudioTrackChoice->Hide();
    pFieldColumn->Add(m_pAudioTrackChoice, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    pBox->Add(pFieldColumn, 1, wxEXPAND | wxALL, 0);

    wxButton* pBrowse = NewBrowseButton(pParent, ID_SELECT_INPUT_FILE, iButtonSide);
    pBox->Add(Column(pBrowse, 0, wxEXPAND | wxALL, 5), 0, wxEXPAND | wxALL, 0);
}

void MainFrame::CreateOutputBox(wxSizer* pColumn)
{
    wxStaticBoxSizer* pBox = new wxStaticBoxSizer(wxVERTICAL, this, "Output video");
    pColumn->Add(pBox, 1, wxEXPAND | wxALL, 5);
    wxWindow* pParent = pBox->GetStaticBox();

    wxBoxSizer* pFileRow = new wxBoxSizer(wxHORIZONTAL);
    pFileRow->Add(Column(NewLabel(pParent, "Output file:"), 0, wxEXPAND | wxALL, 5), 0, wxEXPAND | wxALL, 0);
    m_pOutputFileText = NewPathField(pParent, "outputFile");
    pFileRow->Add(Column(m_pOutputFileText, 0, wxEXPAND | wxALL, 5), 1, wxEXPAND | wxALL, 0);
    // The input field's height serves here too, so that both browse buttons come out alike.
    // CreateInputBox must have run.
    const int iButtonSide = m_pInputFileText->GetSize().GetHeight();
    wxButton* pBrowse = NewBrowseButton(pParent, ID_SELECT_OUTPUT_FILE, iButtonSide);
    pFileRow->Add(Column(pBrowse, 0, wxEXPAND | wxALL, 5), 0, wxEXPAND | wxALL, 0);
    pBox->Add(pFileRow, 0, wxEXPAND | wxALL, 0);

    pBox->Add(10, 10, 0, 0, 0);
    wxBoxSizer* pCaptionRow = new wxBoxSizer(wxHORIZONTAL);
    // The text is a placeholder: the constructor ends with UpdateOutFormatCaption, which replaces
    // it.
    m_pFormatCaption = new wxStaticText(pParent, 0, "Format Settings Must Be Here", wxDefaultPosition, wxDefaultSize, 0,
                                        "formatCaption");
    pCaptionRow->Add(m_pFormatCaption, 1, wxEXPAND | wxALL, 10);
    pBox->Add(pCaptionRow, 1, wxEXPAND | wxALL, 0);
    // Vertical alignment has no meaning in a vertical box; the button sits at its bottom anyway.
    pBox->Add(new wxButton(pParent, ID_CHANGE_SETTINGS, "Change settings..."), 0, wxALIGN_RIGHT | wxALL, 5);
}

void MainFrame::CreatePreviewBox(wxSizer* pColumn)
{
    wxStaticBoxSizer* pBox = new wxStaticBoxSizer(wxVERTICAL, this, "Preview");
    pColumn->Add(pBox, 1, wxEXPAND | wxALL, 5);
    wxWindow* pParent = pBox->GetStaticBox();

    m_pSelectCropCtrl =
        new SelectCropCtrl(pParent, 0, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "preview");
    m_pSelectCropCtrl->SetImage(StartPicture());
    // The start picture is shown at its own size and cannot be cropped. TakeOpenedInput turns both
    // on for a real picture, and ShowNoInput turns them off again.
    m_pSelectCropCtrl->DisableScaleToFit();
    m_pSelectCropCtrl->DisableCrop();
    // Bound on the preview control itself, since its size can change without the frame's doing so.
    // Size events that come before an input is open find no grabber and do nothing more.
    m_pSelectCropCtrl->Bind(wxEVT_SIZE, &MainFrame::OnPreviewResized, this);
    pBox->Add(m_pSelectCropCtrl, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* pZoomRow = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pZoomButtons = new wxBoxSizer(wxVERTICAL);
    pZoomButtons->Add(new wxButton(pParent, ID_ZOOM_IN, "Zoom In"), 0, wxEXPAND | wxALL, 5);
    pZoomButtons->Add(new wxButton(pParent, ID_ZOOM_OUT, "100%"), 0, wxEXPAND | wxALL, 5);
    pZoomRow->Add(pZoomButtons, 0, wxALIGN_CENTER, 0);
    m_pRangeBarCtrl = new RangeBarCtrl(pParent, ID_RANGE_BAR, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                                       wxDefaultValidator, "rangeBar");
    pZoomRow->Add(m_pRangeBarCtrl, 1, wxEXPAND | wxALL, 5);
    pBox->Add(pZoomRow, 0, wxEXPAND | wxALL, 0);
}

void MainFrame::CreateBottomRow(wxSizer* pTopSizer)
{
    // Expanded items fill the row's height, so vertical centring would not change anything.
    wxBoxSizer* pRow = new wxBoxSizer(wxHORIZONTAL);
    pRow->Add(10, 10, 0, 0, 0);
    const wxString homePage = GetHomePageAddress();
    pRow->Add(new wxHyperlinkCtrl(this, 0, homePage, homePage, wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE,
                                  "homePageLink"),
              0, wxEXPAND | wxALL, 5);
    // An empty item with proportion 1 takes the spare width and so pushes the Start button to the
    // right edge.
    pRow->Add(0, 0, 1, 0, 0);
    pRow->Add(new wxButton(this, ID_START, "Start"), 0, wxEXPAND | wxALL, 5);
    pTopSizer->Add(pRow, 0, wxEXPAND | wxALL, 0);
}

void MainFrame::CreateMenus()
{
    wxMenu* pFileMenu = new wxMenu;
    pFileMenu->Append(ID_MENU_NEW, "&New\tCtrl+N");
    pFileMenu->AppendSeparator();
    pFileMenu->Append(ID_MENU_INPUT_FILE, "&Input File...\tCtrl+O");
    wxMenu* pRecentMenu = new wxMenu;
    pFileMenu->AppendSubMenu(pRecentMenu, "Open &Recent")->SetId(ID_MENU_OPEN_RECENT);
    // The submenu is attached before the list is loaded, so that the files loaded appear in it.
    m_RecentFiles.UseMenu(pRecentMenu);
    m_Preferences.LoadRecentFiles(m_RecentFiles);
    pFileMenu->Append(ID_MENU_OUTPUT_FILE, "&Output File...\tCtrl+Shift+S");
    pFileMenu->AppendSeparator();
    pFileMenu->Append(ID_MENU_START, "&Start\tCtrl+Return");
    pFileMenu->AppendSeparator();
    pFileMenu->Append(ID_MENU_EXIT, "E&xit\tCtrl+Q");

    wxMenu* pSettingsMenu = new wxMenu;
    pSettingsMenu->Append(ID_MENU_FORMAT_SETTINGS, "&Format Settings...");

    wxMenu* pHelpMenu = new wxMenu;
    pHelpMenu->Append(ID_MENU_HELP_CONTENTS, "&Contents\tF1");
    pHelpMenu->Append(ID_MENU_HOME_PAGE, "&Home Page");
    pHelpMenu->AppendSeparator();
    pHelpMenu->Append(wxID_ABOUT, "&About...");

    wxMenuBar* pMenuBar = new wxMenuBar;
    pMenuBar->Append(pFileMenu, "&File");
    pMenuBar->Append(pSettingsMenu, "&Settings");
    pMenuBar->Append(pHelpMenu, "&Help");
    SetMenuBar(pMenuBar);
}

// Puts the window back to its state without an input, for the New command and for a refused file.
// The range bar, the output name and m_CodecParams are left alone; OnNewMenu clears the first two
// itself.
void MainFrame::ShowNoInput()
{
    // Dropped first: with no opening left, a first picture still on its way is ignored by
    // OnFirstPictureGrabbed.
    m_pOpening.reset();
    m_pSelectCropCtrl->SetImage(StartPicture());
    m_pSelectCropCtrl->DisableScaleToFit();
    m_pSelectCropCtrl->DisableCrop();
    m_pInputFileText->SetValue(wxEmptyString);
    SetTitle(szProductName);
    m_pAudioInfoText->SetLabel("-");
    m_pVideoInfoText->SetLabel("-");
    m_pAudioTrackChoice->Clear();
    m_pAudioTrackChoice->Hide();
    // Tracks are numbered from 1; 0 says that the user has not picked one.
    m_iAudioTrack = 0;
    Layout();
    m_pPreviewGrabber.reset();
    m_iPreviewRequested = m_iPreviewShown = 0;
    m_InputPictureSize = wxSize();
    // Without these the settings dialog opens with no input parameters to work from.
    m_InputParams.reset();
}

void MainFrame::OnNewMenu(wxCommandEvent&)
{
    ShowNoInput();
    m_pRangeBarCtrl->Reset();
    m_pOutputFileText->SetValue(wxEmptyString);
    // Forgets that the output name was the user's choice, so the next input gets a name made from
    // its own.
    m_OutputChosenFor.reset();
    UpdateOutFormatCaption();
}

void MainFrame::OnExit(wxCommandEvent&)
{
    // Closing, rather than destroying the window, sends the close event, and OnClose saves the
    // window's place and the settings there. The argument means that the close cannot be vetoed.
    Close(true);
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    // A maximised or minimised window keeps the place it had before.
    if (!IsMaximized() && !IsIconized())
        m_Preferences.SaveWindowRect(GetRect());
    m_Preferences.SaveCodecParams(m_CodecParams);
    // Lets the default handler go on to destroy the window; without it the window would stay open.
    event.Skip();
}

void MainFrame::PlaceOnScreen()
{
    // An empty rectangle means that no place was saved. Otherwise the top left corner decides:
    // when it lies on no present display, for example after a monitor was unplugged, the window is
    // centred at the size the constructor gave it.
    const wxRect kept = m_Preferences.LoadWindowRect();
    const int iDisplay = kept.IsEmpty() ? wxNOT_FOUND : wxDisplay::GetFromPoint(kept.GetTopLeft());
    if (iDisplay == wxNOT_FOUND) {
        CentreOnScreen(wxBOTH);
        return;
    }
    // A display smaller than the one the window was last on: no larger than this one.
    wxSize size = kept.GetSize();
    // Each dimension is limited by itself: a window of 1600x1000 on a display with a client area
    // of 1366x740 becomes 1366x740, while one of 900x1000 becomes 900x740. The corner stays where
    // it was.
    size.DecTo(wxDisplay(iDisplay).GetClientArea().GetSize());
    SetSize(wxRect(kept.GetTopLeft(), size));
}

void MainFrame::OnOpenRecent(wxCommandEvent& event)
{
    // The id of the third entry, wxID_FILE3, gives index 2. The event table takes nine ids but the
    // list holds eight files, so the check below also turns away the ninth.
    const size_t iIndex = event.GetId() - wxID_FILE1;
    if (iIndex >= m_RecentFiles.GetCount())
        return;
    // A copy, because the entry is removed from the list before the message shows its path.
    const wxString path = m_RecentFiles.GetHistoryFile(iIndex);
    if (wxFileExists(path)) {
        OpenInputFile(path);
        return;
    }
    m_RecentFiles.RemoveFileFromHistory(iIndex);
    m_Preferences.SaveRecentFiles(m_RecentFiles);
    wxMessageDialog message(this, szRecentFileGone, "Error", wxOK | wxCENTRE | wxICON_ERROR);
    message.SetExtendedMessage(path);
    message.ShowModal();
}

void MainFrame::OnShowHelpContents(wxCommandEvent&)
{
    wxLaunchDefaultBrowser(GetHomePageAddress(), 0);
}

void MainFrame::OnShowHomePage(wxCommandEvent&)
{
    wxLaunchDefaultBrowser(GetHomePageAddress(), 0);
}

void MainFrame::OnSelectInputFile(wxCommandEvent&)
{
    const wxString current = m_pInputFileText->GetValue();
    // Starts beside the current input, or in the folder last used when there is none.
    const wxString folder = current.empty() ? m_Preferences.LoadInputFolder() : wxPathOnly(current);
    wxFileDialog dialog(this, "Select input video file", folder, ExtractFileNameFromFullName(current),
                        AnyCaseWildcard(szInputFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    OpenInputFile(ChosenPath(dialog));
}

// True means that the opening has begun, not that a picture was decoded: that can still fail
// later, and FinishOpening then refuses the input. On false the user has already seen the error,
// so callers need not report it.
bool MainFrame::OpenInputFile(const wxString& path)
{
    try {
        OpenInput(path);
    } catch (const std::exception& error) {
        RefuseInput(error);
        return false;
    }
    return true;
}

void MainFrame::RefuseInput(const std::exception& error)
{
    // Comes before the message, which is modal: the window behind it is already empty. The input
    // open before is not brought back, as OpenInput let go of its decoder before trying the new
    // file.
    ShowNoInput();
    ShowError(szCantOpenInput, FromUtf8KeepingBytes(ErrorDetails(error)));
    // Brings the settings that remain into a valid state before the caption shows them; they are
    // not reset to the defaults.
    CodecPropsDlg::DoParamsValidation(m_CodecParams);
    UpdateOutFormatCaption();
}

// Called from TakeOpenedInput after the first picture has proved good, so a file that cannot be
// decoded is not added to the recent files here and does not change the output's name.
void MainFrame::TakeInput(const wxString& path)
{
    m_RecentFiles.AddFileToHistory(path);
    m_Preferences.SaveRecentFiles(m_RecentFiles);
    m_Preferences.SaveInputFolder(wxPathOnly(path));
    NameOutputAfter(path);
}

// Keeps an output name the user chose for this input and makes a new one otherwise.
// m_OutputChosenFor has no value when the name was generated, an empty path when it was chosen
// with no input open, and else the input it was chosen for.
void MainFrame::NameOutputAfter(const wxString& inputPath)
{
    const wxString output = m_pOutputFileText->GetValue();
    // Say the output is chosen before any input: opening a.avi keeps it and ties it to a.avi.
    // Opening b.avi next finds a different input recorded, so the output is named after b.avi.
    const bool bChosenForThis = m_OutputChosenFor && (m_OutputChosenFor->empty() || *m_OutputChosenFor == inputPath);
    // Even a chosen name is given up when it is the input itself, by name or through a link.
    if (bChosenForThis && output != inputPath && !IsSameFile(output, inputPath)) {
        m_OutputChosenFor = inputPath;
        return;
    }
    m_OutputChosenFor.reset();
    // The extension follows the output codec, so m_CodecParams must already be the new input's
    // when this runs.
    const wxString besideInput = MakeOutputFileName(inputPath, GetFileExtFromCodecID(m_CodecParams.eOutputCodec));
    ShowPath(m_pOutputFileText, WritableOutputPath(besideInput, m_Preferences.LoadOutputFolder()));
}

// First stage of opening: probes the file on the window's thread and starts decoding one picture.
// Throws when the file cannot be used, and OpenInputFile turns that into a message. The controls
// change only in the second stage, TakeOpenedInput.
void MainFrame::OpenInput(const wxString& path)
{
    // The input before and an opening under way make way for this one.
    m_pOpening.reset();
    // Kept in a variable and later handed to the opening. If the probe throws, leaving this method
    // waits here until the old decoder is freed.
    std::future<void> released = ReleasePreviewGrabber();
    const std::string probePath(path.fn_str());
    auto probe = std::make_unique<InputStream>(probePath.c_str(), false, false);
    if (!probe->IsVideoPresent())
        throw MediaError("Video not present", probe->GetVideoProblem(), probePath);

    auto opening = std::make_unique<tOpening>();
    const tMediaInfo info = probe->GetInfo();
    opening->released = std::move(released);
    opening->path = path;
    opening->pictureSize = wxSize(info.iWidth, info.iHeight);
    // Worked out now so that the picture can be made at the size shown; TakeOpenedInput compares
    // it with the size needed by then.
    opening->previewSize = m_pSelectCropCtrl->CalcFitSize(opening->pictureSize);
    // The first picture comes from the middle of the file. A 90 second video at 25 fps asks for
    // second 45 with a picture length of 1 / 25 = 0.04 seconds; an implausible frame rate gives
    // the same 0.04 and avoids dividing by zero.
    opening->grabber = std::make_unique<OpeningGrabber>(
        path, probe->GetDuration() * 0.5, IsPlausibleFps(info.dFps) ? 1.0 / info.dFps : dUnknownPictureSeconds,
        opening->previewSize, this);
    opening->probe = std::move(probe);
    m_pOpening = std::move(opening);
    // While the first picture decodes, the output's parameters, in a turn of the window's own:
    // the settings pages take a while to build.
    CallAfter([this, iId = m_pOpening->grabber->Id()] {
        // By the time this runs the opening may be finished, dropped or replaced by another, so it
        // is found again by its id and not through a captured pointer. If it was finished early,
        // TakeOpenedInput has worked out the parameters itself.
        if (m_pOpening && m_pOpening->grabber->Id() == iId)
            WorkOutParams(*m_pOpening);
    });
}

void MainFrame::WorkOutParams(tOpening& opening)
{
    // Does its work once, whichever comes first: the deferred call from OpenInput or
    // TakeOpenedInput.
    if (!opening.params)
        opening.params = ParamsForInput(opening.probe->GetInfo(), opening.probe->IsAudioPresent(), opening.inputParams);
}

void MainFrame::OnFirstPictureGrabbed(wxThreadEvent& event)
{
    // Late results of an opening given up since are not this one's.
    if (m_pOpening && event.GetId() == m_pOpening->grabber->Id())
        FinishOpening();
}

// Second stage of opening, reached from the first picture's event or earlier from a handler that
// cannot go on without the input. Does nothing when no opening is under way, so handlers may call
// it freely, and an event that arrives afterwards is ignored.
void MainFrame::FinishOpening()
{
    if (!m_pOpening)
        return;
    // Taken out of the member before the work starts, so that a second call meanwhile finds
    // nothing to finish.
    std::unique_ptr<tOpening> opening = std::move(m_pOpening);
    try {
        TakeOpenedInput(*opening);
    } catch (const std::exception& error) {
        opening.reset(); // no busy cursor over the message
        RefuseInput(error);
    }
}

void MainFrame::TakeOpenedInput(tOpening& opening)
{
    // The parameters and the picture are obtained and checked before any control or member below
    // is touched, so a throw here leaves no half-taken input behind.
    WorkOutParams(opening);
    const tFirstPicture first = opening.grabber->TakePicture();
    const InputStream& probe = *opening.probe;
    if (!first.image.IsOk())
        throw MediaError("Video is broken", "No picture could be decoded", std::string(opening.path.fn_str()));

    m_pSelectCropCtrl->EnableCrop();
    m_pSelectCropCtrl->EnableScaleToFit();
    m_InputPictureSize = opening.pictureSize;
    m_PreviewSize = opening.previewSize;
    m_dPreviewTime = first.dTime;
    // The bitmap has the preview's size, but the control is also told the size of the whole
    // picture.
    m_pSelectCropCtrl->SetImage(wxBitmap(first.image), m_InputPictureSize);
    // The decoder that made the first picture goes on to serve the preview, so the file is not
    // opened again.
    m_pPreviewGrabber = std::make_unique<BackgroundGrabber>(opening.grabber->TakeGrabber(), this);
    m_iPreviewRequested = m_iPreviewShown = 0;

    // From here on the settings are the new input's. The caption and the output's extension, both
    // further down, depend on them.
    m_CodecParams = *opening.params;
    m_InputParams = opening.inputParams;
    const tMediaInfo info = probe.GetInfo();
    ShowAudioInfo(probe.IsAudioPresent(), info);
    ShowAudioTracks(probe);
    const double dDuration = probe.GetDuration();
    // The frame rate is cut to a whole number, not rounded: 29.97 shows as 29 fps.
    m_pVideoInfoText->SetLabel(wxString::Format("%ix%i, %i fps\n%.2lf sec%s", info.iWidth, info.iHeight,
                                                static_cast<int>(info.dFps), dDuration,
                                                probe.IsCutShort() ? " (file cut short)" : ""));
    // Has to precede the caption, whose expected size is worked out from the range selected on
    // this bar.
    m_pRangeBarCtrl->SetMediaTime(dDuration);
    UpdateOutFormatCaption();
    ShowPath(m_pInputFileText, opening.path);
    SetTitle(wxFileName(opening.path).GetFullName() + " - " + szProductName);
    TakeInput(opening.path);
    // The window may have changed size while the picture was made.
    if (m_pSelectCropCtrl->CalcFitSize(m_InputPictureSize) != m_PreviewSize)
        RequestPreview(m_dPreviewTime);
}

std::future<void> MainFrame::ReleasePreviewGrabber()
{
    // The preview's decoder holds the pictures its threads work on, hundreds of MB at 4K.
    // Freeing them takes a while, which the window does not wait for.
    m_iPreviewRequested = m_iPreviewShown = 0;
    // The task owns the grabber and the member is left null, so preview requests do nothing until
    // a new one is set. The caller must hold on to the result: a future from std::async waits in
    // its destructor, so discarding it would make the window wait after all.
    return std::async(std::launch::async, [grabber = std::move(m_pPreviewGrabber)]() mutable { grabber.reset(); });
}

// Works out the output's parameters from the current ones, so that what is not set here, such as
// the codec and the picture fit, carries over from the last settings. The input's own values go
// into the last argument.
tCodecParams MainFrame::ParamsForInput(const tMediaInfo& info, bool bAudio, tCodecParams& input) const
{
    tCodecParams params = m_CodecParams;
    WithAudio(params, bAudio, info);
    params.iAudioBitrate = 256000;
    params.iGopSize = iDefaultGopSize;
    // Cut to a whole number: 29.97 becomes 29.
    params.iFps = static_cast<int>(info.dFps);
    params.iWidth = info.iWidth;
    params.iHeight = info.iHeight;
    // Copied before validation changes the size, so that it keeps the input's real width and
    // height.
    input = params;
    // The page rounds the input's size to a 3GP one; no phone plays those above CIF.
    CodecPropsDlg::DoParamsValidation(params);
    // One dimension too large is enough, and then both are replaced, so that width and height stay
    // a pair from the size tables.
    if (params.iWidth > piVIdeoWidth[iCifIndex] || params.iHeight > piVIdeoHeight[iCifIndex]) {
        params.iWidth = piVIdeoWidth[iCifIndex];
        params.iHeight = piVIdeoHeight[iCifIndex];
    }
    // Depends on the final size, so it comes after the limit. The second validation is needed
    // because size and bitrate have changed since the first.
    params.iVideoBitrate = GetPhoneVideoBitrate(params.iWidth, params.iHeight);
    CodecPropsDlg::DoParamsValidation(params);
    return params;
}

void MainFrame::ShowAudioInfo(bool bPresent, const tMediaInfo& info)
{
    if (bPresent && !info.bAudioShapeKnown)
        m_pAudioInfoText->SetLabel("Starts later in the file");
    else if (bPresent)
        m_pAudioInfoText->SetLabel(wxString::Format("%i channel(s)\n%iHz", info.iChannels, info.iSampleRate));
    else
        m_pAudioInfoText->SetLabel("Audio not present");
}

void MainFrame::TakeAudio(bool bPresent, const tMediaInfo& info)
{
    WithAudio(m_CodecParams, bPresent, info);
    // The copy of the input's parameters follows the chosen track too, so that the settings dialog
    // is given that track's channels and sample rate.
    if (m_InputParams) {
        m_InputParams->iAudioChannels = info.iChannels;
        m_InputParams->iAudioSampleRate = info.iSampleRate;
    }
    ShowAudioInfo(bPresent, info);
}

void MainFrame::ShowAudioTracks(const InputStream& input)
{
    m_iAudioTrack = 0;
    m_pAudioTrackChoice->Clear();
    const int iTracks = input.GetAudioTrackCount();
    // With a single track the loop adds nothing, and the list stays empty and hidden.
    for (int i = 1; i <= iTracks && iTracks > 1; ++i)
        m_pAudioTrackChoice->Append(
            wxString::Format("Track %i: %s", i, FromUtf8KeepingBytes(input.GetAudioTrackDescription(i))));
    // Tracks count from 1 and list entries from 0: track 2 is entry 1.
    if (input.GetAudioTrack() > 0 && iTracks > 1)
        m_pAudioTrackChoice->SetSelection(input.GetAudioTrack() - 1);
    // Whole up to a width; longer ones (a broadcast's channel names) shorten rather than take the
    // preview's room, and the tip and the open list show them whole.
    const int iWidest = m_pAudioTrackChoice->FromDIP(kWidestAudioTrackChoice);
    // The best width depends on the entries, so it is asked after they are added. The limit is in
    // device independent pixels: on a display scaled to 200% the 320 become 640.
    m_pAudioTrackChoice->SetMinSize(wxSize(std::min(m_pAudioTrackChoice->GetBestSize().x, iWidest), -1));
    m_pAudioTrackChoice->SetToolTip(m_pAudioTrackChoice->GetStringSelection());
    m_pAudioTrackChoice->Show(iTracks > 1);
    // Showing or hiding the list changes the height of the input box, so the window is laid out
    // again.
    Layout();
}

void MainFrame::OnSelectAudioTrack(wxCommandEvent&)
{
    // With nothing selected the list gives -1, which becomes 0 here and is turned away below.
    const int iTrack = m_pAudioTrackChoice->GetSelection() + 1;
    if (iTrack < 1)
        return;
    m_iAudioTrack = iTrack;
    m_pAudioTrackChoice->SetToolTip(m_pAudioTrackChoice->GetStringSelection());
    try {
        // Opens the input a second time just to read what the chosen track holds; the object is
        // gone at the end of the block. The number itself stays in m_iAudioTrack for the
        // conversion.
        const InputStream audio(m_pInputFileText->GetValue().fn_str(), false, true, iTrack);
        TakeAudio(audio.IsAudioPresent(), audio.GetInfo());
    } catch (...) {
        // A track without a decoder: the conversion leaves the audio out.
        TakeAudio(false, tMediaInfo());
    }
    CodecPropsDlg::DoParamsValidation(m_CodecParams);
    UpdateOutFormatCaption();
}

void MainFrame::OnCurrentArrowMoved(wxCommandEvent&)
{
    RequestPreview(m_pRangeBarCtrl->GetCurrentTime());
}

// Asks for a picture and leaves its display to OnPictureGrabbed. The time and size are remembered
// so that OnPreviewResized can tell whether the size changed and ask for the same moment again.
void MainFrame::RequestPreview(double dTime)
{
    if (!m_pPreviewGrabber)
        return;
    m_dPreviewTime = dTime;
    m_PreviewSize = m_pSelectCropCtrl->CalcFitSize(m_InputPictureSize);
    m_iPreviewRequested = m_pPreviewGrabber->Request(dTime, m_PreviewSize);
}

void MainFrame::OnPreviewResized(wxSizeEvent& event)
{
    // Lets the control handle its own resizing as well.
    event.Skip();
    // The picture is made at the size shown: a new size wants it made again.
    if (m_pPreviewGrabber && m_pSelectCropCtrl->CalcFitSize(m_InputPictureSize) != m_PreviewSize)
        RequestPreview(m_dPreviewTime);
}

void MainFrame::OnPictureGrabbed(wxThreadEvent& event)
{
    // Late results of an input closed since are not this one's.
    if (!m_pPreviewGrabber || event.GetId() != m_pPreviewGrabber->Id())
        return;
    // While the arrow is dragged, the pictures on its way show too.
    m_iPreviewShown = event.GetInt();
    const wxImage image = event.GetPayload<wxImage>();
    // A picture that could not be decoded is passed on as an empty bitmap, so the one before does
    // not stay on screen as if it belonged to the new time.
    ShowPreview(image.IsOk() ? wxBitmap(image) : wxBitmap());
}

void MainFrame::ShowPreview(const wxBitmap& bitmap)
{
    // Read before the picture is replaced and put back after, so that the user's crop survives
    // moving through the video. It is not put back on an empty bitmap or when nothing was cropped.
    const wxRect saved = m_pSelectCropCtrl->GetCropRect();
    m_pSelectCropCtrl->SetImage(bitmap, m_InputPictureSize);
    if (bitmap.IsOk() && saved.GetWidth() > 0 && saved.GetHeight() > 0)
        m_pSelectCropCtrl->SetCropRect(saved);
}

void MainFrame::OnRangeArrowMoved(wxCommandEvent&)
{
    // The length of the range changes the expected size of the output.
    UpdateOutFormatCaption();
}

void MainFrame::OnZoomInRangeBar(wxCommandEvent&)
{
    m_pRangeBarCtrl->FitToSelection();
}

void MainFrame::OnZoomOutRangeBar(wxCommandEvent&)
{
    m_pRangeBarCtrl->FitToMediaTime();
}

void MainFrame::OnSelectOutputFile(wxCommandEvent&)
{
    // An opening finished later would rename the output after its input and undo the choice made
    // here. It also settles which input the choice is recorded for.
    FinishOpening();
    const wxString ext = GetFileExtFromCodecID(m_CodecParams.eOutputCodec);
    // For the extension 3gp this gives "3gp files (*.3gp)|*.3gp|All files (*.*)|*.*".
    const wxString filter = ext + " files (*." + ext + ")|*." + ext + "|All files (*.*)|*.*";
    const wxString current = m_pOutputFileText->GetValue();
    const wxString folder = current.empty() ? m_Preferences.LoadOutputFolder() : wxPathOnly(current);
    wxFileDialog dialog(this, "Select output video file", folder, ExtractFileNameFromFullName(current), filter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString path = ChosenPath(dialog);
    // A name typed without an extension gets the codec's: clip becomes clip.3gp. Another extension
    // typed by the user is kept.
    if (!IsExtExist(path))
        path = ReplaceFileExt(path, ext);
    ShowPath(m_pOutputFileText, path);
    // Empty when no input is open; NameOutputAfter then ties the choice to the first input opened.
    m_OutputChosenFor = m_pInputFileText->GetValue();
    m_Preferences.SaveOutputFolder(wxPathOnly(path));
}

void MainFrame::OnChangeCodecSettings(wxCommandEvent&)
{
    // Taking an input replaces m_CodecParams, so it must be over before the dialog copies them, or
    // the user's changes would be lost.
    FinishOpening();
    CodecPropsDlg dialog(m_CodecParams, true, this, 0, "Select codec parameters", wxDefaultPosition, wxDefaultSize,
                         wxDEFAULT_DIALOG_STYLE, "CodecPropsDlg");
    if (m_InputParams)
        dialog.SetInputParams(*m_InputParams);
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_CodecParams = dialog.GetCodecParams();
    m_Preferences.SaveCodecParams(m_CodecParams);
    const wxString outputPath = m_pOutputFileText->GetValue();
    if (!outputPath.empty()) {
        const wxString ext = GetFileExtFromCodecID(m_CodecParams.eOutputCodec);
        const wxString inputPath = m_pInputFileText->GetValue();
        // The new extension may give the input's own name: then the name beside it.
        const wxString renamed = ReplaceFileExt(outputPath, ext);
        // With input a.3gp and output a.mp4, changing to a codec with the extension 3gp would turn
        // the output into a.3gp, the input itself; a name made from the input is used instead.
        ShowPath(m_pOutputFileText, renamed == inputPath ? MakeOutputFileName(inputPath, ext) : renamed);
    }
    UpdateOutFormatCaption();
}

// Writes the whole caption anew from the current settings. The size line appears only while an
// input is open, for which the preview's grabber stands.
void MainFrame::UpdateOutFormatCaption()
{
    wxString caption = "Video settings:\n";
    caption += wxString::Format("  Resolution: %ix%i\n", m_CodecParams.iWidth, m_CodecParams.iHeight);
    caption += wxString::Format("  Picture fit: %s\n", PictureFitName(m_CodecParams.ePictureFit));
    caption += wxString::Format("  FPS: %i\n", m_CodecParams.iFps);
    // Whole division: 256000 shows as 256, and a sample rate of 44100 shows as 44 further down.
    caption += wxString::Format("  Bitrate: %iKb/s\n", m_CodecParams.iVideoBitrate / 1000);
    // No blank line before the audio block: the caption's last line is the size to expect.
    caption += wxString::Format("  Quality: %i\n", QualityFromGopSize(m_CodecParams.iGopSize));
    if (m_CodecParams.bAudioEnabled) {
        caption += "Audio settings:\n";
        caption += wxString::Format("  Samples Per Second: %iKHz,\n", m_CodecParams.iAudioSampleRate / 1000);
        caption += wxString::Format("  Bitrate: %iKb/s,\n", m_CodecParams.iAudioBitrate / 1000);
        caption += m_CodecParams.iAudioChannels >= 2 ? "  stereo\n" : "  mono\n";
    } else {
        caption += "Audio not present\n";
    }
    if (m_pPreviewGrabber) {
        // When the range fits the size limit, the line tells the expected size; when it does not,
        // it tells the smallest limit that would do.
        const SizeBudget budget(m_CodecParams, RangeSeconds());
        const int64_t iLimit = m_CodecParams.iSizeLimit;
        caption += wxString::Format(
            "Expected size: %s %s", budget.Fits() ? "about" : "at least",
            SizeBudget::FormatSize(budget.Fits() ? budget.GetExpectedBytes() : budget.GetSmallestLimit()));
        // A limit of 0 means that none is set.
        if (iLimit > 0)
            caption += wxString::Format(" (limit %s)", SizeBudget::FormatSize(iLimit));
        caption += "\n";
    }
    m_pFormatCaption->SetLabel(caption);
    Layout();
}

double MainFrame::RangeSeconds() const
{
    // Not below zero, even if the end of the selection lies before its start.
    return std::max(m_pRangeBarCtrl->GetSelectionEnd() - m_pRangeBarCtrl->GetSelectionStart(), 0.0);
}

wxRect MainFrame::GetConversionCropRect() const
{
    const wxRect cropRect = m_pSelectCropCtrl->GetCropRect();
    if (cropRect.GetWidth() > 0 && cropRect.GetHeight() > 0)
        return cropRect;
    // Nothing cropped means the whole picture: for a 1920x1080 input, a rectangle at 0,0 of that
    // size.
    return wxRect(m_InputPictureSize);
}

void MainFrame::OnStart(wxCommandEvent&)
{
    // On the input being opened, once it is there.
    FinishOpening();
    const wxString inputPath = m_pInputFileText->GetValue();
    const wxString outputPath = m_pOutputFileText->GetValue();
    // A missing path opens the matching dialog and ends there; the user presses Start again once
    // it is chosen. The handlers do not look at their event, so an empty one will do.
    if (inputPath.empty()) {
        wxCommandEvent event;
        OnSelectInputFile(event);
        return;
    }
    if (outputPath.empty()) {
        wxCommandEvent event;
        OnSelectOutputFile(event);
        return;
    }
    // The comparison of names catches the same path even where the files cannot be examined;
    // IsSameFile catches two different names of one file.
    if (inputPath == outputPath || IsSameFile(inputPath, outputPath)) {
        ShowError("Input and output file names is are identical.");
        return;
    }
    if (wxFileExists(outputPath) && !ConfirmReplacing(outputPath))
        return;
    // Before the budget is worked out, which must count with the values the conversion will use.
    CodecPropsDlg::DoParamsValidation(m_CodecParams);
    const double dEndTime = m_pRangeBarCtrl->GetSelectionEnd();
    const double dStartTime = m_pRangeBarCtrl->GetSelectionStart();
    const SizeBudget budget(m_CodecParams, RangeSeconds());
    if (!budget.Fits()) {
        ShowError(budget.GetRefusal());
        return;
    }
    // Kept apart from m_CodecParams, so that what the budget changes for this conversion does not
    // end up in the user's settings.
    const tCodecParams params = budget.GetConversionParams();

    int iResult = EXPORT_FAILED;
    wxString failure;
    bool bIndexLeftAtEnd = false;
    {
        // The preview's decoder makes way for the conversion's; a new one takes up the preview after.
        const std::future<void> released = ReleasePreviewGrabber();
        // Start finishes the output file before anything is reported.
        Exporter exporter(this, inputPath, outputPath, params, GetConversionCropRect(), dStartTime, dEndTime,
                          m_iAudioTrack);
        iResult = exporter.Start();
        // The results are copied out because the exporter ends with this block. The future ends
        // after it and waits for the old preview decoder to be freed, so the new one below does
        // not add to it.
        failure = exporter.GetFailureDetails();
        bIndexLeftAtEnd = exporter.IsIndexLeftAtEnd();
    }
    // Made whatever the outcome, since the input stays open after a failed or canceled conversion
    // too.
    m_pPreviewGrabber = std::make_unique<BackgroundGrabber>(inputPath, this);
    m_iPreviewRequested = m_iPreviewShown = 0;

    switch (iResult) {
    case EXPORT_FAILED:
        ShowError("Can't export to video.", failure);
        break;
    case EXPORT_CANCELED:
        wxMessageBox("Export canceled.", "Message", wxOK | wxCENTRE);
        break;
    // The braces give the dialog a scope of its own; without them the jump to the default label
    // would cross its initialisation, which does not compile.
    case EXPORT_FINISHED: {
        wxMessageDialog question(this, "Do you want to open output file?", "Export finished", wxOK | wxCANCEL);
        if (bIndexLeftAtEnd)
            question.SetExtendedMessage("The disk has no room to move the index to the front of the file: "
                                        "it plays only once all of it has arrived.");
        if (question.ShowModal() == wxID_OK)
            OpenFileInApplication(outputPath);
        break;
    }
    default:
        break;
    }
}

bool MainFrame::ConfirmReplacing(const wxString& outputPath)
{
    wxMessageDialog question(this, "The output file already exists. Do you want to replace it?", "Replace file",
                             wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    question.SetExtendedMessage(outputPath);
    // Anything but an explicit yes, closing the box included, keeps the existing file. No is the
    // default button, so pressing Enter does not replace it either.
    return question.ShowModal() == wxID_YES;
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    AboutBox about(szProductName, szProductVersion, GetHomePageAddress(),
                   wxBitmap(CreateImageFromMemRawImage(mainAppIcon), 32), this, 0, wxString("About ") + szProductName,
                   wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "AboutBox");
    about.ShowModal();
}
