// The tessaly executable: the toolkit's entry point running Application. The help is printed
// before the toolkit starts, so that it needs no display.
#include "app/Application.h"
#include "utils/Utilities.h"

#include <cstdio>
#include <cstring>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(Application);

namespace {
const char* const szUsage = "Usage: tessaly [-h] [--verbose] [FILE]\n"
                            "Opens FILE, a video, in the converter's window (or starts with none).\n"
                            "  -h, --help     show this help message\n"
                            "  --verbose      generate verbose log messages\n";

bool AsksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
            return true;
    return false;
}

// Read with their bytes kept: the toolkit itself would drop an argument that is not UTF-8 (a file
// named in Latin-1 on a UTF-8 system, as old archives leave them), and the window would open empty.
std::vector<wxString> ReadArguments(int argc, char** argv)
{
    std::vector<wxString> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(FromUtf8KeepingBytes(argv[i]));
    return arguments;
}
} // namespace

int main(int argc, char** argv)
{
    if (AsksForHelp(argc, argv)) {
        std::fputs(szUsage, stdout);
        return 0;
    }
    std::vector<wxString> arguments = ReadArguments(argc, argv);
    std::vector<wxChar*> wideArgv;
    for (wxString& argument : arguments)
        wideArgv.push_back(const_cast<wxChar*>(argument.wc_str()));
    wideArgv.push_back(nullptr);
    return wxEntry(argc, wideArgv.data());
}
