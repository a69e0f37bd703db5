#pragma once
// Pictures as a player shows them (ffmpeg's decoder, turned by the display matrix), and
// measures on them that need no knowledge of how they were made.

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct tColour {
    double r = 0, g = 0, b = 0;
};

// Pixels [x0, x1) x [y0, y1).
struct tRegion {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
    // The part around a point given in fractions of this region, fHalf of its size to each side.
    tRegion Around(double fx, double fy, double fHalf) const;
};

struct tShownPicture {
    int iWidth = 0;
    int iHeight = 0;
    std::vector<uint8_t> pixels; // packed RGB24

    bool Empty() const { return pixels.empty(); }
    tRegion Whole() const { return {0, 0, iWidth, iHeight}; }
    tColour Mean(const tRegion& region) const;
    // The bounding box of the rows and columns that are mostly not black (no channel above
    // iBlack): the picture inside black bars, robust to the ringing at their edges.
    tRegion ContentBox(int iBlack = 40) const;
};

// The file's picture at `seconds` as ffmpeg shows it, through the filters when given; empty on failure.
tShownPicture ShownPicture(const std::string& path, double seconds, const std::string& filters = "");

// The ffmpeg filter that keeps the field an interlaced file shows first, as its first picture
// says ("field=top" or "field=bottom"); empty for a progressive file.
std::string FirstFieldFilter(const std::string& path);

// ffmpeg's own way from PQ or HLG to SDR (light at 100 cd/m2 for SDR white, BT.709 primaries,
// hable's curve keeping hues), to BT.709 limited range tagged as such.
inline const std::string FFMPEG_TONE_MAP = "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
                                           "tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p";

// Largest difference of one channel.
double ColourDistance(const tColour& a, const tColour& b);

// For failure messages: "WxH+X+Y" and "(r,g,b)".
inline std::ostream& operator<<(std::ostream& out, const tRegion& r)
{
    return out << r.Width() << "x" << r.Height() << "+" << r.x0 << "+" << r.y0;
}
inline std::ostream& operator<<(std::ostream& out, const tColour& c)
{
    return out << "(" << std::lround(c.r) << "," << std::lround(c.g) << "," << std::lround(c.b) << ")";
}
