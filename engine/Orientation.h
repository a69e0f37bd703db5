#pragma once
// How a stored picture is turned to be shown upright: phones store it sideways and say so in
// the stream's display matrix.

#include <cstdint>
#include <string>

// Upright = the stored picture, transposed (rows become columns) first when bTranspose, then
// mirrored left-right (bFlipX) and top-bottom (bFlipY). Every turn by a quarter and every
// mirror image is one of these.
struct tOrientation {
    bool bTranspose = false;
    bool bFlipX = false;
    bool bFlipY = false;
};

// From a display matrix (nine 16.16 and 2.30 fixed-point values); null: stored upright.
// Turns that are not quarter turns are left out.
tOrientation OrientationFromDisplayMatrix(const int32_t* pMatrix);

// The libavfilter filters that turn a stored picture upright ("" when it is); each filter
// is followed by a comma.
std::string OrientationFilters(const tOrientation& orientation);
