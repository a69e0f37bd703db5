/*
 * Works out picture layouts and leaves the filtering to the base class: one layout at construction
 * and, for the first constructor, a callback that lays the same crop out again when pictures tell
 * another shape of pixel.
 */
#include "pipeline/CropEngine.h"

#include <cmath>

namespace {
// The same stored pixels as `crop`, in the picture as shown with `shown`'s shape of pixel.
tPictureRect SameStoredPart(const tPictureRect& crop, const tMediaInfo& announced, const tMediaInfo& shown)
{
    if (shown.iWidth == announced.iWidth)
        return crop;
    // Only x and width scale. Announced 1024 wide and shown 768, a crop at x 100 of width 200 runs
    // from 75 to 225, so its width is 150.
    const double dScale = double(shown.iWidth) / announced.iWidth;
    // The clamps here and below keep at least one column inside the picture, however narrow the
    // crop becomes.
    const int iX = std::min(static_cast<int>(std::lround(crop.x * dScale)), shown.iWidth - 1);
    const int iRight = std::max(static_cast<int>(std::lround((crop.x + crop.width) * dScale)), iX + 1);
    return tPictureRect{iX, crop.y, std::min(iRight, shown.iWidth) - iX, crop.height};
}
} // namespace

CropEngine::CropEngine(const tMediaInfo& input, const tPictureRect& cropRect, int iOutWidth, int iOutHeight,
                       double dOutPixelAspect, enumPictureFit eFit)
    : FrameProcessingEngine(input, LayOutPicture(input, cropRect, iOutWidth, iOutHeight, dOutPixelAspect, eFit),
                            AV_PIX_FMT_YUV420P, [=](const tMediaInfo& shown) {
                                // Captured by value, as the base class keeps this callback after
                                // the constructor's arguments are gone.
                                return LayOutPicture(shown, SameStoredPart(cropRect, input, shown), iOutWidth,
                                                     iOutHeight, dOutPixelAspect, eFit);
                            })
{
}

CropEngine::CropEngine(const ConvertParams& params, const tPictureRect& cropRect)
    : FrameProcessingEngine(
          PlainSource(params),
          LayOutPicture(PlainSource(params), cropRect, params.iDstWidth, params.iDstHeight, 1.0, PICTURE_STRETCH),
          params.eDstFormat)
{
}
