#pragma once
// Durations as people read them, for the export dialog, the range bar and the tool.

#include <string>

// "1h 2m 3s " style duration; zero parts are left out, each part ends with a blank.
std::string msToString(long long milliseconds);
