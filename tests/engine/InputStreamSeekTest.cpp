#include "engine/InputStream.h"

#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"
#include "tests/support/StreamOracle.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/md5.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Time of the next picture the input hands out; -1 when none comes.
double NextPictureTime(InputStream& input)
{
    while (!input.DecodeNextVideoFrame())
        if (input.IsVideoEnded())
            return -1.0;
    return input.GetVideoPosition();
}

// MD5 of a picture's planes packed without padding, as ffmpeg's framemd5 muxer sums them.
std::string PictureMd5(const AVFrame& frame)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    std::vector<uint8_t> packed(av_image_get_buffer_size(format, frame.width, frame.height, 1));
    av_image_copy_to_buffer(packed.data(), static_cast<int>(packed.size()), frame.data, frame.linesize, format,
                            frame.width, frame.height, 1);
    uint8_t digest[16];
    av_md5_sum(digest, packed.data(), static_cast<int>(packed.size()));
    std::string hex;
    char byte[3];
    for (uint8_t b : digest) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        hex += byte;
    }
    return hex;
}

// ffmpeg's checksum of every picture of the first video stream, in presentation order.
std::vector<std::string> FfmpegPictureMd5s(const std::string& path)
{
    const CommandResult result = RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:v:0",
                                             "-fps_mode", "passthrough", "-f", "framemd5", "-"});
    std::vector<std::string> sums;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            sums.push_back(line.substr(line.find_last_of(", ") + 1));
    return sums;
}

// What an accurate seek to `time` hands out next: the picture on screen then, the last one not
// after `time` (the first one before the first picture).
double ExpectedOnScreen(std::vector<double> times, double time)
{
    std::sort(times.begin(), times.end());
    const auto after = std::upper_bound(times.begin(), times.end(), time + 1e-6);
    return after == times.begin() ? times.front() : *(after - 1);
}
} // namespace

TEST(InputStreamSeek, AccurateSeekHandsOutThePictureOnScreenAtTheTime)
{
    for (const char* szName : {"h264_aac_25.mp4", "h264_aac_2997.mp4", "h264_vorbis.mkv", "flv1_mp3.flv",
                               "vfr_phone.mkv", "h263_amr.3gp", "mpeg2_mp2.ts"}) {
        const std::string path = FixturePath(szName);
        const std::vector<double> times = FrameTimes(path, LastStreamIndex(path, "video"));
        ASSERT_FALSE(times.empty()) << szName;
        InputStream input(path.c_str(), true, false);
        // On picture times (exactly, as the file stores them), between them, backwards, the start.
        for (double t : {times[times.size() / 2] - input.GetStartTime(), 2.0, 3.3, 1.02, 4.0, 0.0, 2.0}) {
            t += input.GetStartTime();
            ASSERT_TRUE(input.SeekAccurate(t)) << szName << " " << t;
            EXPECT_NEAR(ExpectedOnScreen(times, t), NextPictureTime(input), 1e-3) << szName << " at " << t;
        }
    }
}

