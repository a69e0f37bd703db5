// The output picture as a player shows it: upright, in its own shape, in its own colours.
// Judged on ffmpeg's decode of the 3GP QCIF output; each case also runs through the ffmpeg
// CLI with filters that make the right picture, which shows that the judges are right.

#include "tests/pipeline/ToolRuns.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"
#include "tests/support/ShownPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int OUT_W = 176, OUT_H = 144;
// QCIF's pixels are 12:11: a player shows 176x144 as 4:3.
const double OUT_PIXEL_ASPECT = 12.0 / 11.0;
const double SHOWN_AT = 0.5;

enum class Maker { Tool, Ffmpeg };

// The input's shape as a player shows it: ffprobe's display aspect ratio, turned by the matrix.
double ShownAspect(const std::string& input)
{
    const nlohmann::json probe = ProbeFile(input);
    if (probe.is_null())
        return 0.0;
    for (const auto& stream : probe["streams"]) {
        if (stream.value("codec_type", "") != "video")
            continue;
        const std::string dar = stream.value("display_aspect_ratio", "");
        int iNum = 0, iDen = 0;
        double dAspect = std::sscanf(dar.c_str(), "%d:%d", &iNum, &iDen) == 2 && iNum > 0 && iDen > 0
            ? static_cast<double>(iNum) / iDen
            : stream.value("width", 0) / static_cast<double>(stream.value("height", 1));
        for (const auto& side : stream.value("side_data_list", nlohmann::json::array()))
            if (side.contains("rotation") && std::abs(side["rotation"].get<int>()) % 180 == 90)
                dAspect = 1.0 / dAspect;
        return dAspect;
    }
    return 0.0;
}

// The right picture for a fit, made by the ffmpeg CLI (which turns the input first).
std::string ReferenceFilter(const std::string& input, const std::string& fit)
{
    const double dAspect = ShownAspect(input);
    const double dOut = OUT_W * OUT_PIXEL_ASPECT / OUT_H;
    auto even = [](double d) { return std::to_string(2 * static_cast<int>(std::lround(d / 2))); };
    if (fit == "stretch")
        return "scale=176:144:flags=area";
    const bool bWider = dAspect > dOut;
    if (fit == "fill") {
        const std::string scale = bWider ? "scale=" + even(OUT_H * dAspect / OUT_PIXEL_ASPECT) + ":144"
                                         : "scale=176:" + even(OUT_W * OUT_PIXEL_ASPECT / dAspect);
        return scale + ":flags=area,crop=176:144";
    }
    const std::string scale = bWider ? "scale=176:" + even(OUT_W * OUT_PIXEL_ASPECT / dAspect)
                                     : "scale=" + even(OUT_H * dAspect / OUT_PIXEL_ASPECT) + ":144";
    return scale + ":flags=area,pad=176:144:(ow-iw)/2:(oh-ih)/2";
}

// Converts a fixture to 3GP QCIF; "" when it failed (the failure is reported).
std::string MakeOutput(const std::string& fixture, const std::string& fit, Maker maker,
                       const std::string& colourFilter = "")
{
    static int iCount = 0;
    const std::string input = FixturePath(fixture);
    const std::string output = TempOutputDir() + "/geometry" + std::to_string(++iCount) + ".3gp";
    CommandResult r;
    if (maker == Maker::Tool) {
        std::vector<std::string> args = {"--quiet", "--no-audio"};
        if (!fit.empty())
            args.insert(args.end(), {"--fit", fit});
        args.insert(args.end(), {input, output});
        r = RunTool(args);
    } else {
        const std::string filter = (colourFilter.empty() ? "" : colourFilter + ",") +
            ReferenceFilter(input, fit.empty() ? "fit" : fit) + ",setsar=12/11";
        r = RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", input, "-an", "-vf", filter, "-r", "15",
                        "-c:v", "h263", "-b:v", "128k", "-g", "5", output});
    }
    if (r.iExitCode != 0) {
        ADD_FAILURE() << fixture << " --fit '" << fit << "': exit " << r.iExitCode << ": " << r.output;
        return "";
    }
    return output;
}

double BoxAspect(const tRegion& box)
{
    return box.Width() * OUT_PIXEL_ASPECT / box.Height();
}

struct tFitCase {
    const char* szFixture;
    Maker maker;
};

void PrintTo(const tFitCase& c, std::ostream* out)
{
    *out << c.szFixture << (c.maker == Maker::Tool ? "" : " through the ffmpeg CLI");
}

