#include "engine/H263Level.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {
struct tLevel {
    int iLevel;
    int iMaxWidth;
    int iMaxHeight;
    int iMaxFps;
    int64_t iMaxRate;
};

// H.263 Annex X, profile 0. Level 20 takes QCIF at 30 or CIF at 15 pictures a second. Level 45
// is left out: level 20 holds all it holds and more decoders know it. The rates of 15 and 30
// stand for the 29.97 Hz clock's 14.985 and 29.97, which is how the encoder codes them.
const tLevel LEVELS[] = {
    {10, 176, 144, 15, 64000},   {20, 176, 144, 30, 128000},  {20, 352, 288, 15, 128000},  {30, 352, 288, 30, 384000},
    {40, 352, 288, 30, 2048000}, {50, 352, 288, 50, 4096000}, {60, 720, 288, 50, 8192000}, {70, 720, 576, 50, 16384000},
};

// The hypothetical reference decoder's buffer: pictures go in whole, it drains at the rate,
// and it may never hold more than 4 R / 29.97 + BPPmax bits.
bool KeepsBuffer(const std::vector<tCodedPicture>& pictures, int iFps, int64_t iRate, int64_t iMaxPicture)
{
    const double dLimit = 4.0 * iRate * 1001 / 30000 + iMaxPicture;
    double dFullness = 0;
    int64_t iLastPts = pictures.empty() ? 0 : pictures.front().iPts;
    for (const tCodedPicture& picture : pictures) {
        if (picture.iBits > iMaxPicture)
            return false;
        dFullness = std::max(0.0, dFullness - double(iRate) * (picture.iPts - iLastPts) / iFps);
        dFullness += picture.iBits;
        if (dFullness > dLimit)
            return false;
        iLastPts = picture.iPts;
    }
    return true;
}

uint64_t ReadBig(std::fstream& file, int iBytes)
{
    unsigned char bytes[8] = {};
    file.read(reinterpret_cast<char*>(bytes), iBytes);
    uint64_t iValue = 0;
    for (int i = 0; i < iBytes; ++i)
        iValue = iValue << 8 | bytes[i];
    return iValue;
}

// Bytes before the children of a box that holds boxes; -1 for any other box.
int ChildrenOffset(const char* type)
{
    static const char* const CONTAINERS[] = {"moov", "trak", "mdia", "minf", "stbl"};
    for (const char* container : CONTAINERS)
        if (std::memcmp(type, container, 4) == 0)
            return 0;
    if (std::memcmp(type, "stsd", 4) == 0)
        return 8; // version, flags and the entry count
    if (std::memcmp(type, "s263", 4) == 0)
        return 78; // the visual sample entry's fields
    return -1;
}

// Walks the boxes in [iBegin, iEnd) and writes the level into each d263 found; counts them.
bool PatchBoxes(std::fstream& file, uint64_t iBegin, uint64_t iEnd, int iLevel, int& iPatched)
{
    uint64_t iPos = iBegin;
    while (iPos + 8 <= iEnd) {
        file.seekg(static_cast<std::streamoff>(iPos));
        uint64_t iSize = ReadBig(file, 4);
        char type[4];
        file.read(type, 4);
        uint64_t iHeader = 8;
        if (iSize == 1) {
            iSize = ReadBig(file, 8);
            iHeader = 16;
        } else if (iSize == 0) {
            iSize = iEnd - iPos;
        }
        if (!file || iSize < iHeader || iPos + iSize > iEnd)
            return false;
        if (std::memcmp(type, "d263", 4) == 0) {
            // vendor (4), decoder version (1), level (1), profile (1)
            if (iSize < iHeader + 7)
                return false;
            file.seekp(static_cast<std::streamoff>(iPos + iHeader + 5));
            file.put(static_cast<char>(iLevel));
            if (!file)
                return false;
            ++iPatched;
        } else if (const int iOffset = ChildrenOffset(type); iOffset >= 0) {
            if (iHeader + iOffset <= iSize &&
                !PatchBoxes(file, iPos + iHeader + iOffset, iPos + iSize, iLevel, iPatched))
                return false;
        }
        iPos += iSize;
    }
    return true;
}
} // namespace

int64_t H263MaxPictureBits(int iWidth, int iHeight)
{
    const int64_t iArea = int64_t{iWidth} * iHeight;
    const int64_t iKbits = iArea <= 176 * 144 ? 64 : iArea <= 352 * 288 ? 256 : iArea <= 704 * 576 ? 512 : 1024;
    return iKbits * 1024;
}

int H263Level(int iWidth, int iHeight, int iFps, const std::vector<tCodedPicture>& pictures)
{
    const int64_t iMaxPicture = H263MaxPictureBits(iWidth, iHeight);
    for (const tLevel& level : LEVELS)
        if (iWidth <= level.iMaxWidth && iHeight <= level.iMaxHeight && iFps <= level.iMaxFps &&
            KeepsBuffer(pictures, iFps, level.iMaxRate, iMaxPicture))
            return level.iLevel;
    return 70;
}

bool SetD263Level(const std::string& path, int iLevel)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    const uint64_t iFileSize = static_cast<uint64_t>(file.tellg());
    int iPatched = 0;
    if (!PatchBoxes(file, 0, iFileSize, iLevel, iPatched))
        return false;
    file.flush();
    return iPatched > 0 && file.good();
}
