/*
 * Feeds AudioResampler synthetic sine tones as interleaved 16-bit samples and judges the result by
 * its length, pitch and loudness. One helper makes the tone, a second pushes it through Resample
 * and Flush while gathering the output, and a third measures the pitch of one output channel. The
 * resampler carries cut frames and filter history from call to call, so each case builds its own
 * object. The size getter tells only of the latest call, so it is read before the next one.
 */
#include "engine/AudioResampler.h"

#include "tests/support/ThrownText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A sine tone, the same on every channel, interleaved.
std::vector<int16_t> Tone(double frequency, int rate, int channels, double seconds)
{
    // Rounded because the product may land just under a whole number: 44100 * (2048 / 44100.0)
    // must give 2048 frames, as one test reads exactly 8192 bytes from them.
    const int iFrames = static_cast<int>(std::lround(rate * seconds));
    std::vector<int16_t> samples(static_cast<size_t>(iFrames) * channels);
    for (int i = 0; i < iFrames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(12000 * std::sin(2 * M_PI * frequency * i / rate));
    return samples;
}

// Both vectors count single samples over all channels, not frames; beforeFlush is the leading part
// of all.
struct Resampled {
    std::vector<int16_t> beforeFlush;
    std::vector<int16_t> all;
};

// Feeds the input in chunks of chunkBytes (the last one shorter), then flushes.
Resampled ResampleInChunks(AudioResampler& resampler, const std::vector<int16_t>& input, int chunkBytes)
{
    Resampled out;
    // Stepping in bytes lets a chunk end inside a sample or a frame.
    const auto* pBytes = reinterpret_cast<const uint8_t*>(input.data());
    const int iTotal = static_cast<int>(input.size() * sizeof(int16_t));
    for (int iAt = 0; iAt < iTotal; iAt += chunkBytes) {
        const short* pOut = resampler.Resample(pBytes + iAt, std::min(chunkBytes, iTotal - iAt));
        // The size is in bytes, so half of it is the number of 16-bit samples.
        out.beforeFlush.insert(out.beforeFlush.end(), pOut, pOut + resampler.LastResampleBufferSize() / 2);
    }
    out.all = out.beforeFlush;
    // The flush brings out the tail that the filter still holds, and its size is read the same
    // way.
    const short* pOut = resampler.Flush();
    out.all.insert(out.all.end(), pOut, pOut + resampler.LastResampleBufferSize() / 2);
    return out;
}

// The frequency of a tone on one channel from its zero crossings, leaving out the filter's
// start-up and run-out.
double ToneFrequency(const std::vector<int16_t>& samples, int channels, int channel, int rate)
{
    // 64 frames, expressed in samples, are left out at either end.
    const size_t iSkip = 64 * channels;
    int iCrossings = 0;
    // Each sample is compared with the next one of the same channel. The bound keeps that second
    // sample in range and out of the skipped tail; output shorter than the skips gives no
    // crossings.
    for (size_t i = iSkip + channel; i + channels + iSkip < samples.size(); i += channels)
        if ((samples[i] < 0) != (samples[i + channels] < 0))
            ++iCrossings;
    // A period has two crossings. For 16000 mono samples at 8 kHz the measured span is (16000 -
    // 128) / 8000 = 1.984 s, so 440 Hz shows about 1746 crossings.
    const double dSeconds = (samples.size() - 2.0 * iSkip) / channels / rate;
    return iCrossings / 2.0 / dSeconds;
}

} // namespace

