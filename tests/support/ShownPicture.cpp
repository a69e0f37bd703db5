/*
 * Extracts one picture of a video through ffmpeg and measures colours and areas in it.
 * ShownPicture writes a PPM into the shared temporary directory, checks it and loads its pixels;
 * any failure returns an empty picture. Mean and ContentBox then work on those packed RGB bytes,
 * with regions that include their left and top edges but not the right and bottom ones.
 */
#include "tests/support/ShownPicture.h"

#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

tRegion tRegion::Around(double fx, double fy, double fHalf) const
{
    const double dX = x0 + fx * Width(), dY = y0 + fy * Height();
    // At least one pixel to each side, so a tiny fraction still covers something. For a region 100
    // wide starting at 0, fx 0.5 and fHalf 0.1 give x from 40 to 60. The result may reach beyond
    // this region.
    const double dHalfX = std::max(1.0, fHalf * Width()), dHalfY = std::max(1.0, fHalf * Height());
    return {static_cast<int>(std::lround(dX - dHalfX)), static_cast<int>(std::lround(dY - dHalfY)),
            static_cast<int>(std::lround(dX + dHalfX)), static_cast<int>(std::lround(dY + dHalfY))};
}

tColour tShownPicture::Mean(const tRegion& region) const
{
    tColour sum;
    long lCount = 0;
    // The region is clipped to the picture. If nothing overlaps, the count stays 0 and the result
    // is black.
    for (int y = std::max(region.y0, 0); y < std::min(region.y1, iHeight); ++y)
        for (int x = std::max(region.x0, 0); x < std::min(region.x1, iWidth); ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * iWidth + x) * 3];
            sum.r += p[0];
            sum.g += p[1];
            sum.b += p[2];
            ++lCount;
        }
    if (lCount > 0) {
        sum.r /= lCount;
        sum.g /= lCount;
        sum.b /= lCount;
    }
    return sum;
}

tRegion tShownPicture::ContentBox(int iBlack) const
{
    // Lit pixels per column and per row, where one channel above iBlack is enough to be lit.
    std::vector<int> columns(iWidth, 0), rows(iHeight, 0);
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * iWidth + x) * 3];
            if (std::max({p[0], p[1], p[2]}) > iBlack) {
                ++columns[x];
                ++rows[y];
            }
        }
    // A column belongs to the content when most of the content rows light it, and the other way round.
    const int iLitRows = static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](int n) { return n > 0; }));
    const int iLitColumns =
        static_cast<int>(std::count_if(columns.begin(), columns.end(), [&](int n) { return n > 0; }));
    // Starts inside out, so the first accepted column or row sets both of its edges.
    tRegion box{iWidth, iHeight, 0, 0};
    // Strictly more than half is needed: with 100 lit rows, a column with 50 lit pixels is left
    // out and one with 51 counts. Only the outermost accepted columns matter, so a dark stripe
    // inside the content does not split the box.
    for (int x = 0; x < iWidth; ++x)
        if (columns[x] * 2 > iLitRows) {
            box.x0 = std::min(box.x0, x);
            box.x1 = x + 1;
        }
    for (int y = 0; y < iHeight; ++y)
        if (rows[y] * 2 > iLitColumns) {
            box.y0 = std::min(box.y0, y);
            box.y1 = y + 1;
        }
    // An all-black picture accepts no column or row and gives the zero region.
    return box.x1 > box.x0 && box.y1 > box.y0 ? box : tRegion{};
}

tShownPicture ShownPicture(const std::string& path, double seconds, const std::string& filters)
{
    static int iCount = 0;
    // The counter gives each call its own file, as all calls share one directory.
    const std::string ppm = TempOutputDir() + "/shown" + std::to_string(++iCount) + ".ppm";
    tShownPicture picture;
    // With -ss after -i, ffmpeg decodes from the start and drops pictures before that time instead
    // of seeking in the input.
    std::vector<std::string> command = {
        "ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-ss", std::to_string(seconds), "-frames:v", "1"};
    if (!filters.empty())
        command.insert(command.end(), {"-vf", filters});
    command.insert(command.end(), {"-pix_fmt", "rgb24", "-c:v", "ppm", "-f", "image2", ppm});
    const CommandResult r = RunCommand(command);
    if (r.iExitCode != 0)
        return picture;
    std::ifstream in(ppm, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int iWidth = 0, iHeight = 0, iMax = 0, iHeader = 0;
    // %n stores the header length but is not counted in sscanf's result, hence 3. A maximum of 255
    // means one byte per channel.
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &iWidth, &iHeight, &iMax, &iHeader) != 3 || iMax != 255)
        return picture;
    const size_t iSize = static_cast<size_t>(iWidth) * iHeight * 3;
    // For a 4x2 picture with the header "P6 4 2 255" this is 10 + 1 + 24 = 35 bytes; a truncated
    // file fails here.
    if (bytes.size() != iHeader + 1 + iSize) // one white-space byte ends the header
        return picture;
    picture.iWidth = iWidth;
    picture.iHeight = iHeight;
    picture.pixels.assign(bytes.begin() + iHeader + 1, bytes.end());
    return picture;
}

double ColourDistance(const tColour& a, const tColour& b)
{
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

std::string FirstFieldFilter(const std::string& path)
{
    const nlohmann::json frames = ProbeFrames(path, "v:0");
    // A failed probe gives the same empty filter as a progressive file.
    if (!frames.contains("frames") || frames["frames"].empty())
        return "";
    const nlohmann::json& first = frames["frames"][0];
    if (first.value("interlaced_frame", 0) == 0)
        return "";
    return first.value("top_field_first", 0) ? "field=top" : "field=bottom";
}
