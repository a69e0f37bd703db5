/*
 * Keeps the parts of a failure apart in the exception and joins them into text on request:
 * DescribeError builds on ErrorDetails, which recognises a MediaError by its dynamic type.
 */
#include "engine/MediaError.h"

extern "C" {
#include <libavutil/error.h>
}

MediaError::MediaError(const std::string& message) : std::runtime_error(message)
{
}

// A code of 0 or above is stored as 0 with an empty reason, so a success code is never put into
// words.
MediaError::MediaError(const std::string& message, int averror, std::string file)
    : std::runtime_error(message), m_iCode(averror < 0 ? averror : 0),
      m_reason(averror < 0 ? AVErrorText(averror) : std::string()), m_file(std::move(file))
{
}

MediaError::MediaError(const std::string& message, std::string reason, std::string file)
    : std::runtime_error(message), m_reason(std::move(reason)), m_file(std::move(file))
{
}

std::string AVErrorText(int averror)
{
    char szText[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, szText, sizeof(szText));
    return szText;
}

std::string ErrorDetails(const std::exception& error)
{
    const auto* pMedia = dynamic_cast<const MediaError*>(&error);
    if (!pMedia)
        return "";
    std::string details = pMedia->Reason();
    if (!pMedia->File().empty())
        details += (details.empty() ? "(" : " (") + pMedia->File() + ")";
    return details;
}

std::string DescribeError(const std::exception& error)
{
    const std::string details = ErrorDetails(error);
    if (details.empty())
        return error.what();
    // Cannot be null here: ErrorDetails gives text for a MediaError alone. Without a reason,
    // "Failed" and a.mp4 give "Failed (a.mp4)", with no colon.
    const auto* pMedia = dynamic_cast<const MediaError*>(&error);
    return std::string(error.what()) + (pMedia->Reason().empty() ? " " : ": ") + details;
}
