// The main window as it starts, its menus, and the New, Exit and Help commands.
#include "app/HomePage.h"
#include "controls/RangeBarCtrl.h"
#include "controls/SelectCropCtrl.h"
#include "tests/app/CaptionPattern.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/gui/GuiTest.h"
#include "tests/support/Fixtures.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {
// The picture size when no input is open. The crop then covers all of it from the origin, which is
// how the tests recognise the empty state.
const wxSize startPictureSize(157, 179);

// What the desktop's opener receives for an address: file addresses arrive as paths.
std::string AsOpenerArgument(const wxString& address)
{
    if (address.StartsWith("file://"))
        return wxFileName::URLToFileName(address).GetFullPath().utf8_string();
    return address.utf8_string();
}
} // namespace

using MainWindowTest = MainWindowFixture;

TEST_F(MainWindowTest, StartsCentredAtItsSizeWithNoInput)
{
    EXPECT_EQ(Frame()->GetTitle(), "Tessaly");
    EXPECT_EQ(Frame()->GetSize(), wxSize(870, 620));
    EXPECT_EQ(Frame()->GetMinSize(), wxSize(870, 620));
    const wxRect screen = wxDisplay(Frame()).GetGeometry();
    // Centred on the whole display, not on the area that panels leave free. On a 1920x1080 screen
    // at the origin that is (525, 230).
    EXPECT_EQ(Frame()->GetScreenPosition(),
              wxPoint(screen.x + (screen.width - 870) / 2, screen.y + (screen.height - 620) / 2));

    EXPECT_EQ(InputField()->GetValue(), "");
    EXPECT_EQ(OutputField()->GetValue(), "");
    EXPECT_FALSE(InputField()->IsEditable());
    EXPECT_FALSE(OutputField()->IsEditable());
    EXPECT_EQ(VideoInfo()->GetLabel(), "-");
    EXPECT_EQ(AudioInfo()->GetLabel(), "-");

    EXPECT_FALSE(Preview()->IsCropEnabled());
    EXPECT_FALSE(Preview()->IsScaleToFit());
    EXPECT_EQ(Preview()->GetCropRect(), wxRect(startPictureSize));

    std::smatch match;
    const std::string caption = Caption().utf8_string();
    // The match keeps iterators into the caption, so the text must stay in a named variable for as
    // long as the groups are read.
    ASSERT_TRUE(std::regex_match(caption, match, CaptionPattern())) << caption;
    const std::string size = match[1].str() + "x" + match[2].str();
    // Any of these sizes will do, because this test does not fix which one the program starts
    // with.
    EXPECT_THAT(size, ::testing::AnyOf("128x96", "176x144", "352x288", "704x576", "1408x1152"));
    EXPECT_EQ(match[3], "Fit");
    EXPECT_LE(std::stoi(match[4]), 15);
}

TEST_F(MainWindowTest, ShrinkingStopsAtTheMinimumSize)
{
    // Both dimensions are below the minimum of 870x620, so each of them has to be held back.
    Frame()->SetSize(500, 400);
    PumpEvents();
    EXPECT_EQ(Frame()->GetSize(), wxSize(870, 620));
}

TEST_F(MainWindowTest, BrowseButtonsAreAsHighAsThePathFieldAndShowTheirDots)
{
    const int iHeight = InputField()->GetSize().GetHeight();
    const wxSize first = Button(1000, "...")->GetSize();
    for (int id : {1000, 1001}) {
        wxButton* pButton = Button(id, "...");
        ASSERT_NE(pButton, nullptr) << id;
        EXPECT_EQ(pButton->GetSize(), first) << id;
        // With a field 34 high, a label needing 28 gives a button 34 wide, and one needing 40
        // gives 40. Comparing with the first button also keeps the two alike.
        EXPECT_EQ(pButton->GetSize().y, iHeight) << id;
        // Square unless the theme's padding needs more room for the label.
        EXPECT_EQ(pButton->GetSize().x, std::max(iHeight, pButton->GetBestSize().x)) << id;
    }
    // Button matches the id and the label together, so a swapped pair fails here just as a missing
    // button does.
    for (const auto& [id, label] : std::vector<std::pair<int, wxString>>{
             {1002, "Change settings..."}, {1003, "Start"}, {1007, "Zoom In"}, {1008, "100%"}})
        EXPECT_NE(Button(id, label), nullptr) << label;
}

TEST_F(MainWindowTest, PathFieldsCannotBeTypedInto)
{
    for (wxTextCtrl* pField : {InputField(), OutputField()}) {
        // The click puts the focus where a user would put it; the simulated text goes to the
        // focused window, not to a field named in the call.
        MouseClick(pField);
        wxUIActionSimulator().Text("typed");
        PumpEvents(100);
        EXPECT_EQ(pField->GetValue(), "");
    }
}

