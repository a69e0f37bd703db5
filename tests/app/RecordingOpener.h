#pragma once
// Puts a stand-in "xdg-open" first on PATH that only records its arguments, so that tests see
// what the program hands to the desktop (files to open, web pages to browse).

#include <wx/string.h>

#include <string>
#include <vector>

class RecordingOpener {
public:
    RecordingOpener();
    ~RecordingOpener();
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // One entry per call, the arguments joined by blanks; waits (pumping events) until at
    // least iCount calls arrived or a generous time passed.
    std::vector<std::string> Calls(size_t iCount = 1) const;

private:
    std::string m_dir;
    std::string m_record;
    wxString m_oldPath;
};
