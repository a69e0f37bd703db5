#pragma once
// The About dialog: the application picture, the product name, its version and a link to its
// home page. It shows what it is given.

#include <wx/dialog.h>

class AboutBox : public wxDialog {
public:
    // Builds the dialog, fitted to its contents and centred on its parent; does not show it.
    AboutBox(const wxString& name, const wxString& version, const wxString& homePage, const wxBitmap& bitmap,
             wxWindow* parent, int id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE,
             const wxString& windowName = "AboutBox");
};
