#pragma once
// The file a user chose in a file dialog, as the file system names it.

#include <wx/string.h>

class wxFileDialog;

// wxGTK reads the chooser's file name as UTF-8 and hands back nothing for one that is not (a
// file named in Latin-1, as old archives leave them): the name is then asked of the chooser.
wxString ChosenPath(const wxFileDialog& dialog);
