#pragma once
// Synthetic inputs made on the spot by the ffmpeg CLI, for tests that need a length or size no
// fixture has: testsrc2 pictures in H.264 with a 440 Hz AAC tone.

#include <string>

struct tTestClip {
    std::string size = "320x240";
    int iFps = 25;
    int iSeconds = 10;
    bool bAudio = true;
    // veryfast gives B-frames and CABAC, which cost a decoder more than ultrafast's stream.
    std::string preset = "ultrafast";
};

// Writes the clip to path (replacing what is there); throws std::runtime_error when ffmpeg fails.
void MakeTestClip(const std::string& path, const tTestClip& clip);
