#include "FrameGrabber.h"

#include "Fixtures.h"
#include "ShownPicture.h"

#include <gtest/gtest.h>

#include <wx/image.h>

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
    for (const char* szName : {"quad_rot90.mp4", "quad_rot180.mp4", "quad_rot270.mp4", "anamorphic_mpeg2.mpg",
                               "bt709_colours.mp4", "full_range_colours.mkv"}) {
        const tShownPicture shown = ShownPicture(FixturePath(szName), 0.5);
        ASSERT_FALSE(shown.Empty()) << szName;
        FrameGrabber grabber(FixturePath(szName));
        const wxBitmap bitmap = grabber.GrabFrame(0.5);
        ASSERT_TRUE(bitmap.IsOk()) << szName;
        // ffmpeg shows anamorphic pictures in their stored size: only the shape is compared.
        EXPECT_NEAR(double(bitmap.GetWidth()) / bitmap.GetHeight(),
                    std::strcmp(szName, "anamorphic_mpeg2.mpg") == 0 ? 16.0 / 9.0 : double(shown.iWidth) / shown.iHeight,
                    0.02)
            << szName;
        tShownPicture grabbed{bitmap.GetWidth(), bitmap.GetHeight(), Pixels(bitmap)};
        for (const double fx : {0.25, 0.75})
            for (const double fy : {0.25, 0.75}) {
                const tColour expected = shown.Mean(shown.Whole().Around(fx, fy, 0.05));
                const tColour got = grabbed.Mean(grabbed.Whole().Around(fx, fy, 0.05));
                EXPECT_LT(ColourDistance(expected, got), 12.0) << szName << " at " << fx << "," << fy << ": " << got
                                                               << " for " << expected;
            }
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
        const wxBitmap bitmap = grabber.GrabFrame(0.5);
        ASSERT_TRUE(bitmap.IsOk()) << input.szName;
        const tShownPicture grabbed{bitmap.GetWidth(), bitmap.GetHeight(), Pixels(bitmap)};
        ASSERT_EQ(grabbed.iWidth, shown.iWidth);
        for (int i = 0; i < input.iBars; ++i) {
            const tRegion bar = shown.Whole().Around((i + 0.5) / input.iBars, 1.0 / 3, 1.0 / 32);
            EXPECT_LE(ColourDistance(shown.Mean(bar), grabbed.Mean(bar)), 12.0)
                << input.szName << " bar " << i << ": " << grabbed.Mean(bar) << " for " << shown.Mean(bar);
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
    std::filesystem::copy_file(FixturePath("h264_aac_25.mp4"), copy,
                               std::filesystem::copy_options::overwrite_existing);
    FrameGrabber grabber(wxString::FromUTF8(copy.u8string()));
    EXPECT_TRUE(grabber.GrabFrame(1.0).IsOk());
}

} // namespace
