// Decodes a whole file as the conversion session reads it (a video-only and an audio-only
// input, audio moved while it is not ahead of the video) and prints what came out.
// audio_bytes counts whole 8192-byte chunks, the last one padded with silence.
#include "engine/InputStream.h"

#include <chrono>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode_bench FILE\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        InputStream video(argv[1], true, false);
        std::unique_ptr<InputStream> audio;
        try {
            audio = std::make_unique<InputStream>(argv[1], false, true);
        } catch (const char*) {
        }
        long long iFrames = 0;
        long long iAudioBytes = 0;
        char chunk[8192];
        while (!video.IsAllMediaEnded() || (audio && !audio->IsAllMediaEnded())) {
            const bool bAudioTurn = audio && !audio->IsAllMediaEnded() &&
                (audio->GetAudioPosition() <= video.GetVideoPosition() || video.IsAllMediaEnded());
            if (bAudioTurn) {
                audio->DecodeNextAudioFrame(chunk, sizeof chunk);
                iAudioBytes += sizeof chunk;
            } else if (video.DecodeNextVideoFrame()) {
                ++iFrames;
            }
        }
        const tMediaInfo info = video.GetInfo();
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("frames=%lld audio_bytes=%lld fps=%.3f width=%d height=%d duration=%.3f seconds=%.3f\n", iFrames,
                    iAudioBytes, info.dFps, info.iWidth, info.iHeight, video.GetDuration(), dSeconds);
    } catch (const char* szMessage) {
        std::fprintf(stderr, "%s\n", szMessage);
        return 1;
    }
    return 0;
}
