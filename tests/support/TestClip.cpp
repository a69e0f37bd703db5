/*
 * Builds an ffmpeg command line from the clip's fields and runs it, throwing with ffmpeg's output
 * when the exit code is not 0.
 */
#include "tests/support/TestClip.h"

#include "tests/support/Oracle.h"

#include <stdexcept>

void MakeTestClip(const std::string& path, const tTestClip& clip)
{
    const std::string duration = ":duration=" + std::to_string(clip.iSeconds);
    const std::string pictures = "testsrc2=size=" + clip.size + ":rate=" + std::to_string(clip.iFps) + duration;
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", pictures};
    if (clip.bAudio) {
        const std::string tone = "sine=frequency=440:sample_rate=44100" + duration;
        argv.insert(argv.end(), {"-f", "lavfi", "-i", tone, "-c:a", "aac"});
    }
    // path goes last: ffmpeg applies the options in front of a file name to that file, so these
    // codec settings belong to the output.
    argv.insert(argv.end(), {"-c:v", "libx264", "-preset", clip.preset, "-pix_fmt", "yuv420p", path});
    const CommandResult r = RunCommand(argv);
    if (r.iExitCode != 0)
        throw std::runtime_error("ffmpeg could not make " + path + ": " + r.output);
}
