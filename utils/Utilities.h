#pragma once
// File-name and text helpers shared by the main window and the export dialog.

#include <wx/string.h>

#include <string>

// True when the name part (after the last "/") holds a ".".
bool IsExtExist(const wxString& path);
// path with the text after the name part's last "." replaced by ext, or "." + ext appended.
wxString ReplaceFileExt(const wxString& path, const wxString& ext);
// The output path for an input: its folder and name with ext in place of the name's
// extension. When that names the input itself, " (converted)" goes before the extension. A
// name that would take more than 255 bytes loses characters before its new ending.
wxString MakeOutputFileName(const wxString& inputPath, const wxString& ext);
// The name part after the last "/", offered as the save dialog's default name.
wxString ExtractFileNameFromFullName(const wxString& path);
// An open dialog's wildcard ("name|*.mp4;*.mov|...") with its patterns matching names in any
// case ("*.[mM][pP]4"): GTK's file chooser tells "CLIP.MP4" from "clip.mp4", and cameras and
// phones name their files in capitals.
wxString AnyCaseWildcard(const wxString& wildcard);
// UTF-8 text (the libraries', the command line's) for the window. A byte that is not UTF-8 (of a
// file named in Latin-1, of a tag written in it) becomes the character that the toolkit's
// file-name conversion turns back into that byte: a name keeps its bytes, and a message shows a
// stand-in there instead of losing its whole text.
wxString FromUtf8KeepingBytes(const std::string& text);
// Opens the file in the desktop's default application; does not wait, ignores failures.
void OpenFileInApplication(const wxString& path);
