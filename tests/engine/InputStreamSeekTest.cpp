#include "InputStream.h"

#include "Fixtures.h"
#include "Oracle.h"
#include "StreamOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {
// Time of the next picture the input hands out; -1 when none comes.
double NextPictureTime(InputStream& input)
{
    AVFrame* pFrame = nullptr;
    while (!(pFrame = input.DecodeNextVideoFrame()))
        if (input.IsVideoEnded())
            return -1.0;
    av_free(pFrame);
    return input.GetVideoPosition();
}

// What an accurate seek to `time` hands out next: the picture after the first one at or after `time`.
double ExpectedAfterSeek(std::vector<double> times, double time)
{
    std::sort(times.begin(), times.end());
    const auto first = std::lower_bound(times.begin(), times.end(), time - 1e-6);
    if (first == times.end() || first + 1 == times.end())
        return times.back();
    return *(first + 1);
}
} // namespace

TEST(InputStreamSeek, AccurateSeekHandsOutThePictureAfterTheTime)
{
    for (const char* szName : {"h264_aac_25.mp4", "h264_aac_2997.mp4", "h264_vorbis.mkv", "flv1_mp3.flv",
                               "vfr_phone.mkv", "h263_amr.3gp", "mpeg2_mp2.ts"}) {
        const std::string path = FixturePath(szName);
        const std::vector<double> times = FrameTimes(path, LastStreamIndex(path, "video"));
        ASSERT_FALSE(times.empty()) << szName;
        InputStream input(path.c_str(), true, false);
        // On picture times, between them, backwards, and the start.
        for (double t : {2.0, 3.3, 1.02, 4.0, 0.0, 2.0}) {
            t += input.GetStartTime();
            ASSERT_TRUE(input.SeekAccurate(t)) << szName << " " << t;
            EXPECT_NEAR(ExpectedAfterSeek(times, t), NextPictureTime(input), 1e-3) << szName << " at " << t;
        }
    }
}

TEST(InputStreamSeek, SeekingPastTheEndKeepsTheLastPicture)
{
    const std::string path = FixturePath("h264_aac_25.mp4");
    std::vector<double> times = FrameTimes(path, 0);
    InputStream input(path.c_str(), true, false);
    ASSERT_TRUE(input.SeekAccurate(100.0));
    EXPECT_TRUE(input.IsAllDataReaded());
    EXPECT_FALSE(input.IsVideoEnded());
    EXPECT_NEAR(*std::max_element(times.begin(), times.end()), NextPictureTime(input), 1e-3);
    EXPECT_EQ(-1.0, NextPictureTime(input));
    EXPECT_TRUE(input.IsVideoEnded());
    // And the input can be positioned again afterwards.
    ASSERT_TRUE(input.SeekAccurate(1.0));
    EXPECT_NEAR(1.04, NextPictureTime(input), 1e-3);
}

TEST(InputStreamSeek, CoarseSeekOfAVideoOnlyInputMovesOnlyTheVideo)
{
    InputStream input(FixturePath("h264_aac_25.mp4").c_str(), true, false);
    ASSERT_TRUE(input.Seek(3.0, false, false));
    EXPECT_EQ(3.0, input.GetVideoPosition());
    EXPECT_EQ(0.0, input.GetAudioPosition());
    EXPECT_FALSE(input.IsAllDataReaded());
    // Decoding resumes at the key frame at or before the time.
    const double dFirst = NextPictureTime(input);
    EXPECT_LE(dFirst, 3.0);
    EXPECT_GT(dFirst, 3.0 - 10.0);
}

TEST(InputStreamSeek, SynchronisedSeekLinesBothInputsUp)
{
    for (const char* szName : {"h264_aac_25.mp4", "h264_vorbis.mkv", "h263_amr.3gp", "mpeg2_mp2.ts"}) {
        const std::string path = FixturePath(szName);
        const nlohmann::json probe = ProbeFile(path);
        const int iAudio = LastStreamIndex(path, "audio");
        InputStream video(path.c_str(), true, false);
        InputStream audio(path.c_str(), false, true);
        // The longest audio packet of the file bounds the gap.
        const CommandResult durations = RunCommand({"ffprobe", "-v", "error", "-select_streams",
                                                    std::to_string(iAudio), "-show_entries",
                                                    "packet=duration_time", "-of", "csv=p=0", path});
        double dPacket = 0.0;
        for (size_t i = 0; i < durations.output.size();) {
            dPacket = std::max(dPacket, std::atof(durations.output.c_str() + i));
            i = durations.output.find('\n', i);
            if (i == std::string::npos)
                break;
            ++i;
        }
        ASSERT_GT(dPacket, 0.0) << szName;
        for (double t : {1.5, 3.0, 0.7}) {
            const double dTarget = t + video.GetStartTime();
            ASSERT_TRUE(InputStream::SeekStreamsSync(video, audio, dTarget)) << szName;
            EXPECT_NEAR(video.GetPosition(), audio.GetPosition(), dPacket + 1e-6) << szName << " at " << t;
            EXPECT_NEAR(dTarget, video.GetPosition(), 0.5) << szName << " at " << t;
        }
    }
}

TEST(InputStreamSeek, AudioSeekKeepsTheChannelsInPlace)
{
    // Six channels, the first one silent: discarding must go by whole sample frames.
    InputStream audio(FixturePath("pcm_6ch_big_packets.mkv").c_str(), false, true);
    for (double t : {1.3, 2.7, 0.1}) {
        ASSERT_TRUE(audio.SeekAccurate(t));
        EXPECT_GE(audio.GetAudioPosition(), t - 1.0);
        std::vector<int16_t> samples(6 * 4800);
        audio.DecodeNextAudioFrame(samples.data(), static_cast<int>(samples.size() * 2));
        bool bFirstSilent = true;
        bool bOthersSound = false;
        for (size_t i = 0; i < samples.size(); i += 6) {
            bFirstSilent = bFirstSilent && samples[i] == 0;
            bOthersSound = bOthersSound || samples[i + 1] != 0;
        }
        EXPECT_TRUE(bFirstSilent) << "at " << t;
        EXPECT_TRUE(bOthersSound) << "at " << t;
    }
}

TEST(InputStreamSeek, RepeatedSeekGivesTheSameState)
{
    const std::string path = FixturePath("h264_aac_25.mp4");
    InputStream video(path.c_str(), true, false);
    InputStream audio(path.c_str(), false, true);
    std::vector<int16_t> first(4096), second(4096);
    ASSERT_TRUE(video.SeekAccurate(2.5));
    const double dPicture = NextPictureTime(video);
    ASSERT_TRUE(audio.SeekAccurate(2.5));
    const double dAudio = audio.GetAudioPosition();
    audio.DecodeNextAudioFrame(first.data(), 8192);

    ASSERT_TRUE(video.SeekAccurate(2.5));
    EXPECT_EQ(dPicture, NextPictureTime(video));
    ASSERT_TRUE(audio.SeekAccurate(2.5));
    EXPECT_EQ(dAudio, audio.GetAudioPosition());
    audio.DecodeNextAudioFrame(second.data(), 8192);
    // The AAC decoder's noise generator is not reset by a seek: equal up to its last bit.
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_NEAR(first[i], second[i], 2) << i;
}

TEST(InputStreamSeek, RefusedTimesReportFalse)
{
    InputStream input(FixturePath("h264_aac_25.mp4").c_str(), false, false);
    EXPECT_FALSE(input.Seek(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(input.SeekAccurate(1e300));
    EXPECT_TRUE(input.SeekAccurate(1.0));
}
