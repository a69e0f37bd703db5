// Shows every control as the main window and the About box use them, at two window sizes, and
// saves screenshots for a person to look at (controls-<size>.png in the working directory).

#include "controls/BuiltinImages.h"
#include "controls/ImageViewCtrl.h"
#include "controls/RangeBarCtrl.h"
#include "controls/SelectCropCtrl.h"

#include "tests/gui/GuiTest.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace {
// A preview-like picture: sky, ground, a sun and a grid, so scaling and the wash-out show.
wxBitmap ScenePicture()
{
    wxBitmap bitmap(320, 240);
    wxMemoryDC dc(bitmap);
    dc.GradientFillLinear(wxRect(0, 0, 320, 160), wxColour(70, 140, 220), wxColour(190, 225, 250), wxDOWN);
    dc.GradientFillLinear(wxRect(0, 160, 320, 80), wxColour(90, 170, 70), wxColour(40, 100, 30), wxDOWN);
    dc.SetBrush(wxBrush(wxColour(255, 210, 80)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawCircle(240, 60, 28);
    dc.SetPen(wxPen(wxColour(255, 255, 255), 1));
    for (int x = 0; x < 320; x += 40)
        dc.DrawLine(x, 0, x, 240);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
} // namespace

TEST(ControlsScreenshot, AtTwoSizes)
{
    auto* pFrame = new wxFrame(nullptr, wxID_ANY, "Controls", wxPoint(0, 0), wxSize(900, 650));
    auto* pPanel = new wxPanel(pFrame);
    auto* pSizer = new wxBoxSizer(wxVERTICAL);

    auto* pCrop = new SelectCropCtrl(pPanel, 0);
    pCrop->SetImage(ScenePicture());
    pCrop->SetCropRect(wxRect(60, 40, 180, 140));
    pSizer->Add(pCrop, 1, wxEXPAND | wxALL, 5);

    auto* pWhole = new RangeBarCtrl(pPanel, 1006, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    pWhole->SetMediaTime(125.4); // labels at both ends of the control
    pSizer->Add(pWhole, 0, wxEXPAND | wxALL, 5);
    auto* pPart = new RangeBarCtrl(pPanel, 1006, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    pPart->SetMediaTime(3725);
    pPart->SetSelection(600, 2400);
    pPart->SetCurrentTime(1000);
    pSizer->Add(pPart, 0, wxEXPAND | wxALL, 5);

    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    auto* pStart = new SelectCropCtrl(pPanel, 0, wxDefaultPosition, wxSize(200, 190));
    pStart->SetImage(wxBitmap(startPicture_xpm));
    pStart->DisableScaleToFit();
    pStart->DisableCrop();
    pRow->Add(pStart, 0, wxALL, 5);
    auto* pWholeCrop = new SelectCropCtrl(pPanel, 0, wxDefaultPosition, wxSize(200, 190));
    pWholeCrop->SetImage(ScenePicture()); // as right after opening a file: the whole picture
    pRow->Add(pWholeCrop, 0, wxALL, 5);
    auto* pIcon = new ImageViewCtrl(pPanel, 0, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    pIcon->SetImage(wxBitmap(CreateImageFromMemRawImage(mainAppIcon), 32), true);
    pRow->Add(pIcon, 0, wxALIGN_CENTER | wxALL, 15);
    auto* pCentred = new ImageViewCtrl(pPanel, 0, wxDefaultPosition, wxSize(30, 30), wxBORDER_SIMPLE);
    pCentred->SetImage(wxBitmap(CreateImageFromMemRawImage(mainAppIcon), 32), false); // cut on all sides
    pRow->Add(pCentred, 0, wxALIGN_CENTER | wxALL, 15);
    pSizer->Add(pRow, 0, wxEXPAND);

    pPanel->SetSizer(pSizer);
    pFrame->Show();
    for (const wxSize size : {wxSize(900, 650), wxSize(480, 560)}) {
        pFrame->SetSize(size);
        pFrame->Raise();
        PumpEvents(400);
        const std::string path = wxString::Format("controls-%dx%d.png", size.x, size.y).ToStdString();
        EXPECT_TRUE(SaveScreenshot(path)) << path;
    }
    pFrame->Destroy();
    PumpEvents();
}
