/*
 * Works out which stored pixels are shown and where they land in the output. The crop comes in
 * shown pixels and is first stretched sideways to upright stored pixels. Fit then shrinks the
 * content rectangle, fill cuts the source instead, and any other mode leaves both whole, which
 * stretches. Only at the end are the source and the scaled size turned to the stored orientation,
 * because scaling comes before turning.
 */
#include "pipeline/PictureLayout.h"

#include "engine/MediaError.h"

#include <algorithm>
#include <cmath>

namespace {
// YUV 4:2:0 pictures are placed and sized in whole chroma samples.
int Even(double dValue, int iMin, int iMax)
{
    return std::clamp(2 * static_cast<int>(std::lround(dValue / 2.0)), iMin, iMax);
}

// The stored rectangle under an upright one: the mirror images undone, then the transpose.
tPictureRect StoredRect(tPictureRect r, const tOrientation& orientation, int iUprightWidth, int iUprightHeight)
{
    // In an upright 1080 x 1920 picture with bFlipX and bTranspose, {100, 200, 300, 400} gets x
    // 680 and becomes {200, 680, 400, 300} of the stored 1920 x 1080.
    if (orientation.bFlipX)
        r.x = iUprightWidth - r.x - r.width;
    if (orientation.bFlipY)
        r.y = iUprightHeight - r.y - r.height;
    if (orientation.bTranspose)
        return tPictureRect{r.y, r.x, r.height, r.width};
    return r;
}
} // namespace

tPictureLayout LayOutPicture(const tMediaInfo& input, const tPictureRect& crop, int iOutWidth, int iOutHeight,
                             double dOutPixelAspect, enumPictureFit eFit)
{
    // The limits are subtractions because x + width could overflow. A crop that passes also proves
    // iWidth and iHeight at least 1, so the division by iWidth below is never by zero.
    if (crop.width < 1 || crop.height < 1 || crop.x < 0 || crop.y < 0 || crop.x > input.iWidth - crop.width ||
        crop.y > input.iHeight - crop.height || iOutWidth < 2 || iOutHeight < 2)
        throw MediaError("Can't convert from RGB colorspace to output colorspace.");
    const bool bTurned = input.orientation.bTranspose;
    const int iUprightWidth = bTurned ? input.iStoredHeight : input.iStoredWidth;
    const int iUprightHeight = bTurned ? input.iStoredWidth : input.iStoredHeight;
    // Shown pixels are square: the upright stored picture is only wider or narrower.
    const double dToStored = double(iUprightWidth) / input.iWidth;
    double dX = crop.x * dToStored;
    double dWidth = crop.width * dToStored;
    double dY = crop.y;
    double dHeight = crop.height;

    tPictureLayout layout;
    layout.iOutWidth = iOutWidth;
    layout.iOutHeight = iOutHeight;
    layout.content = tPictureRect{0, 0, iOutWidth, iOutHeight};
    const double dCropAspect = double(crop.width) / crop.height;
    const double dOutAspect = iOutWidth * dOutPixelAspect / iOutHeight;
    if (eFit == PICTURE_FIT) {
        int iWidth = iOutWidth;
        int iHeight = iOutHeight;
        // A 1920 x 1080 crop in a square-pixel 640 x 480 output: 1.78 > 1.33, so the height
        // becomes 360 and the content starts at y 60.
        if (dCropAspect > dOutAspect)
            iHeight = Even(iOutWidth * dOutPixelAspect / dCropAspect, 2, iOutHeight);
        else
            iWidth = Even(iOutHeight * dCropAspect / dOutPixelAspect, 2, iOutWidth);
        layout.content = tPictureRect{Even((iOutWidth - iWidth) / 2.0, 0, iOutWidth - iWidth),
                                      Even((iOutHeight - iHeight) / 2.0, 0, iOutHeight - iHeight), iWidth, iHeight};
    } else if (eFit == PICTURE_FILL) {
        // The output's shape from the middle of the rectangle.
        if (dCropAspect > dOutAspect) {
            // For the same sizes, 1440 of 1920 columns are kept, starting 240 further right.
            const double dKept = dWidth * dOutAspect / dCropAspect;
            dX += (dWidth - dKept) / 2.0;
            dWidth = dKept;
        } else {
            const double dKept = dHeight * dCropAspect / dOutAspect;
            dY += (dHeight - dKept) / 2.0;
            dHeight = dKept;
        }
    }
    tPictureRect upright;
    // The position is clamped first, since the room left for the width and height depends on it;
    // at least one pixel remains.
    upright.x = std::clamp(static_cast<int>(std::lround(dX)), 0, iUprightWidth - 1);
    upright.y = std::clamp(static_cast<int>(std::lround(dY)), 0, iUprightHeight - 1);
    upright.width = std::clamp(static_cast<int>(std::lround(dWidth)), 1, iUprightWidth - upright.x);
    upright.height = std::clamp(static_cast<int>(std::lround(dHeight)), 1, iUprightHeight - upright.y);
    layout.source = StoredRect(upright, input.orientation, iUprightWidth, iUprightHeight);
    layout.iScaledWidth = bTurned ? layout.content.height : layout.content.width;
    layout.iScaledHeight = bTurned ? layout.content.width : layout.content.height;
    return layout;
}
