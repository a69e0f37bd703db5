#pragma once
// Shared helpers of the settings tests: comparing records and driving real windows.

#include "CodecParams.h"

#include <wx/window.h>

#include <ostream>

bool operator==(const tCodecParams& a, const tCodecParams& b);
inline bool operator!=(const tCodecParams& a, const tCodecParams& b)
{
    return !(a == b);
}
void PrintTo(const tCodecParams& params, std::ostream* os);

// Puts a panel made as a child of the test frame at its best size on screen and waits until shown.
void ShowInTestFrame(wxWindow* pWindow);

// A real mouse click at a point of a window's client area (its centre by default).
void ClickAt(wxWindow* pWindow, wxPoint where = wxDefaultPosition);
// Real key presses into a window after giving it the focus.
void PressKey(wxWindow* pWindow, int keyCode);

// The descendant of pParent of this class whose label is label, or null.
wxWindow* FindByLabel(wxWindow* pParent, const wxString& label, wxClassInfo* pClass);
template <class T> T* FindByLabel(wxWindow* pParent, const wxString& label)
{
    return static_cast<T*>(FindByLabel(pParent, label, wxCLASSINFO(T)));
}