TEST_F(MainWindowTest, MenusHoldTheCommandsInOrder)
{
    wxMenuBar* pBar = Frame()->GetMenuBar();
    ASSERT_EQ(pBar->GetMenuCount(), 3u);
    // The labels include the mnemonics and shortcut keys, so changing either one fails the test.
    // For 2008, only the entry itself is compared, not what its submenu holds.
    const std::vector<std::vector<std::pair<int, std::string>>> expected = {
        {{2000, "&New\tCtrl+N"},
         {wxID_SEPARATOR, ""},
         {2001, "&Input File...\tCtrl+O"},
         {2008, "Open &Recent"},
         {2002, "&Output File...\tCtrl+Shift+S"},
         {wxID_SEPARATOR, ""},
         {2003, "&Start\tCtrl+Return"},
         {wxID_SEPARATOR, ""},
         {2004, "E&xit\tCtrl+Q"}},
        {{2005, "&Format Settings..."}},
        {{2006, "&Contents\tF1"}, {2007, "&Home Page"}, {wxID_SEPARATOR, ""}, {wxID_ABOUT, "&About..."}},
    };
    const char* const titles[] = {"&File", "&Settings", "&Help"};
    for (size_t iMenu = 0; iMenu < 3; ++iMenu) {
        EXPECT_EQ(pBar->GetMenuLabel(iMenu), titles[iMenu]);
        std::vector<std::pair<int, std::string>> items;
        for (wxMenuItem* pItem : pBar->GetMenu(iMenu)->GetMenuItems()) {
            // Separators are reduced to one id and an empty label, so they compare equal to the
            // entries in the table.
            items.emplace_back(pItem->IsSeparator() ? wxID_SEPARATOR : pItem->GetId(),
                               pItem->IsSeparator() ? "" : pItem->GetItemLabel().utf8_string());
        }
        // Compares whole lists, so an extra, missing or moved item fails as well as a renamed one.
        EXPECT_EQ(items, expected[iMenu]) << titles[iMenu];
    }
}

TEST_F(MainWindowTest, TheStatusBarStaysEmptyWhileMenuItemsAreHighlighted)
{
    // The cast gives the braced list a single type; wxID_ABOUT is an enumerator and would not mix
    // with the plain numbers.
    for (int id : {2000, 2003, 2006, int(wxID_ABOUT)}) {
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, id);
        highlight.SetEventObject(Frame());
        // This event is what a highlighted item sends, and a wxFrame normally answers it by
        // writing the item's help text into the status bar.
        Frame()->ProcessWindowEvent(highlight);
        PumpEvents();
        EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(), "") << id;
    }
}

TEST_F(MainWindowTest, NewForgetsTheFilesButKeepsTheFormat)
{
    ASSERT_THAT(OpenInput(FixturePath("h264_aac_25.mp4")), ElementsAre("Select input video file"));
    ChooseOutput(TempOutputDir() + "/new.3gp");
    ASSERT_NE(InputField()->GetValue(), "");
    const wxString caption = Caption();
    // The position where the expected size begins. It must be found while an input is open,
    // because the caption after New is compared with the text before this point.
    const int iSizeLine = caption.Find("Expected size: ");
    ASSERT_NE(iSizeLine, wxNOT_FOUND) << caption;

    Menu(2000);

    EXPECT_EQ(InputField()->GetValue(), "");
    EXPECT_EQ(OutputField()->GetValue(), "");
    EXPECT_EQ(VideoInfo()->GetLabel(), "-");
    EXPECT_EQ(AudioInfo()->GetLabel(), "-");
    EXPECT_FALSE(Preview()->IsCropEnabled());
    EXPECT_FALSE(Preview()->IsScaleToFit());
    EXPECT_EQ(Preview()->GetCropRect(), wxRect(startPictureSize));
    // The format stays; the size expected of the old range goes with it.
    EXPECT_EQ(Caption(), caption.Left(iSizeLine));
    // The timeline as at start: no labels of the old input's times.
    RangeBarCtrl fresh(Frame(), wxID_ANY);
    // A newly made control supplies the start values, so the test does not repeat them as numbers.
    // It is a local child of the frame and is destroyed when the test ends, before TearDown
    // destroys the frame.
    EXPECT_EQ(RangeBar()->GetMediaTime(), fresh.GetMediaTime());
    EXPECT_EQ(RangeBar()->GetSelectionStart(), fresh.GetSelectionStart());
    EXPECT_EQ(RangeBar()->GetSelectionEnd(), fresh.GetSelectionEnd());
    EXPECT_EQ(RangeBar()->GetCurrentTime(), fresh.GetCurrentTime());

    // With no input left, moving the arrow shows nothing new.
    DragCurrentArrowTo(1.0);
    EXPECT_EQ(Preview()->GetCropRect(), wxRect(startPictureSize));
}