std::string CaseName(const ::testing::TestParamInfo<tFitCase>& info)
{
    std::string name = info.param.szFixture;
    name = name.substr(0, name.find('.'));
    return name + (info.param.maker == Maker::Tool ? "" : "_ffmpeg");
}

class PictureGeometryFit : public ::testing::TestWithParam<tFitCase> {};

// The whole picture, upright, in its own shape, centred between black bars on the two sides
// the shapes differ in; inside, the same colours where ffmpeg shows them in the input.
TEST_P(PictureGeometryFit, WholePictureUprightInItsShape)
{
    const tFitCase& c = GetParam();
    const std::string output = MakeOutput(c.szFixture, "", c.maker);
    ASSERT_FALSE(output.empty());
    const tShownPicture shown = ShownPicture(output, SHOWN_AT);
    ASSERT_EQ(shown.iWidth, OUT_W);
    ASSERT_EQ(shown.iHeight, OUT_H);
    const tRegion box = shown.ContentBox();
    ASSERT_GT(box.Width(), 0) << "all black";

    const double dAspect = ShownAspect(FixturePath(c.szFixture));
    EXPECT_NEAR(BoxAspect(box) / dAspect, 1.0, 0.05)
        << "content " << box << " is shown " << BoxAspect(box) << ", the input " << dAspect;
    EXPECT_LE(std::abs(box.x0 - (OUT_W - box.x1)), 2) << "not centred: " << box;
    EXPECT_LE(std::abs(box.y0 - (OUT_H - box.y1)), 2) << "not centred: " << box;
    EXPECT_TRUE(box.Width() >= OUT_W - 2 || box.Height() >= OUT_H - 2) << "bars on all sides: " << box;

    const tShownPicture input = ShownPicture(FixturePath(c.szFixture), SHOWN_AT);
    ASSERT_FALSE(input.Empty());
    const double points[][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.5, 0.5}};
    for (const auto& p : points) {
        const tColour want = input.Mean(input.Whole().Around(p[0], p[1], 1.0 / 16));
        const tColour got = shown.Mean(box.Around(p[0], p[1], 1.0 / 16));
        EXPECT_LE(ColourDistance(want, got), 48)
            << "at (" << p[0] << ", " << p[1] << ") of the picture: " << got << ", ffmpeg shows the input " << want;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PictureGeometryFit,
    ::testing::Values(tFitCase{"quad_wide.mp4", Maker::Tool}, tFitCase{"quad_rot90.mp4", Maker::Tool},
                      tFitCase{"quad_rot180.mp4", Maker::Tool}, tFitCase{"quad_rot270.mp4", Maker::Tool},
                      tFitCase{"thirds_wide.mp4", Maker::Tool}, tFitCase{"portrait_grey.mp4", Maker::Tool},
                      tFitCase{"anamorphic_mpeg2.mpg", Maker::Tool}, tFitCase{"quad_rot90.mp4", Maker::Ffmpeg},
                      tFitCase{"quad_rot180.mp4", Maker::Ffmpeg}, tFitCase{"portrait_grey.mp4", Maker::Ffmpeg},
                      tFitCase{"anamorphic_mpeg2.mpg", Maker::Ffmpeg}),
    CaseName);

// A broadcast that switches between 4:3 and 16:9 (at one size, then at another): each part is
// shown in its own shape, as a player shows it, and not in the shape the file began with. A
// crop keeps the same part of the stored picture: its left half, as shown at first (the
// 384x288 of 4:3), is 2:3 in the 4:3 parts and 8:9 in the 16:9 one.
TEST(PictureGeometry, EachPartOfABroadcastInItsOwnShape)
{
    const struct {
        std::vector<std::string> args;
        double dAspects[3]; // at 1, 3 and 5 s
    } cases[] = {{{}, {4.0 / 3, 16.0 / 9, 4.0 / 3}}, {{"--crop", "0,0,192,288"}, {2.0 / 3, 8.0 / 9, 2.0 / 3}}};
    int iCount = 0;
    for (const auto& c : cases) {
        const std::string output = TempOutputDir() + "/shape_switch" + std::to_string(++iCount) + ".3gp";
        std::vector<std::string> args = {"--quiet", "--no-audio"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {FixturePath("shape_switch.ts"), output});
        const CommandResult r = RunTool(args);
        ASSERT_EQ(0, r.iExitCode) << r.output;
        for (int i = 0; i < 3; ++i) {
            const tShownPicture shown = ShownPicture(output, 1.0 + 2.0 * i);
            ASSERT_EQ(shown.iWidth, OUT_W);
            const tRegion box = shown.ContentBox();
            EXPECT_NEAR(BoxAspect(box) / c.dAspects[i], 1.0, 0.05)
                << (c.args.empty() ? "whole" : "cropped") << ", at " << 1 + 2 * i << " s: " << box;
        }
    }
}

