#pragma once
// The frame-processing engine of a conversion: keeps the user's crop rectangle of each
// picture and places it in the output picture as the picture fit asks.

#include "pipeline/FrameProcessingEngine.h"

class CropEngine : public FrameProcessingEngine {
public:
    // cropRect: the part of the picture to keep, in pixels of the picture as shown (upright,
    // square pixels: tMediaInfo's iWidth x iHeight). dOutPixelAspect: the shape of an output
    // pixel as players show it. A rectangle that is empty or reaches outside the picture
    // throws "Can't convert from RGB colorspace to output colorspace.".
    CropEngine(const tMediaInfo& input, const tPictureRect& cropRect, int iOutWidth, int iOutHeight,
               double dOutPixelAspect, enumPictureFit eFit);
    // An upright, square-pixel source, stretched.
    CropEngine(const ConvertParams& params, const tPictureRect& cropRect);
};
