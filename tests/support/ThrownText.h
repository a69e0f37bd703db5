#pragma once
// The message an engine call throws, for checking error texts.

#include "engine/MediaError.h"

#include <string>

// Runs the action; the thrown error's message, or "" when nothing was thrown.
template <typename Action> std::string ThrownText(Action&& action)
{
    try {
        action();
    } catch (const MediaError& error) {
        return error.what();
    }
    return "";
}