// Columns of the middle row band that show the input's green middle third.
int GreenColumns(const tShownPicture& shown)
{
    int iGreen = 0;
    for (int x = 0; x < shown.iWidth; ++x) {
        const tColour c = shown.Mean({x, shown.iHeight * 3 / 8, x + 1, shown.iHeight * 5 / 8});
        iGreen += c.g > 128 && c.r < 128 && c.b < 128;
    }
    return iGreen;
}

// thirds_wide.mp4: 16:9 in red, green and blue thirds. Fill shows the middle 3/4 of the width
// across the whole 4:3 output (the green third becomes 4/9 of it); stretch shows all three
// thirds squashed over the whole output.
TEST(PictureGeometry, FillCutsTheSidesAndStretchCoversTheOutput)
{
    const struct {
        const char* szFit;
        double dGreen; // share of the output's width
    } cases[] = {{"fill", 4.0 / 9}, {"stretch", 1.0 / 3}};
    for (const Maker maker : {Maker::Tool, Maker::Ffmpeg})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.szFit) + (maker == Maker::Tool ? "" : " (ffmpeg)"));
            const std::string output = MakeOutput("thirds_wide.mp4", c.szFit, maker);
            if (output.empty())
                continue;
            const tShownPicture shown = ShownPicture(output, SHOWN_AT);
            ASSERT_EQ(shown.iWidth, OUT_W);
            const tRegion box = shown.ContentBox();
            EXPECT_TRUE(box.Width() == OUT_W && box.Height() == OUT_H) << "black bars: " << box;
            EXPECT_NEAR(GreenColumns(shown), c.dGreen * OUT_W, 3);
            const tRegion whole = shown.Whole();
            EXPECT_LE(ColourDistance(shown.Mean(whole.Around(0.03, 0.5, 0.02)), {255, 0, 0}), 64) << "left edge";
            EXPECT_LE(ColourDistance(shown.Mean(whole.Around(0.97, 0.5, 0.02)), {0, 0, 255}), 64) << "right edge";
        }
}

// Sizes of other kinds can be odd (the settings take any from 24 to 2048): the picture keeps its
// shape between black bars in an output of exactly that size.
TEST(PictureGeometry, OddOutputSizesKeepTheirBars)
{
    for (const char* szSize : {"321x241", "320x241", "241x321", "25x24"}) {
        SCOPED_TRACE(szSize);
        const std::string output = TempOutputDir() + "/geometry_odd_" + szSize + ".mp4";
        const CommandResult r = RunTool({"--quiet", "--overwrite", "--no-audio", "--kind", "mp4", "--size", szSize,
                                         FixturePath("thirds_wide.mp4"), output});
        ASSERT_EQ(r.iExitCode, 0) << r.output;
        int iWidth = 0, iHeight = 0;
        ASSERT_EQ(std::sscanf(szSize, "%dx%d", &iWidth, &iHeight), 2);
        const tShownPicture shown = ShownPicture(output, SHOWN_AT);
        ASSERT_EQ(shown.iWidth, iWidth);
        ASSERT_EQ(shown.iHeight, iHeight);
        const tRegion box = shown.ContentBox();
        EXPECT_NEAR(box.Width(), iWidth, 1) << box;
        EXPECT_NEAR(box.Height(), iWidth * 9.0 / 16, 2) << box;
        EXPECT_LE(std::abs(box.y0 - (iHeight - box.y1)), 2) << "not centred: " << box;
        EXPECT_NEAR(GreenColumns(shown), iWidth / 3.0, 2);
    }
}

struct tColourCase {
    const char* szFixture;
    const char* szInputColours; // the scaler options ffmpeg needs for the right picture
};

void PrintTo(const tColourCase& c, std::ostream* out)
{
    *out << c.szFixture;
}

class PictureGeometryColours : public ::testing::TestWithParam<tColourCase> {};

