// The About box: its picture, texts and link, centred on the main window.
#include "app/HomePage.h"
#include "controls/ImageViewCtrl.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/gui/GuiTest.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <gmock/gmock.h>

using ::testing::ElementsAre;

using AboutBoxTest = MainWindowFixture;

// Opens the About box from the menu and inspects it while its modal loop runs. The script has to
// be ready before the menu command: RunShown calls the lambda inside the loop, and the lambda
// clicks the link and then Ok, which closes the box. What the script and the opener recorded is
// checked afterwards.
TEST_F(AboutBoxTest, ShowsPictureNameVersionAndLinkCentredOnTheMainWindow)
{
    const wxRect frame = Frame()->GetScreenRect();
    DialogScript script;
    script.Then(RunShown([frame](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetName(), "AboutBox");
        const wxRect box = dialog.GetScreenRect();
        // Halving odd widths drops half a pixel, hence the tolerance of 1.
        EXPECT_NEAR(box.x + box.width / 2, frame.x + frame.width / 2, 1);
        EXPECT_NEAR(box.y + box.height / 2, frame.y + frame.height / 2, 1);
        EXPECT_EQ(dialog.GetClientSize(), dialog.GetSizer()->GetMinSize());

        ImageViewCtrl* pPicture = FindChild<ImageViewCtrl>(&dialog, "");
        // A failed ASSERT leaves just this lambda; RunShown then cancels the box and the test goes
        // on below.
        ASSERT_NE(pPicture, nullptr);
        EXPECT_EQ(pPicture->GetSize(), wxSize(48, 48));
        EXPECT_EQ(pPicture->GetPosition().y, 15);
        // 24 is half of the 48 pixel picture, so this compares centre with centre.
        EXPECT_EQ(pPicture->GetPosition().x + 24, dialog.GetClientSize().x / 2);

        wxStaticText* pName = FindChild<wxStaticText>(&dialog, "Tessaly");
        wxStaticText* pVersion = FindChild<wxStaticText>(&dialog, "1.1");
        ASSERT_NE(pName, nullptr);
        ASSERT_NE(pVersion, nullptr);
        EXPECT_GT(pName->GetFont().GetPointSize(), pVersion->GetFont().GetPointSize());
        EXPECT_GT(pName->GetBestSize().y, pVersion->GetBestSize().y);
        EXPECT_TRUE(pName->HasFlag(wxALIGN_CENTRE_HORIZONTAL));
        EXPECT_TRUE(pVersion->HasFlag(wxALIGN_CENTRE_HORIZONTAL));

        auto* pLink = FindChild<wxHyperlinkCtrl>(&dialog, GetHomePageAddress());
        ASSERT_NE(pLink, nullptr);
        EXPECT_EQ(pLink->GetURL(), GetHomePageAddress());
        MouseClick(pLink);

        wxButton* pOk = FindChild<wxButton>(&dialog, "Ok");
        ASSERT_NE(pOk, nullptr);
        EXPECT_EQ(pOk->GetId(), wxID_OK);
        MouseClick(pOk);
    }));
    Menu(wxID_ABOUT);
    EXPECT_TRUE(WaitFor([&script] { return script.IsFinished(); }));
    EXPECT_THAT(script.Texts(), ElementsAre("About Tessaly"));
    // The click on the link must have been passed on exactly once.
    EXPECT_EQ(Opener().Calls().size(), 1u);
}
