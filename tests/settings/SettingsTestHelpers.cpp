#include "SettingsTestHelpers.h"

#include "GuiTest.h"

#include <wx/uiaction.h>

#include <cstdlib>
#include <tuple>

namespace {
auto Fields(const tCodecParams& p)
{
    return std::make_tuple(p.iAudioBitrate, p.iAudioChannels, p.iAudioSampleRate, p.iVideoBitrate, p.iGopSize,
                           p.iFps, p.iWidth, p.iHeight, p.bAudioEnabled, p.eOutputCodec);
}
} // namespace

bool operator==(const tCodecParams& a, const tCodecParams& b)
{
    return Fields(a) == Fields(b);
}

void PrintTo(const tCodecParams& p, std::ostream* os)
{
    *os << "{audio " << p.iAudioBitrate << " bit/s, " << p.iAudioChannels << " ch, " << p.iAudioSampleRate
        << " Hz, video " << p.iVideoBitrate << " bit/s, gop " << p.iGopSize << ", " << p.iFps << " fps, "
        << p.iWidth << "x" << p.iHeight << ", audio " << (p.bAudioEnabled ? "on" : "off") << ", kind "
        << p.eOutputCodec << "}";
}

void ShowInTestFrame(wxWindow* pWindow)
{
    pWindow->SetPosition(wxPoint(10, 10));
    pWindow->SetSize(pWindow->GetBestSize());
    pWindow->Show();
    TestParentFrame()->Raise();
    PumpEvents(200);
}

void SaveScreenshotIfAsked(const std::string& name)
{
    if (const char* pszDir = getenv("TESSALY_SCREENSHOT_DIR")) {
        PumpEvents(300);
        EXPECT_TRUE(SaveScreenshot(std::string(pszDir) + "/" + name + ".png")) << name;
    }
}

void ClickAt(wxWindow* pWindow, wxPoint where)
{
    if (where == wxDefaultPosition)
        where = wxPoint(pWindow->GetClientSize().x / 2, pWindow->GetClientSize().y / 2);
    wxUIActionSimulator sim;
    sim.MouseMove(pWindow->ClientToScreen(where));
    PumpEvents(50);
    sim.MouseClick();
    PumpEvents(100);
}

void PressKey(wxWindow* pWindow, int keyCode)
{
    wxUIActionSimulator sim;
    sim.MouseMove(pWindow->ClientToScreen(wxPoint(pWindow->GetClientSize().x / 2, pWindow->GetClientSize().y / 2)));
    pWindow->SetFocus();
    PumpEvents(50);
    sim.Char(keyCode);
    PumpEvents(100);
}

wxWindow* FindByLabel(wxWindow* pParent, const wxString& label, wxClassInfo* pClass)
{
    for (wxWindow* pChild : pParent->GetChildren()) {
        if (pChild->IsKindOf(pClass) && pChild->GetLabel() == label)
            return pChild;
        if (wxWindow* pFound = FindByLabel(pChild, label, pClass))
            return pFound;
    }
    return nullptr;
}

wxWindow* FindById(wxWindow* pParent, int id, wxClassInfo* pClass)
{
    for (wxWindow* pChild : pParent->GetChildren()) {
        if (pChild->IsKindOf(pClass) && pChild->GetId() == id)
            return pChild;
        if (wxWindow* pFound = FindById(pChild, id, pClass))
            return pFound;
    }
    return nullptr;
}