TEST(AudioResampler, AnyChunkingKeepsDurationToneAndSamples)
{
    // 2 s of 440 Hz at 44.1 kHz stereo -> 16000 samples of 8 kHz mono.
    const std::vector<int16_t> input = Tone(440, 44100, 2, 2.0);
    AudioResampler whole(2, 44100, 1, 8000);
    const Resampled reference = ResampleInChunks(whole, input, static_cast<int>(input.size() * 2));
    EXPECT_NEAR(static_cast<double>(reference.all.size()), 16000, 2);
    EXPECT_NEAR(ToneFrequency(reference.all, 1, 0, 8000), 440, 1);

    // A stereo frame is 4 bytes, so 1, 2, 3, 7, 4097 and 8191 cut frames apart, while 8192 and
    // 100000 keep them whole.
    for (int chunkBytes : {1, 2, 3, 7, 4097, 8191, 8192, 100000}) {
        SCOPED_TRACE(chunkBytes);
        AudioResampler resampler(2, 44100, 1, 8000);
        const Resampled out = ResampleInChunks(resampler, input, chunkBytes);
        // Only the filter's delay is held back until the flush.
        EXPECT_GE(out.beforeFlush.size(), 16000u - 20);
        EXPECT_EQ(out.all.size(), reference.all.size());
        EXPECT_NEAR(ToneFrequency(out.all, 1, 0, 8000), 440, 1);
        // Sample frames cut by the chunking are rejoined, not shifted or lost.
        double dMaxDifference = 0;
        // Bounded by the shorter vector, since a failed size check above does not stop the test.
        for (size_t i = 0; i < std::min(out.all.size(), reference.all.size()); ++i)
            dMaxDifference = std::max(dMaxDifference, std::fabs(double(out.all[i]) - reference.all[i]));
        // A slip of a single output sample would show as a difference of up to about 4100 at this
        // pitch and amplitude, far above 2.
        EXPECT_LE(dMaxDifference, 2);
    }
}

TEST(AudioResampler, UpsamplesMonoToStereo)
{
    // 8192 bytes of 8 kHz mono: 4096 samples -> about 22579 stereo samples at 44.1 kHz.
    const std::vector<int16_t> input = Tone(440, 8000, 1, 4096 / 8000.0);
    AudioResampler resampler(1, 8000, 2, 44100);
    const Resampled out = ResampleInChunks(resampler, input, 8192);
    EXPECT_NEAR(out.all.size() / 2.0, 4096 * 44100 / 8000.0, 2);
    // Up to 100 output frames, about 18 input samples, may still be in the filter before the
    // flush.
    EXPECT_GE(out.beforeFlush.size() / 2, 22579u - 100);
    EXPECT_NEAR(ToneFrequency(out.all, 2, 0, 44100), 440, 1);
    // ASSERT stops at the first unequal pair instead of reporting thousands.
    for (size_t i = 0; i < out.all.size(); i += 2)
        ASSERT_EQ(out.all[i], out.all[i + 1]) << i;
}

TEST(AudioResampler, SessionSizedChunkGivesAboutHalf)
{
    // 8192 bytes of 44.1 kHz stereo to 22.05 kHz mono: about 1024 samples, 2048 bytes.
    const std::vector<int16_t> input = Tone(440, 44100, 2, 2048 / 44100.0);
    AudioResampler resampler(2, 44100, 1, 22050);
    // No flush follows, so the lower bound leaves 64 bytes, or 32 samples, for what the filter
    // holds back.
    resampler.Resample(input.data(), 8192);
    EXPECT_GE(resampler.LastResampleBufferSize(), 2048 - 64);
    EXPECT_LE(resampler.LastResampleBufferSize(), 2048 + 4);
}

TEST(AudioResampler, LargeChunksFitTheBuffer)
{
    // The second case grows most: 160000 bytes go in and 1920000 come out of one call, six times
    // the rate and twice the channels.
    const struct {
        int inChannels, inRate, outChannels, outRate;
    } cases[] = {{2, 48000, 1, 8000}, {1, 8000, 2, 48000}, {6, 48000, 2, 44100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outRate);
        const std::vector<int16_t> input = Tone(440, c.inRate, c.inChannels, 10.0);
        AudioResampler resampler(c.inChannels, c.inRate, c.outChannels, c.outRate);
        const Resampled out = ResampleInChunks(resampler, input, static_cast<int>(input.size() * 2));
        EXPECT_NEAR(out.all.size() / double(c.outChannels), 10.0 * c.outRate, 2);
        EXPECT_NEAR(ToneFrequency(out.all, c.outChannels, 0, c.outRate), 440, 0.5);
    }
}

