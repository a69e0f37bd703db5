#pragma once
// The message an engine call throws, for checking error texts.

#include <string>

// Runs the action; the thrown const char* message, or "" when nothing was thrown.
template <typename Action>
std::string ThrownText(Action&& action)
{
    try {
        action();
    } catch (const char* szMessage) {
        return szMessage;
    }
    return "";
}