// The keys shown in the menus work from the keyboard; the title names the open file.
TEST_F(MainWindowTest, CtrlNFromTheKeyboardIsNewAndTheTitleNamesTheInput)
{
    EXPECT_EQ(Frame()->GetTitle(), "Tessaly");
    ASSERT_THAT(OpenInput(FixturePath("h264_aac_25.mp4")), ElementsAre("Select input video file"));
    EXPECT_EQ(Frame()->GetTitle(), "h264_aac_25.mp4 - Tessaly");
    // The shortcut only arrives if the window is in front and one of its controls has the focus,
    // so both are arranged and pumped through before the key.
    Frame()->Raise();
    InputField()->SetFocus();
    PumpEvents();
    wxUIActionSimulator keyboard;
    keyboard.Char('n', wxMOD_CONTROL);
    // Gives the command up to 100 short rounds and stops as soon as the field is empty; the check
    // below decides.
    for (int i = 0; i < 100 && InputField()->GetValue() != ""; ++i)
        PumpEvents(10);
    EXPECT_EQ(InputField()->GetValue(), "");
    EXPECT_EQ(Frame()->GetTitle(), "Tessaly");
}

TEST_F(MainWindowTest, AFileDroppedOnTheWindowIsOpened)
{
    auto* pTarget = dynamic_cast<wxFileDropTarget*>(Frame()->GetDropTarget());
    ASSERT_NE(pTarget, nullptr);
    wxArrayString files;
    files.Add(wxString::FromUTF8(FixturePath("quadrants.mp4")));
    files.Add(wxString::FromUTF8(FixturePath("h264_aac_25.mp4")));
    // Calls the drop handler directly instead of dragging from another program. Two files are
    // dropped and the first one is opened; the handler returns before the opening is done, hence
    // the wait.
    EXPECT_TRUE(pTarget->OnDropFiles(10, 10, files));
    WaitUntilOpened();
    EXPECT_EQ(InputField()->GetValue(), wxString::FromUTF8(FixturePath("quadrants.mp4")));
    EXPECT_EQ(Frame()->GetTitle(), "quadrants.mp4 - Tessaly");
    // Something that is no video: the usual message, and nothing open.
    DialogScript script;
    // The answer has to be ready before the drop, because the message appears during that call.
    // The false result therefore comes back with the dialog already answered, and no wait is
    // needed.
    script.Then(Press(wxID_OK));
    wxArrayString text;
    text.Add(wxString::FromUTF8(FixturePath("not_media.mp4")));
    EXPECT_FALSE(pTarget->OnDropFiles(10, 10, text));
    EXPECT_THAT(script.Texts(),
                ElementsAre("Error: Can't open this video file. File can be corrupt or it's format unsupported."));
    EXPECT_EQ(InputField()->GetValue(), "");
}

TEST_F(MainWindowTest, ExitClosesTheWindowWithoutAsking)
{
    // A script without answers only records, so a question asked on the way out would show up in
    // it.
    DialogScript script;
    Menu(2004);
    PumpEvents(200);
    // The weak reference is null once the frame has been deleted, which proves more than a hidden
    // window would. TearDown then has nothing to destroy.
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(MainWindowTest, TheCloseBoxClosesTheWindowWithoutAsking)
{
    DialogScript script;
    // Close sends the same close event as the window's close box, so a handler that refused it
    // would leave the frame alive.
    Frame()->Close();
    PumpEvents(200);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(MainWindowTest, HelpCommandsAndTheLinkOpenTheHomePage)
{
    Menu(2006);
    Menu(2007);
    auto* pLink = dynamic_cast<wxHyperlinkCtrl*>(wxWindow::FindWindowByName("homePageLink", Frame()));
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetURL(), GetHomePageAddress());
    // The link shows the address itself as its label, so the text and the target cannot drift
    // apart unnoticed.
    EXPECT_EQ(pLink->GetLabel(), GetHomePageAddress());
    MouseClick(pLink);

    const std::string page = AsOpenerArgument(GetHomePageAddress());
    // Contents, Home Page and the link must each have opened the same page, which makes three
    // equal calls.
    EXPECT_THAT(Opener().Calls(3), ElementsAre(page, page, page));
}
