#include "pipeline/gui/FrameGrabber.h"

#include "pipeline/gui/BackgroundGrabber.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ShownPicture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

std::vector<unsigned char> Pixels(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    return std::vector<unsigned char>(image.GetData(), image.GetData() + image.GetWidth() * image.GetHeight() * 3);
}

TEST(FrameGrabber, PicturesHaveTheVideosSizeAndContent)
{
    FrameGrabber grabber(FixturePath("quadrants.mp4"));
    const wxBitmap bitmap = grabber.GrabFrame(1.0);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 320);
    EXPECT_EQ(bitmap.GetHeight(), 240);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_GT(image.GetRed(80, 60), 200);
    EXPECT_GT(image.GetGreen(240, 60), 200);
    EXPECT_LT(image.GetRed(240, 60), 60);
    EXPECT_GT(image.GetBlue(80, 180), 200);
    EXPECT_GT(image.GetRed(240, 180) + image.GetGreen(240, 180) + image.GetBlue(240, 180), 700);
}

// The preview is the picture a player shows: upright, in its own shape, in its own colours.
TEST(FrameGrabber, PicturesAreShownAsPlayersShowThem)
{
    for (const char* szName :
         {"quad_rot90.mp4", "quad_rot180.mp4", "quad_rot270.mp4", "anamorphic_mpeg2.mpg", "bt709_colours.mp4",
          "full_range_colours.mkv", "prores_odd_transfer.mov", "hevc_10bit.mp4"}) {
        const tShownPicture shown = ShownPicture(FixturePath(szName), 0.5);
        ASSERT_FALSE(shown.Empty()) << szName;
        FrameGrabber grabber(FixturePath(szName));
        const wxBitmap bitmap = grabber.GrabFrame(0.5);
        ASSERT_TRUE(bitmap.IsOk()) << szName;
        // ffmpeg shows anamorphic pictures in their stored size: only the shape is compared.
        EXPECT_NEAR(
            double(bitmap.GetWidth()) / bitmap.GetHeight(),
            std::strcmp(szName, "anamorphic_mpeg2.mpg") == 0 ? 16.0 / 9.0 : double(shown.iWidth) / shown.iHeight, 0.02)
            << szName;
        tShownPicture grabbed{bitmap.GetWidth(), bitmap.GetHeight(), Pixels(bitmap)};
        for (const double fx : {0.25, 0.75})
            for (const double fy : {0.25, 0.75}) {
                const tColour expected = shown.Mean(shown.Whole().Around(fx, fy, 0.05));
                const tColour got = grabbed.Mean(grabbed.Whole().Around(fx, fy, 0.05));
                EXPECT_LT(ColourDistance(expected, got), 12.0)
                    << szName << " at " << fx << "," << fy << ": " << got << " for " << expected;
            }
    }
}

// Mean per-channel difference of two pictures of one size.
double MeanDifference(const tShownPicture& a, const tShownPicture& b)
{
    double dSum = 0.0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        dSum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return dSum / a.pixels.size();
}

// The preview asks for its own size: the picture of the time, upright, as ffmpeg decodes and
// scales it, and clearly not its neighbour's.
TEST(FrameGrabber, SmallerPicturesAreThoseOfTheTimeScaledDown)
{
    // Times on a picture's own: ffmpeg's -ss takes the first picture not before the time.
    const struct {
        const char* szName;
        std::vector<double> times;
        bool bMoving; // the picture 0.2 s later differs
    } inputs[] = {{"h264_gops.mp4", {1.32, 4.72}, true},
                  {"moving_720p_60s.mp4", {0.5, 31.5}, true},
                  {"quad_rot90.mp4", {0.5}, false},
                  {"hevc_10bit.mp4", {0.5}, false}};
    for (const auto& input : inputs) {
        const std::string path = FixturePath(input.szName);
        FrameGrabber grabber(path);
        for (const double t : input.times) {
            const tShownPicture full = ShownPicture(path, t);
            ASSERT_FALSE(full.Empty()) << input.szName;
            const wxSize size(full.iWidth * 2 / 5, full.iHeight * 2 / 5);
            const std::string scale = "scale=" + std::to_string(size.x) + ":" + std::to_string(size.y) + ":flags=area";
            const tShownPicture expected = ShownPicture(path, t, scale);
            const wxBitmap bitmap = grabber.GrabFrame(t, size);
            ASSERT_TRUE(bitmap.IsOk()) << input.szName << " at " << t;
            ASSERT_EQ(bitmap.GetSize(), size) << input.szName << " at " << t;
            const tShownPicture grabbed{size.x, size.y, Pixels(bitmap)};
            const double dDifference = MeanDifference(grabbed, expected);
            EXPECT_LT(dDifference, 1.0) << input.szName << " at " << t;
            if (input.bMoving) {
                const tShownPicture neighbour = ShownPicture(path, t + 0.2, scale);
                EXPECT_LT(dDifference * 2 + 1.0, MeanDifference(grabbed, neighbour)) << input.szName << " at " << t;
            }
        }
        // Larger than the picture one way: its own size.
        EXPECT_EQ(grabber.GrabFrame(0.5, wxSize(4000, 10)).GetSize(), grabber.GrabFrame(0.5).GetSize()) << input.szName;
    }
}

