// Encodes raw QCIF pictures (yuv420p) and 8 kHz mono samples (s16le) into a 3GP file through
// OutputStream, the way a conversion feeds it: audio in 8192-byte blocks whenever it is not
// ahead of the video. Usage: encode_bench VIDEO.yuv AUDIO.s16 OUT.3gp

#include "engine/OutputStream.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {
// unique_ptr calls this only for a non-null pointer, so a file that failed to open never reaches
// fclose.
struct FileCloser {
    void operator()(FILE* p) const { std::fclose(p); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s VIDEO.yuv AUDIO.s16 OUT.3gp\n", argv[0]);
        return 2;
    }
    FilePtr video(std::fopen(argv[1], "rb"));
    FilePtr audio(std::fopen(argv[2], "rb"));
    if (!video || !audio) {
        std::fprintf(stderr, "can't open the raw input\n");
        return 1;
    }
    const tCodecParams params{12200, 1, 8000, 64000, 12, 15, 176, 144, true, OUTPUT_3GP};
    // Two bytes per s16 sample: 2 * 8000 * 1 = 16000 bytes a second.
    const long long llAudioBytesPerSecond = 2LL * params.iAudioSampleRate * params.iAudioChannels;
    try {
        OutputStream output(argv[3], params);
        FramePtr picture = CreateFrame(176, 144, AV_PIX_FMT_YUV420P);
        // A single fread fills all three planes starting at data[0], which relies on the frame
        // holding them back to back without row padding.
        const size_t pictureBytes = static_cast<size_t>(FrameDataSize(176, 144, AV_PIX_FMT_YUV420P));
        std::vector<char> block(8192);
        long long llPictures = 0, llAudioBytes = 0;
        bool bVideoLeft = true, bAudioLeft = true;
        while (bVideoLeft || bAudioLeft) {
            // Compares audio time with video time, multiplied out to stay in whole numbers. Audio
            // goes first at 0 <= 0; after one block, 8192 * 15 = 122880 is first reached by 8 *
            // 16000 = 128000, so eight pictures follow. Once either input ends, the other runs on
            // alone.
            const bool bAudioNext =
                bAudioLeft && (!bVideoLeft || llAudioBytes * params.iFps <= llPictures * llAudioBytesPerSecond);
            if (bAudioNext) {
                const size_t got = std::fread(block.data(), 1, block.size(), audio.get());
                output.WriteNextAudioFrame(block.data(), static_cast<int>(got));
                llAudioBytes += static_cast<long long>(got);
                // A short read marks the end of the audio. When the length is an exact multiple of
                // 8192, that last read, and the block written from it, has 0 bytes.
                bAudioLeft = got == block.size();
            } else if (std::fread(picture->data[0], 1, pictureBytes, video.get()) == pictureBytes) {
                output.WriteNextVideoFrame(picture.get());
                ++llPictures;
            } else {
                // An incomplete picture at the end of the file is dropped, not encoded.
                bVideoLeft = false;
            }
        }
    } catch (const char* message) {
        std::fprintf(stderr, "%s\n", message);
        return 1;
    }
    return 0;
}