// Counts of no usual layout (many-channel recordings): the resampler knows no place for their
// channels, so each output channel is the mean of them all. A tone on any one channel is heard.
TEST(AudioResampler, ChannelsOfNoLayoutAreAllMixedIn)
{
    // First, middle and last channel: 0, 4 and 8 of 9.
    for (const int iChannels : {9, 10, 12, 13, 20, 63})
        for (const int iOutChannels : {1, 2})
            for (const int iToneOn : {0, iChannels / 2, iChannels - 1}) {
                SCOPED_TRACE(std::to_string(iChannels) + " channels to " + std::to_string(iOutChannels) +
                             ", the tone on channel " + std::to_string(iToneOn));
                std::vector<int16_t> input = Tone(440, 48000, iChannels, 0.5);
                // Silences every channel but the chosen one.
                for (size_t i = 0; i < input.size(); ++i)
                    if (int(i % iChannels) != iToneOn)
                        input[i] = 0;
                AudioResampler resampler(iChannels, 48000, iOutChannels, 8000);
                const Resampled out = ResampleInChunks(resampler, input, static_cast<int>(input.size() * 2));
                EXPECT_NEAR(out.all.size() / double(iOutChannels), 4000, 2);
                for (int c = 0; c < iOutChannels; ++c) {
                    EXPECT_NEAR(ToneFrequency(out.all, iOutChannels, c, 8000), 440, 1);
                    int iPeak = 0;
                    for (size_t i = c; i < out.all.size(); i += iOutChannels)
                        iPeak = std::max(iPeak, std::abs(int(out.all[i])));
                    // With 63 channels the mean leaves a peak near 190, with a tolerance of about
                    // 21; the added 2 covers rounding, which weighs more on such quiet output.
                    EXPECT_NEAR(iPeak, 12000.0 / iChannels, 12000.0 / iChannels / 10 + 2);
                }
            }
}

TEST(AudioResampler, LessThanOneSampleFrameWaitsForTheRest)
{
    AudioResampler resampler(2, 44100, 1, 8000);
    const int16_t frame[2] = {1000, 1000};
    // Three of the frame's four bytes; the next call brings the fourth.
    resampler.Resample(frame, 3);
    EXPECT_EQ(resampler.LastResampleBufferSize(), 0);
    resampler.Resample(reinterpret_cast<const uint8_t*>(frame) + 3, 1);
    // A null pointer is accepted when the length is zero.
    resampler.Resample(nullptr, 0);
    // Even the completed frame is worth only 8000 / 44100, about 0.18, of an output sample.
    EXPECT_EQ(resampler.LastResampleBufferSize(), 0);
}

TEST(AudioResampler, RefusedParametersAndInputThrow)
{
    // Each of these four calls spoils one constructor argument and leaves the others valid.
    EXPECT_EQ(ThrownText([] { AudioResampler(0, 44100, 1, 8000); }), "Can't init resampler.");
    EXPECT_EQ(ThrownText([] { AudioResampler(2, 0, 1, 8000); }), "Can't init resampler.");
    EXPECT_EQ(ThrownText([] { AudioResampler(2, 44100, -1, 8000); }), "Can't init resampler.");
    EXPECT_EQ(ThrownText([] { AudioResampler(2, 44100, 1, 0); }), "Can't init resampler.");
    // Here the constructor succeeds and Resample throws, hence the other message.
    EXPECT_EQ(ThrownText([] { AudioResampler(2, 44100, 1, 8000).Resample(nullptr, 100); }),
              "Can't resample audio data.");
    EXPECT_EQ(ThrownText([] {
                  const int16_t samples[4] = {};
                  AudioResampler(2, 44100, 1, 8000).Resample(samples, -1);
              }),
              "Can't resample audio data.");
}