TEST(InputStreamSeek, AccurateSeekHandsOutThePicturesADecoderFromTheStartGives)
{
    // B-frames that are and are not references, one long or several key-frame intervals; H.264
    // and HEVC from the ffmpeg CLI and GStreamer, a variable frame rate.
    // Right after a key frame, just before and on one, far into an interval, past the end.
    const std::vector<double> targets = {0.3, 2.96, 3.0, 5.5, 8.2, 4.1, 50.0};
    // Within a second: just after pictures no other refers to, between them, on a reference.
    const std::vector<double> shortTargets = {0.3, 0.5, 0.77, 0.12, 0.6, 0.96};
    // Open GOPs with a key frame a second: in the 0.2 s before a key frame is shown, it is
    // already decoded, after or before the pictures shown then.
    const std::vector<double> openGopTargets = {0.85, 1.9, 0.3, 1.0, 2.96, 1.95, 0.9};
    // A playlist read from the segment a time is in: just after a segment's start by the
    // playlist, before its first picture is shown.
    const std::vector<double> segmentTargets = {2.005, 1.01, 3.01, 0.5, 2.5};
    const struct {
        const char* szName;
        const std::vector<double>& targets;
        size_t iTargets; // how many of the targets the file can be positioned at
    } files[] = {{"h264_aac_25.mp4", targets, targets.size()},
                 {"h264_gops.mp4", targets, targets.size()},
                 {"mpeg2_mp2.ts", targets, 3},
                 {"vfr_phone.mkv", targets, 3},
                 {"gst_h264_aac.mp4", targets, 3},
                 {"hevc_10bit.mp4", shortTargets, shortTargets.size()},
                 {"gst_hdr_hlg.mkv", shortTargets, shortTargets.size()},
                 {"hevc_open_gops.mp4", openGopTargets, openGopTargets.size()},
                 {"gst_hevc_open_gops.mp4", openGopTargets, openGopTargets.size()},
                 // Each segment's first picture timed early by the muxer, which only the pictures
                 // before it put right.
                 {"clock_hls_hevc.m3u8", segmentTargets, segmentTargets.size()},
                 // MPEG-TS has no index: a seek may land between key frames, a second or more
                 // after one.
                 {"hevc_sublayers.ts", shortTargets, shortTargets.size()},
                 {"h264_gops.ts", targets, targets.size()},
                 {"gst_h264_gops.ts", targets, targets.size()},
                 // GStreamer's of a Matroska stream with B-frames: its one key frame carries
                 // no decoding time, and a seek by time lands after it.
                 {"clock_gst_uneven.ts", shortTargets, shortTargets.size()},
                 // Motion JPEG: the pictures between where a seek lands and the time are left out.
                 {"clock_mjpeg_uneven.mkv", shortTargets, shortTargets.size()}};
    for (const auto& file : files) {
        const char* szName = file.szName;
        const std::string path = FixturePath(szName);
        const std::vector<double> times = FrameTimes(path, LastStreamIndex(path, "video"));
        const std::vector<std::string> sums = FfmpegPictureMd5s(path);
        ASSERT_EQ(times.size(), sums.size()) << szName;
        InputStream input(path.c_str(), true, false);
        for (size_t i = 0; i < file.iTargets; ++i) {
            const double t = file.targets[i] + input.GetStartTime();
            ASSERT_TRUE(input.SeekAccurate(t)) << szName << " " << t;
            FramePtr frame;
            while (!frame && !input.IsVideoEnded())
                frame = input.DecodeNextVideoFrame();
            ASSERT_TRUE(frame) << szName << " at " << t;
            const double dShown = input.GetVideoPosition();
            EXPECT_NEAR(ExpectedOnScreen(times, t), dShown, 1e-3) << szName << " at " << t;
            const auto match = std::find_if(times.begin(), times.end(),
                                            [dShown](double dTime) { return std::fabs(dTime - dShown) < 1e-3; });
            ASSERT_NE(times.end(), match) << szName << " at " << t;
            EXPECT_EQ(sums[match - times.begin()], PictureMd5(*frame)) << szName << " at " << t << " shows " << dShown;
        }
    }
}

