// The tessaly executable: the toolkit's entry point running Application. The help is printed
// before the toolkit starts, so that it needs no display.
#include "app/Application.h"

#include <cstdio>
#include <cstring>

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
} // namespace

int main(int argc, char** argv)
{
    if (AsksForHelp(argc, argv)) {
        std::fputs(szUsage, stdout);
        return 0;
    }
    return wxEntry(argc, argv);
}
