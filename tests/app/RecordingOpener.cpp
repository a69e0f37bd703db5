/*
 * Stands in for the desktop's opener with a shell script that appends its arguments to a text
 * file. The constructor writes the script and changes PATH, Calls reads the file back, and the
 * destructor restores PATH.
 */
#include "tests/app/RecordingOpener.h"

#include "tests/gui/GuiTest.h"
#include "tests/support/Fixtures.h"

#include <wx/utils.h>

#include <fstream>
#include <sys/stat.h>

namespace {
std::string NewOpenerDir()
{
    static int iCount = 0;
    const std::string dir = TempOutputDir() + "/opener" + std::to_string(++iCount);
    mkdir(dir.c_str(), 0755);
    return dir;
}
} // namespace

RecordingOpener::RecordingOpener() : m_dir(NewOpenerDir()), m_record(m_dir + "/calls.txt")
{
    const std::string script = m_dir + "/xdg-open";
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before it is made executable.
    std::ofstream(script) << "#!/bin/sh\necho \"$*\" >> '" << m_record << "'\n";
    chmod(script.c_str(), 0755);
    wxGetEnv("PATH", &m_oldPath);
    wxSetEnv("PATH", wxString::FromUTF8(m_dir) + ":" + m_oldPath);
}

RecordingOpener::~RecordingOpener()
{
    wxSetEnv("PATH", m_oldPath);
}

std::vector<std::string> RecordingOpener::Calls(size_t iCount) const
{
    std::vector<std::string> calls;
    for (int iWait = 0; iWait < 200; ++iWait) {
        // Each round reads the file from its start, so lines of the round before would otherwise
        // count twice.
        calls.clear();
        std::ifstream record(m_record);
        for (std::string line; std::getline(record, line);)
            calls.push_back(line);
        if (calls.size() >= iCount)
            break;
        PumpEvents(50);
    }
    return calls;
}