TEST(InputStreamStart, ARecordingBegunBetweenKeyFramesStartsWithTheNextKeyFrame)
{
    // HEVC cut out of an MPEG-TS in the middle of a key-frame interval (from the ffmpeg CLI and
    // from GStreamer): the pictures before the first key frame refer to pictures the file no
    // longer holds. What is handed out is the uncut stream's own pictures, one after another.
    for (const char* szName : {"hevc_open_gops", "gst_hevc_open_gops"}) {
        const std::vector<std::string> sums = FfmpegPictureMd5s(FixturePath(std::string(szName) + ".mp4"));
        InputStream input(FixturePath(std::string(szName) + "_cut.ts").c_str(), true, false);
        std::vector<std::string> handedOut;
        while (!input.IsVideoEnded())
            if (const FramePtr frame = input.DecodeNextVideoFrame())
                handedOut.push_back(PictureMd5(*frame));
        ASSERT_GE(handedOut.size(), 30u) << szName;
        const auto first = std::find(sums.begin(), sums.end(), handedOut.front());
        ASSERT_NE(sums.end(), first) << szName << ": the first picture is none of the stream's";
        // Past a second in: the key frame after the cut.
        EXPECT_GE(first - sums.begin(), 30) << szName;
        ASSERT_LE(handedOut.size(), static_cast<size_t>(sums.end() - first)) << szName;
        EXPECT_TRUE(std::equal(handedOut.begin(), handedOut.end(), first)) << szName;
    }
}