// PQ and HLG pictures are shown tone-mapped to SDR, as ffmpeg's own tone mapping shows them
// (and as the conversion writes them); judged in the middle of each of their bars.
TEST(FrameGrabber, HdrPicturesAreToneMapped)
{
    const struct {
        const char* szName;
        int iBars;
    } inputs[] = {{"hdr_bars_pq.mp4", 4}, {"hdr_bars_hlg.mov", 4}, {"gst_hdr_hlg.mkv", 7}};
    for (const auto& input : inputs) {
        const tShownPicture shown = ShownPicture(FixturePath(input.szName), 0.5, FFMPEG_TONE_MAP);
        ASSERT_FALSE(shown.Empty()) << input.szName;
        FrameGrabber grabber(FixturePath(input.szName));
        // At its own size and at the preview's, which is tone-mapped after the reduction.
        for (const wxSize size : {wxDefaultSize, wxSize(shown.iWidth / 2, shown.iHeight / 2)}) {
            const wxBitmap bitmap = grabber.GrabFrame(0.5, size);
            ASSERT_TRUE(bitmap.IsOk()) << input.szName;
            const tShownPicture grabbed{bitmap.GetWidth(), bitmap.GetHeight(), Pixels(bitmap)};
            ASSERT_EQ(grabbed.iWidth, size.x > 0 ? size.x : shown.iWidth);
            for (int i = 0; i < input.iBars; ++i) {
                const tRegion bar = grabbed.Whole().Around((i + 0.5) / input.iBars, 1.0 / 3, 1.0 / 32);
                const tRegion shownBar = shown.Whole().Around((i + 0.5) / input.iBars, 1.0 / 3, 1.0 / 32);
                EXPECT_LE(ColourDistance(shown.Mean(shownBar), grabbed.Mean(bar)), 12.0)
                    << input.szName << " bar " << i << " at " << grabbed.iWidth << ": " << grabbed.Mean(bar) << " for "
                    << shown.Mean(shownBar);
            }
        }
    }
}

// A broadcast that turns to PQ for a second and back: each picture is shown by its own
// transfer, whichever was shown before it. The SDR bars are white, dark grey, green and red;
// the PQ ones are those of the PQ fixture, tone-mapped (ffmpeg's own tone mapping keeps the
// state of the first picture it sees, so it cannot judge this file).
TEST(FrameGrabber, PicturesFollowTheTransferWhenItChanges)
{
    const tShownPicture pq = ShownPicture(FixturePath("hdr_bars_pq.mp4"), 0.5, FFMPEG_TONE_MAP);
    ASSERT_FALSE(pq.Empty());
    const tColour sdr[] = {{255, 255, 255}, {60, 60, 60}, {40, 210, 40}, {210, 40, 40}};
    FrameGrabber grabber(FixturePath("sdr_pq_sdr.ts"));
    for (const double t : {1.5, 0.5, 2.5, 1.5}) {
        const bool bPq = t > 1.0 && t < 2.0;
        const wxBitmap bitmap = grabber.GrabFrame(t);
        ASSERT_TRUE(bitmap.IsOk()) << t;
        const tShownPicture grabbed{bitmap.GetWidth(), bitmap.GetHeight(), Pixels(bitmap)};
        for (int i = 0; i < 4; ++i) {
            const tRegion bar = grabbed.Whole().Around((i + 0.5) / 4, 0.5, 1.0 / 32);
            const tColour want = bPq ? pq.Mean(bar) : sdr[i];
            EXPECT_LE(ColourDistance(want, grabbed.Mean(bar)), 12.0)
                << "bar " << i << " at " << t << ": " << grabbed.Mean(bar) << " for " << want;
        }
    }
}

