/*
 * Runs external media tools as child processes and turns what they print into values a test can
 * compare. Everything goes through RunCommand, which merges stdout and stderr into one string and
 * reports an exit code. The other functions build a command line and read that string as JSON, a
 * number, raw samples or plain text. A tool that cannot be started looks like a failed one, since
 * iExitCode keeps its initial -1.
 */
#include "tests/support/Oracle.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

CommandResult RunCommand(const std::vector<std::string>& argv)
{
    CommandResult result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    const int iSpawn = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write end, or the read loop below would never see end of
    // file.
    close(fds[1]);
    if (iSpawn == 0) {
        std::array<char, 4096> buffer;
        ssize_t n;
        // Output is drained before waitpid, because a child blocked on a full pipe would never
        // exit.
        while ((n = read(fds[0], buffer.data(), buffer.size())) > 0)
            result.output.append(buffer.data(), static_cast<size_t>(n));
        int iStatus = 0;
        waitpid(pid, &iStatus, 0);
        // A child killed by a signal has no exit status and is reported as -1.
        result.iExitCode = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    }
    close(fds[0]);
    return result;
}

namespace {
nlohmann::json ParseJson(const CommandResult& r)
{
    if (r.iExitCode != 0)
        return nullptr;
    // With exceptions off, malformed text gives a discarded value, which is not the same as the
    // null returned for a failed command.
    return nlohmann::json::parse(r.output, nullptr, false);
}
} // namespace

nlohmann::json ProbeFile(const std::string& path)
{
    return ParseJson(RunCommand({"ffprobe", "-v", "error", "-of", "json", "-show_format", "-show_streams", path}));
}

nlohmann::json ProbeFrames(const std::string& path, const std::string& streamSelector)
{
    return ParseJson(
        RunCommand({"ffprobe", "-v", "error", "-of", "json", "-select_streams", streamSelector, "-show_frames", path}));
}

std::string DecodeErrors(const std::string& path)
{
    return RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"}).output;
}

long long DecodedAudioBytes(const std::string& path)
{
    // The shell receives path as $0, so spaces or quotes in it are not parsed as script.
    const CommandResult r =
        RunCommand({"sh", "-c", "ffmpeg -nostdin -v error -i \"$0\" -map 0:a:0 -f s16le - | wc -c", path});
    return r.iExitCode == 0 ? std::atoll(r.output.c_str()) : -1;
}

double ToneEnergy(const std::string& path, double dFrequency)
{
    const CommandResult r = RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1",
                                        "-ar", "8000", "-f", "s16le", "-"});
    if (r.iExitCode != 0)
        return -1.0;
    // Phase advance per sample at 8000 Hz: a 1000 Hz tone turns by pi/4, one full cycle every 8
    // samples.
    const double dStep = 2 * M_PI * dFrequency / 8000;
    double dCos = 0.0;
    double dSin = 0.0;
    for (size_t i = 0; i + 1 < r.output.size(); i += 2) {
        int16_t iSample;
        std::memcpy(&iSample, r.output.data() + i, 2);
        dCos += iSample * std::cos(dStep * static_cast<double>(i / 2));
        dSin += iSample * std::sin(dStep * static_cast<double>(i / 2));
    }
    // Adding both squares makes the result independent of the tone's phase. It is not normalised,
    // so it grows with loudness and length.
    return dCos * dCos + dSin * dSin;
}

bool GStreamerPlays(const std::string& path, const std::string& pipelineAfterSource)
{
    // Unlike path, pipelineAfterSource becomes part of the script, so the shell splits and expands
    // it.
    const CommandResult r =
        RunCommand({"sh", "-c", "gst-launch-1.0 -q filesrc location=\"$0\" ! " + pipelineAfterSource, path});
    return r.iExitCode == 0;
}

double JsonNumber(const nlohmann::json& object, const char* key)
{
    if (!object.contains(key) || !object[key].is_string())
        return std::nan("");
    const std::string text = object[key].get<std::string>();
    char* pEnd = nullptr;
    const double dValue = std::strtod(text.c_str(), &pEnd);
    // The whole text must be a number: "1.5" gives 1.5, while "N/A" or "12 s" gives NaN.
    return (pEnd != text.c_str() && *pEnd == '\0') ? dValue : std::nan("");
}
