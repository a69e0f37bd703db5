#pragma once
// Shared helpers of the settings tests: comparing records and driving real windows.

#include "engine/CodecParams.h"

#include <wx/window.h>

#include <memory>
#include <ostream>
#include <string>

bool operator==(const tCodecParams& a, const tCodecParams& b);
inline bool operator!=(const tCodecParams& a, const tCodecParams& b)
{
    return !(a == b);
}
void PrintTo(const tCodecParams& params, std::ostream* os);

// Destroys a test window when it goes out of scope; declare it before counters bound to the window.
struct WindowDestroyer {
    void operator()(wxWindow* pWindow) const { pWindow->Destroy(); }
};
template <class T> using WindowPtr = std::unique_ptr<T, WindowDestroyer>;

// Puts a panel made as a child of the test frame at its best size on screen and waits until shown.
void ShowInTestFrame(wxWindow* pWindow);

// Saves a screenshot as DIR/name.png when TESSALY_SCREENSHOT_DIR names a directory, for a person to look at.
void SaveScreenshotIfAsked(const std::string& name);

// A real mouse click at a point of a window's client area (its centre by default). Unless told
// otherwise, waits (without a time limit that matters) until the window has sent a command event,
// then a little longer so that any further events arrive too.
void ClickAt(wxWindow* pWindow, wxPoint where = wxDefaultPosition, bool bWaitForCommand = true);
// A real key press into a window after giving it the focus; waits like ClickAt.
void PressKey(wxWindow* pWindow, int keyCode);

// The first descendant of pParent (itself excluded) of this class with this window id, or null.
wxWindow* FindById(wxWindow* pParent, int id, wxClassInfo* pClass);
template <class T> T* FindById(wxWindow* pParent, int id)
{
    return static_cast<T*>(FindById(pParent, id, wxCLASSINFO(T)));
}

// The descendant of pParent of this class whose label is label, or null.
wxWindow* FindByLabel(wxWindow* pParent, const wxString& label, wxClassInfo* pClass);
template <class T> T* FindByLabel(wxWindow* pParent, const wxString& label)
{
    return static_cast<T*>(FindByLabel(pParent, label, wxCLASSINFO(T)));
}