// Interlaced pictures whose fields differ (red and blue) are shown as the field shown first,
// as ffmpeg shows it on its own and as the conversion makes it; whole, they would be purple.
TEST(FrameGrabber, InterlacedPicturesShowTheFieldShownFirst)
{
    for (const char* szName : {"fields_h264.ts", "fields_mpeg2_bff.mpg"}) {
        const std::string path = FixturePath(szName);
        const tShownPicture first = ShownPicture(path, 0.5, FirstFieldFilter(path));
        ASSERT_FALSE(first.Empty()) << szName;
        const tColour want = first.Mean(first.Whole().Around(0.5, 0.5, 0.2));
        FrameGrabber grabber(path);
        for (const wxSize& size : {wxSize(), wxSize(176, 144)}) {
            const wxBitmap bitmap = grabber.GrabFrame(0.5, size);
            ASSERT_TRUE(bitmap.IsOk()) << szName;
            const tShownPicture grabbed{bitmap.GetWidth(), bitmap.GetHeight(), Pixels(bitmap)};
            const tColour got = grabbed.Mean(grabbed.Whole().Around(0.5, 0.5, 0.2));
            EXPECT_LE(ColourDistance(got, want), 12)
                << szName << " at " << bitmap.GetWidth() << "x" << bitmap.GetHeight() << ": " << got << " for " << want;
        }
    }
}

TEST(FrameGrabber, EqualTimesGiveEqualPicturesInAnyOrder)
{
    FrameGrabber grabber(FixturePath("h264_aac_25.mp4"));
    const wxBitmap first = grabber.GrabFrame(1.0);
    const wxBitmap again = grabber.GrabFrame(1.0);
    const wxBitmap later = grabber.GrabFrame(4.0);
    const wxBitmap earlier = grabber.GrabFrame(1.0);
    ASSERT_TRUE(first.IsOk() && again.IsOk() && later.IsOk() && earlier.IsOk());
    EXPECT_EQ(Pixels(first), Pixels(again));
    EXPECT_NE(Pixels(first), Pixels(later));
    EXPECT_EQ(Pixels(first), Pixels(earlier));
    EXPECT_TRUE(grabber.GrabFrame(0.0).IsOk());
}

// Moving on within a key-frame interval decodes on from the last picture: it must end on the
// picture a fresh grab finds, on a picture's time, between two, on the same time again; also
// just before an open GOP's key frame, where the key frame is decoded but not yet shown.
TEST(FrameGrabber, LaterTimesGiveThePicturesOfAFreshGrab)
{
    const std::vector<double> times = {0.3,  0.5,  0.52, 0.52, 0.85, 0.9,  1.0, 1.9,
                                       1.95, 2.96, 3.0,  3.5,  3.2,  5.99, 8.0, 8.9};
    for (const char* szName : {"h264_gops.mp4", "gst_h264_aac.mp4", "gst_h264_vorbis.mkv", "vfr_phone.mkv",
                               "hevc_open_gops.mp4", "gst_hevc_open_gops.mp4"}) {
        FrameGrabber moving(FixturePath(szName));
        for (const double t : times) {
            const wxBitmap moved = moving.GrabFrame(t);
            const wxBitmap fresh = FrameGrabber(FixturePath(szName)).GrabFrame(t);
            ASSERT_EQ(fresh.IsOk(), moved.IsOk()) << szName << " at " << t;
            if (fresh.IsOk()) {
                EXPECT_EQ(Pixels(fresh), Pixels(moved)) << szName << " at " << t;
            }
        }
    }
}

// Requests made faster than pictures come: the ones still waiting give way to the latest,
// whose picture comes last and is that of a plain grab. The same when the grabber opens the
// file on its own thread.
TEST(BackgroundGrabber, OnlyTheLatestWaitingRequestIsGrabbed)
{
    const std::string path = FixturePath("h264_gops.mp4");
    const wxBitmap expected = FrameGrabber(path).GrabFrame(8.0);
    ASSERT_TRUE(expected.IsOk());
    for (const bool bOpensFile : {false, true}) {
        wxEvtHandler sink;
        std::vector<std::pair<int, wxImage>> results;
        sink.Bind(EVT_PICTURE_GRABBED, [&results](wxThreadEvent& event) {
            results.emplace_back(event.GetInt(), event.GetPayload<wxImage>());
        });
        int iLast = 0;
        {
            BackgroundGrabber grabber = bOpensFile ? BackgroundGrabber(wxString(path), &sink)
                                                   : BackgroundGrabber(std::make_unique<FrameGrabber>(path), &sink);
            for (int i = 1; i <= 40; ++i)
                iLast = grabber.Request(0.2 * i);
            for (int i = 0; i < 500 && (results.empty() || results.back().first != iLast); ++i) {
                wxTheApp->ProcessPendingEvents();
                wxMilliSleep(10);
            }
        }
        ASSERT_FALSE(results.empty()) << bOpensFile;
        EXPECT_EQ(iLast, results.back().first) << bOpensFile;
        EXPECT_LT(results.size(), 40u) << bOpensFile;
        for (size_t i = 1; i < results.size(); ++i)
            EXPECT_LT(results[i - 1].first, results[i].first) << bOpensFile;
        ASSERT_TRUE(results.back().second.IsOk()) << bOpensFile;
        EXPECT_EQ(Pixels(expected), Pixels(wxBitmap(results.back().second))) << bOpensFile;
    }
}

