/*
 * Turns milliseconds into text by whole-number division.
 */
#include "utils/DurationText.h"

std::string msToString(long long milliseconds)
{
    // Truncates toward zero: 999 gives 0 and an empty text, -61000 gives -61 and so "-1m -1s ".
    const long long s = milliseconds / 1000;
    const long long m = s / 60;
    const long long h = m / 60;
    const long long sec = s - m * 60;
    const long long min = m - h * 60;
    std::string text;
    if (h != 0)
        text += std::to_string(h) + "h ";
    if (min != 0)
        text += std::to_string(min) + "m ";
    if (sec != 0)
        text += std::to_string(sec) + "s ";
    return text;
}