// Bars of green, red, blue and light grey across a 4:3 picture, stored in BT.709, in full
// range, or with a transfer no standard has; the output is BT.601 limited range, as ffmpeg
// reads untagged H.263.
TEST_P(PictureGeometryColours, KnownColoursSurvive)
{
    const tColour bars[] = {{40, 210, 40}, {210, 40, 40}, {40, 40, 210}, {230, 230, 230}};
    for (const Maker maker : {Maker::Tool, Maker::Ffmpeg}) {
        SCOPED_TRACE(maker == Maker::Tool ? "tessaly-convert" : "ffmpeg");
        const std::string output =
            MakeOutput(GetParam().szFixture, "", maker,
                       std::string("scale=") + GetParam().szInputColours + ":out_color_matrix=bt601:out_range=tv");
        if (output.empty())
            continue;
        const tShownPicture shown = ShownPicture(output, SHOWN_AT);
        ASSERT_EQ(shown.iWidth, OUT_W);
        for (int i = 0; i < 4; ++i) {
            const tColour got = shown.Mean(shown.Whole().Around((i + 0.5) / 4, 0.5, 1.0 / 16));
            EXPECT_LE(ColourDistance(got, bars[i]), 12) << "bar " << i << ": " << got << ", made as " << bars[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, PictureGeometryColours,
                         ::testing::Values(tColourCase{"bt709_colours.mp4", "in_color_matrix=bt709:in_range=tv"},
                                           tColourCase{"full_range_colours.mkv", "in_color_matrix=bt601:in_range=pc"},
                                           tColourCase{"prores_odd_transfer.mov", "in_color_matrix=bt601:in_range=tv"}),
                         [](const ::testing::TestParamInfo<tColourCase>& info) {
                             const std::string name = info.param.szFixture;
                             return name.substr(0, name.find('.'));
                         });

struct tHdrCase {
    const char* szFixture;
    int iBars; // upright bars of equal width, all of them crossing the picture's upper third
};

void PrintTo(const tHdrCase& c, std::ostream* out)
{
    *out << c.szFixture;
}

// The middle of each bar.
std::vector<tRegion> BarMiddles(const tShownPicture& picture, int iBars)
{
    std::vector<tRegion> middles;
    for (int i = 0; i < iBars; ++i)
        middles.push_back(picture.Whole().Around((i + 0.5) / iBars, 1.0 / 3, 1.0 / 32));
    return middles;
}

class PictureGeometryHdr : public ::testing::TestWithParam<tHdrCase> {};

// PQ and HLG pictures come out tone-mapped to SDR as ffmpeg's own tone mapping shows them, in
// BT.601 limited range, and the output says nothing of PQ or HLG.
TEST_P(PictureGeometryHdr, ToneMappedAsFfmpegDoes)
{
    const tHdrCase& c = GetParam();
    const std::string ours = MakeOutput(c.szFixture, "", Maker::Tool);
    const std::string theirs =
        MakeOutput(c.szFixture, "", Maker::Ffmpeg, FFMPEG_TONE_MAP + ",scale=out_color_matrix=bt601:out_range=tv");
    ASSERT_FALSE(ours.empty() || theirs.empty());
    const tShownPicture shown = ShownPicture(ours, SHOWN_AT), oracle = ShownPicture(theirs, SHOWN_AT);
    ASSERT_EQ(shown.iWidth, OUT_W);
    ASSERT_EQ(oracle.iWidth, OUT_W);
    const std::vector<tRegion> bars = BarMiddles(shown, c.iBars);
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_LE(ColourDistance(shown.Mean(bars[i]), oracle.Mean(bars[i])), 12)
            << "bar " << i << ": " << shown.Mean(bars[i]) << ", ffmpeg makes " << oracle.Mean(bars[i]);
    const nlohmann::json probe = ProbeFile(ours);
    ASSERT_FALSE(probe.is_null());
    const std::string transfer = probe["streams"][0].value("color_transfer", "");
    EXPECT_TRUE(transfer != "smpte2084" && transfer != "arib-std-b67") << transfer;
}

INSTANTIATE_TEST_SUITE_P(Inputs, PictureGeometryHdr,
                         ::testing::Values(tHdrCase{"hdr_bars_pq.mp4", 4}, tHdrCase{"hdr_bars_hlg.mov", 4},
                                           tHdrCase{"gst_hdr_hlg.mkv", 7}),
                         [](const ::testing::TestParamInfo<tHdrCase>& info) {
                             const std::string name = info.param.szFixture;
                             return name.substr(0, name.find('.'));
                         });

// The same without ffmpeg's tone mapping as the judge. The bars were white at 100 cd/m2 (SDR's
// white), dark grey, green and red. The white becomes a neutral grey in SDR's upper half (the
// curve keeps room above it for highlights up to the mastering peak); against the PQ or HLG code
// shown as it is, PQ's dark grey is darker and the colours keep their saturation (BT.2020
// primaries read as BT.709 wash them out).
TEST(PictureGeometry, HdrWhiteGreyAndColoursAreShownPlausibly)
{
    const auto saturation = [](const tColour& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    for (const char* szFixture : {"hdr_bars_pq.mp4", "hdr_bars_hlg.mov"}) {
        SCOPED_TRACE(szFixture);
        const std::string output = MakeOutput(szFixture, "", Maker::Tool);
        ASSERT_FALSE(output.empty());
        const tShownPicture shown = ShownPicture(output, SHOWN_AT);
        const tShownPicture code = ShownPicture(FixturePath(szFixture), SHOWN_AT);
        ASSERT_EQ(shown.iWidth, OUT_W);
        ASSERT_FALSE(code.Empty());
        const std::vector<tRegion> bars = BarMiddles(shown, 4), codeBars = BarMiddles(code, 4);
        const tColour white = shown.Mean(bars[0]);
        EXPECT_LE(saturation(white), 8) << white;
        EXPECT_TRUE(white.g >= 128 && white.g <= 210) << white;
        if (std::string(szFixture).find("pq") != std::string::npos) {
            EXPECT_LT(shown.Mean(bars[1]).g, code.Mean(codeBars[1]).g - 8)
                << shown.Mean(bars[1]) << ", the code shows " << code.Mean(codeBars[1]);
        }
        for (const int i : {2, 3})
            EXPECT_GE(saturation(shown.Mean(bars[i])), saturation(code.Mean(codeBars[i])) + 20)
                << "bar " << i << ": " << shown.Mean(bars[i]) << ", the code shows " << code.Mean(codeBars[i]);
    }
}

// Interlaced inputs whose two fields differ, one red and one blue: each output picture is the
// field shown first, as ffmpeg shows that field on its own. Scaled as a whole, the picture
// turns purple. A crop that begins on an odd row begins on the other field's row.
TEST(PictureGeometry, InterlacedPicturesKeepTheFieldShownFirst)
{
    const struct {
        const char* szFixture;
        const char* szCrop;
    } cases[] = {{"fields_h264.ts", nullptr},
                 {"fields_mpeg2_bff.mpg", nullptr},
                 {"gst_fields_h264.mkv", nullptr},
                 {"fields_mpeg2_bff.mpg", "30,41,240,181"},
                 {"gst_fields_h264.mkv", "30,41,240,181"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.szFixture) + (c.szCrop ? std::string(" cropped to ") + c.szCrop : ""));
        const std::string input = FixturePath(c.szFixture);
        const std::string field = FirstFieldFilter(input);
        ASSERT_FALSE(field.empty()) << "not interlaced";
        const tShownPicture first = ShownPicture(input, SHOWN_AT, field);
        const tShownPicture whole = ShownPicture(input, SHOWN_AT);
        ASSERT_FALSE(first.Empty() || whole.Empty());
        const tColour want = first.Mean(first.Whole().Around(0.5, 0.5, 0.2));
        ASSERT_GT(ColourDistance(want, whole.Mean(whole.Whole().Around(0.5, 0.5, 0.2))), 64) << "the fields look alike";

        const std::string output = TempOutputDir() + "/fields.3gp";
        std::vector<std::string> args = {"--quiet", "--overwrite"};
        if (c.szCrop)
            args.insert(args.end(), {"--crop", c.szCrop});
        args.insert(args.end(), {input, output});
        const CommandResult r = RunTool(args);
        ASSERT_EQ(r.iExitCode, 0) << r.output;
        const tShownPicture shown = ShownPicture(output, SHOWN_AT);
        ASSERT_EQ(shown.iWidth, OUT_W);
        const tColour got = shown.Mean(shown.ContentBox().Around(0.5, 0.5, 0.3));
        EXPECT_LE(ColourDistance(got, want), 16) << got << ", the first field " << want;
    }
}

} // namespace