// Playlists the library's seek gets wrong: HLS of fragmented MP4, in which it finds nothing (also
// where the playlist tells its segments' durations unevenly, from a master playlist, and in HEVC
// whose segments' first pictures the muxer times early); HLS of two pieces each on a clock of
// its own from 0, where it finds the piece after the break by the playlist but its pictures tell
// the other clock; GStreamer's DASH, whose manifest counts from 0 where its segments' clock stands
// at an hour. Each grab, back or forth, across the break too, shows the picture at its time
// (picture N is grey 16 + 2N, 25 fps).
TEST(FrameGrabber, PicturesOfPlaylistsThatASeekGetsWrong)
{
    for (const char* szName : {"clock_hls_fmp4.m3u8", "clock_hls_fmp4_told_unevenly.m3u8", "clock_hls_fmp4_master.m3u8",
                               "clock_hls_hevc.m3u8", "clock_hls_joined.m3u8", "gst_dash/clock.mpd"}) {
        FrameGrabber grabber(FixturePath(szName));
        for (const double t : {2.5, 0.5, 3.3, 1.0, 1.3, 1.99, 2.02, 3.0}) {
            const wxBitmap bitmap = grabber.GrabFrame(t);
            ASSERT_TRUE(bitmap.IsOk()) << szName << " at " << t;
            const wxImage image = bitmap.ConvertToImage();
            const int iShown = static_cast<int>(std::floor(t * 25.0 + 1e-6));
            // Limited-range grey 16 + 2N as RGB; within a picture either way.
            EXPECT_NEAR(image.GetRed(image.GetWidth() / 2, image.GetHeight() / 2), 255.0 / 219.0 * 2 * iShown, 4.0)
                << szName << " at " << t;
        }
    }
}

TEST(FrameGrabber, NonZeroStartTimeCountsFromTheStartOfTheMedia)
{
    FrameGrabber grabber(FixturePath("mpeg2_mp2.ts"));
    EXPECT_TRUE(grabber.GrabFrame(0.0).IsOk());
    EXPECT_TRUE(grabber.GrabFrame(4.0).IsOk());
}

TEST(FrameGrabber, InvalidPastTheEndAndForUnopenableFiles)
{
    FrameGrabber grabber(FixturePath("h264_aac_25.mp4"));
    EXPECT_FALSE(grabber.GrabFrame(60.0).IsOk());
    EXPECT_TRUE(grabber.GrabFrame(2.0).IsOk()); // still usable afterwards
    // The last picture (5.96 s) is on screen to the end of the media, and the last of a slide
    // show for its whole two seconds.
    EXPECT_TRUE(grabber.GrabFrame(5.99).IsOk());
    EXPECT_FALSE(grabber.GrabFrame(6.1).IsOk());
    FrameGrabber slides(FixturePath("slideshow.mp4"));
    EXPECT_TRUE(slides.GrabFrame(9.5).IsOk());
    // So is the last picture a Theora encoder kept (2.33 s), over the dropped ones to the end (4 s).
    FrameGrabber dropped(FixturePath("theora_dropped_gst.ogv"));
    EXPECT_TRUE(dropped.GrabFrame(3.9).IsOk());
    EXPECT_FALSE(dropped.GrabFrame(4.1).IsOk());

    for (const char* szName : {"not_media.mp4", "empty.mp4", "audio_only.m4a", "no_such_file.mp4"}) {
        FrameGrabber broken(FixturePath(szName));
        EXPECT_FALSE(broken.GrabFrame(0.0).IsOk()) << szName;
        EXPECT_FALSE(broken.GrabFrame(1.0).IsOk()) << szName;
    }
}

TEST(FrameGrabber, NonAsciiFileName)
{
    const std::filesystem::path copy =
        std::filesystem::u8path(TempOutputDir() + "/Vid\xC3\xA9o \xD0\xBA\xD0\xBB\xD0\xB8\xD0\xBF \xE6\x98\xA0.mp4");
    std::filesystem::copy_file(FixturePath("h264_aac_25.mp4"), copy, std::filesystem::copy_options::overwrite_existing);
    FrameGrabber grabber(wxString::FromUTF8(copy.u8string()));
    EXPECT_TRUE(grabber.GrabFrame(1.0).IsOk());
}

} // namespace
