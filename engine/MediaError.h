#pragma once
// The one failure the engine and the pipeline throw: what() is the system's message as the user
// knows it; the reason (FFmpeg's or the system's error) and the file concerned come with it.

#include <stdexcept>
#include <string>

class MediaError : public std::runtime_error {
public:
    explicit MediaError(const std::string& message);
    // averror: a negative AVERROR code (an errno e as AVERROR(e)); 0 gives no reason.
    MediaError(const std::string& message, int averror, std::string file = {});
    // A reason in words, where no error code says it.
    MediaError(const std::string& message, std::string reason, std::string file);

    // The AVERROR code, 0 when none is known.
    int Code() const { return m_iCode; }
    // The error code's text ("No space left on device"), or "" when no reason is known.
    const std::string& Reason() const { return m_reason; }
    // The file concerned, or "".
    const std::string& File() const { return m_file; }

private:
    int m_iCode = 0;
    std::string m_reason;
    std::string m_file;
};

// FFmpeg's text for an AVERROR code, or strerror's for AVERROR(errno).
std::string AVErrorText(int averror);
// "message: reason (file)", leaving out what is not known; what() for any other exception.
std::string DescribeError(const std::exception& error);
// "reason (file)" alone: what a message box adds below the message; "" when nothing is known.
std::string ErrorDetails(const std::exception& error);
