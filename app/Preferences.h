#pragma once
// What the program keeps between runs: the output settings, the folders last used, the recent
// files and the main window's place, in $XDG_CONFIG_HOME/tessaly/tessaly.conf. A file that
// cannot be read, is damaged or was written by something else counts as empty: nothing here
// shows a message or fails. Every change is written at once.

#include "engine/CodecParams.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>
#include <optional>

class wxFileConfig;
class wxFileHistory;

class Preferences {
public:
    // Reads the file as it is now.
    Preferences();
    ~Preferences();

    // The kept record over the fields of fallback, normalised like any record.
    tCodecParams LoadCodecParams(const tCodecParams& fallback) const;
    void SaveCodecParams(const tCodecParams& params);

    // Empty when none is kept.
    wxString LoadInputFolder() const;
    void SaveInputFolder(const wxString& folder);
    wxString LoadOutputFolder() const;
    void SaveOutputFolder(const wxString& folder);

    // Adds the kept files to the history (and to its menus).
    void LoadRecentFiles(wxFileHistory& history) const;
    void SaveRecentFiles(wxFileHistory& history);

    // Empty when no place is kept.
    wxRect LoadWindowRect() const;
    void SaveWindowRect(const wxRect& rect);

    // The settings file, after $XDG_CONFIG_HOME (or ~/.config).
    static wxString GetFilePath();

private:
    // Empty when the key is missing or holds no number; clamped to 32 bits.
    std::optional<int32_t> ReadNumber(const wxString& key) const;
    void Flush();

    std::unique_ptr<wxFileConfig> m_pConfig;
};
