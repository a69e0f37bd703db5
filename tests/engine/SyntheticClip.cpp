/*
 * Feeds an OutputStream with a moving gradient and a sine tone in place of decoded media.
 * WriteClip builds the whole tone up front, then repaints one reused frame for each picture and
 * hands over blocks of the tone in between, so both streams advance together. The counts it
 * returns are also its loop state.
 */
#include "tests/engine/SyntheticClip.h"

#include <algorithm>
#include <cmath>
#include <memory>

void PaintPicture(AVFrame* frame, int iIndex)
{
    // The cast keeps the low eight bits, so the ramp wraps: a sum of 260 is stored as 4.
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(x + y + 3 * iIndex);
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < frame->height / 2; ++y)
            for (int x = 0; x < frame->width / 2; ++x)
                frame->data[plane][y * frame->linesize[plane] + x] =
                    static_cast<uint8_t>(plane == 1 ? 128 + x - iIndex : 128 + y + iIndex);
}

std::vector<int16_t> MakeTone(int iSampleRate, int iChannels, double dSeconds)
{
    const int iSamples = static_cast<int>(iSampleRate * dSeconds);
    std::vector<int16_t> samples(static_cast<size_t>(iSamples) * iChannels);
    for (int i = 0; i < iSamples; ++i)
        for (int c = 0; c < iChannels; ++c)
            samples[static_cast<size_t>(i) * iChannels + c] =
                static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / iSampleRate));
    return samples;
}

tWrittenClip WriteClip(OutputStream& output, const tCodecParams& params, int iWidth, int iHeight, int iFps,
                       double dSeconds)
{
    tWrittenClip clip;
    FramePtr picture = CreateFrame(iWidth, iHeight, AV_PIX_FMT_YUV420P);
    const int iPictures = static_cast<int>(iFps * dSeconds);
    const int iRate = params.iAudioSampleRate;
    const int iChannels = params.iAudioChannels;
    const std::vector<int16_t> tone =
        params.bAudioEnabled ? MakeTone(iRate, iChannels, dSeconds) : std::vector<int16_t>();
    const long long llToneBytes = static_cast<long long>(tone.size()) * 2;
    const long long llBytesPerSecond = 2LL * iRate * iChannels;
    const uint8_t* pTone = reinterpret_cast<const uint8_t*>(tone.data());

    while (clip.iPictures < iPictures || clip.llAudioBytes < llToneBytes) {
        // Compares the two clocks by cross-multiplying instead of dividing. At 8000 Hz mono and 15
        // fps, 0 <= 0 sends audio first; after 8192 bytes, 122880 is compared with 16000 a
        // picture, so eight pictures follow before the next block. Once the pictures are done, the
        // remaining tone goes out regardless.
        const bool bAudioBehind = clip.llAudioBytes < llToneBytes &&
            (clip.iPictures >= iPictures || clip.llAudioBytes * iFps <= clip.iPictures * llBytesPerSecond);
        if (bAudioBehind) {
            const int iBlock = static_cast<int>(std::min<long long>(8192, llToneBytes - clip.llAudioBytes));
            output.WriteNextAudioFrame(pTone + clip.llAudioBytes, iBlock);
            clip.llAudioBytes += iBlock;
        } else {
            PaintPicture(picture.get(), clip.iPictures);
            output.WriteNextVideoFrame(picture.get());
            ++clip.iPictures;
        }
    }
    return clip;
}
