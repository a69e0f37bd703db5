/*
 * Tests how ImageViewCtrl sizes itself when SetImage is given true or false as its second
 * argument. The controls are children of the fixture's panel, which destroys them in TearDown.
 */
#include "controls/ImageViewCtrl.h"

#include "controls/BuiltinImages.h"
#include "tests/controls/ControlsTestPanel.h"

#include <wx/sizer.h>

TEST_F(ControlsGuiTest, ImageViewTakesThePicturesSizeForGood)
{
    auto* pView = new ImageViewCtrl(m_pPanel, 0, wxDefaultPosition, wxSize(100, 80), wxBORDER_NONE);
    const wxBitmap icon(CreateImageFromMemRawImage(mainAppIcon), 32);
    ASSERT_TRUE(icon.IsOk());

    pView->SetImage(icon, true);
    EXPECT_EQ(pView->GetSize(), wxSize(48, 48));
    EXPECT_EQ(pView->GetMinSize(), wxSize(48, 48));
    EXPECT_EQ(pView->GetMaxSize(), wxSize(48, 48));

    // Proportion 1 and wxEXPAND ask the sizer to stretch the control; the equal minimum and
    // maximum sizes must hold it at 48 x 48.
    auto* pSizer = new wxBoxSizer(wxHORIZONTAL);
    pSizer->Add(pView, 1, wxEXPAND | wxALL, 15);
    m_pPanel->SetSizer(pSizer);
    m_pPanel->Layout();
    EXPECT_EQ(pView->GetSize(), wxSize(48, 48));
}

TEST_F(ControlsGuiTest, ImageViewIgnoresAnInvalidBitmap)
{
    auto* pView = new ImageViewCtrl(m_pPanel, 0, wxPoint(10, 10), wxSize(100, 80));
    pView->SetImage(wxNullBitmap, true);
    EXPECT_EQ(pView->GetSize(), wxSize(100, 80));
    // wxDefaultSize means no maximum was set.
    EXPECT_EQ(pView->GetMaxSize(), wxDefaultSize);

    // Without resizing the control keeps its size and centres the picture.
    pView->SetImage(wxBitmap(CreateImageFromMemRawImage(mainAppIcon), 32), false);
    EXPECT_EQ(pView->GetSize(), wxSize(100, 80));
    // Lets the control paint; the pixels are not checked.
    pView->Update();
    PumpEvents();
}