TEST(InputStreamSeek, SeekingPastTheEndKeepsTheLastPicture)
{
    // HLS refuses times past the length it counts from its first packet.
    for (const char* szName : {"h264_aac_25.mp4", "hls.m3u8"}) {
        const std::string path = FixturePath(szName);
        std::vector<double> times = FrameTimes(path, 0);
        ASSERT_FALSE(times.empty()) << szName;
        const double dLast = *std::max_element(times.begin(), times.end());
        InputStream input(path.c_str(), true, false);
        for (const double t : {dLast + 0.02, 100.0 + input.GetStartTime()}) {
            ASSERT_TRUE(input.SeekAccurate(t)) << szName << " at " << t;
            EXPECT_TRUE(input.IsAllDataReaded()) << szName << " at " << t;
            EXPECT_FALSE(input.IsVideoEnded()) << szName << " at " << t;
            EXPECT_NEAR(dLast, NextPictureTime(input), 1e-3) << szName << " at " << t;
            EXPECT_EQ(-1.0, NextPictureTime(input)) << szName << " at " << t;
            EXPECT_TRUE(input.IsVideoEnded()) << szName << " at " << t;
        }
        // And the input can be positioned again afterwards.
        const double dAgain = 1.0 + input.GetStartTime();
        ASSERT_TRUE(input.SeekAccurate(dAgain)) << szName;
        EXPECT_NEAR(ExpectedOnScreen(times, dAgain), NextPictureTime(input), 1e-3) << szName;
    }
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

TEST(InputStreamSeek, SynchronisedSeekPutsBothInputsAtTheTime)
{
    // Decoders whose output after a seek is ffmpeg's to the last bits; Vorbis and AMR are
    // checked for the picture only (their frames' timestamps and state differ from a run
    // from the start by a few milliseconds).
    const struct {
        const char* szName;
        bool bSamplesExact;
    } files[] = {
        {"h264_aac_25.mp4", true}, {"mpeg2_mp2.ts", true}, {"h264_vorbis.mkv", false}, {"h263_amr.3gp", false}};
    for (const auto& file : files) {
        const char* szName = file.szName;
        const std::string path = FixturePath(szName);
        const int iAudio = LastStreamIndex(path, "audio");
        const nlohmann::json stream = ProbeFile(path)["streams"][iAudio];
        const double dAudioStart = std::atof(stream["start_time"].get<std::string>().c_str());
        const int iRate = std::atoi(stream["sample_rate"].get<std::string>().c_str());
        const int iChannels = stream["channels"].get<int>();
        // ffmpeg's decode of the whole stream from its first sample.
        const std::string pcm = RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map",
                                            "0:" + std::to_string(iAudio), "-f", "s16le", "-"})
                                    .output;
        const std::vector<double> times = FrameTimes(path, LastStreamIndex(path, "video"));
        InputStream video(path.c_str(), true, false);
        InputStream audio(path.c_str(), false, true);
        for (double t : {1.5, 3.0, 0.7}) {
            const double dTarget = t + video.GetStartTime();
            ASSERT_TRUE(InputStream::SeekStreamsSync(video, audio, dTarget)) << szName;
            EXPECT_NEAR(ExpectedOnScreen(times, dTarget), NextPictureTime(video), 1e-3) << szName << " at " << t;
            // The position is the time of the last packet decoded; a 3GP packet holds many AMR frames.
            EXPECT_NEAR(dTarget, audio.GetAudioPosition(), 0.5) << szName << " at " << t;
            if (!file.bSamplesExact)
                continue;
            // The sound handed out next is the sound at the time, to the sample.
            std::vector<int16_t> samples(static_cast<size_t>(iChannels) * 512);
            audio.DecodeNextAudioFrame(samples.data(), static_cast<int>(samples.size() * 2));
            const size_t iFirst = static_cast<size_t>(std::llround((dTarget - dAudioStart) * iRate)) * iChannels;
            ASSERT_LE((iFirst + samples.size()) * 2, pcm.size()) << szName;
            const int16_t* pExpected = reinterpret_cast<const int16_t*>(pcm.data()) + iFirst;
            int iWorst = 0;
            for (size_t i = 0; i < samples.size(); ++i)
                iWorst = std::max(iWorst, std::abs(samples[i] - pExpected[i]));
            EXPECT_LE(iWorst, 64) << szName << " at " << t;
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

// An output that takes the picture on screen at its own frame times gets, with the pictures
// it never shows left out, at each of those times the picture a full decode puts there.
TEST(InputStreamUnshown, EachTakenTimeGetsThePictureOfAFullDecode)
{
    // B-frames that are and are not references (ffmpeg's and GStreamer's muxers), a variable rate.
    const struct {
        double dFirst; // seconds after the start of the media
        double dStep;
    } samplings[] = {{0.0, 1.0 / 15}, {1.3, 1.0 / 10}, {0.5, 1.0 / 7}, {0.0, 1.0 / 24}};
    for (const char* szName :
         {"h264_gops.mp4", "gst_h264_vorbis.mkv", "gst_h264_aac.mp4", "vfr_phone.mkv", "h264_aac_2997.mp4"}) {
        const std::string path = FixturePath(szName);
        const std::vector<double> times = FrameTimes(path, LastStreamIndex(path, "video"));
        const std::vector<std::string> sums = FfmpegPictureMd5s(path);
        ASSERT_EQ(times.size(), sums.size()) << szName;
        const auto fullDecodeAt = [&](double dTime) {
            const auto after = std::upper_bound(times.begin(), times.end(), dTime + 1e-6);
            return sums[after == times.begin() ? 0 : after - times.begin() - 1];
        };
        for (const auto& sampling : samplings) {
            InputStream input(path.c_str(), true, false);
            const double dFirst = input.GetStartTime() + sampling.dFirst;
            input.ShowOnlyAt(dFirst, sampling.dStep);
            if (sampling.dFirst > 0.0) {
                ASSERT_TRUE(input.SeekAccurate(dFirst)) << szName;
            }
            std::vector<std::pair<double, std::string>> handedOut;
            while (!input.IsVideoEnded())
                if (const FramePtr frame = input.DecodeNextVideoFrame())
                    handedOut.emplace_back(input.GetVideoPosition(), PictureMd5(*frame));
            ASSERT_FALSE(handedOut.empty()) << szName;
            size_t iShown = 0;
            for (double t = dFirst; t < times.back(); t += sampling.dStep) {
                while (iShown + 1 < handedOut.size() && handedOut[iShown + 1].first <= t + 1e-6)
                    ++iShown;
                ASSERT_EQ(fullDecodeAt(t), handedOut[iShown].second)
                    << szName << " taken from " << dFirst << " every " << sampling.dStep << " s, at " << t;
            }
            // At 15 pictures a second out of 25 or 30, some of the pictures nothing refers to go.
            if (sampling.dStep == 1.0 / 15 && std::string(szName) != "vfr_phone.mkv") {
                EXPECT_LT(handedOut.size(), times.size()) << szName;
            }
        }
    }
}
