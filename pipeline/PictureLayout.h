#pragma once
// Where the part of the input picture that the user keeps lands in the output picture:
// turned upright, in its own shape (fit), cut to the output's shape (fill) or stretched.

#include "engine/CodecParams.h"
#include "engine/MediaInfo.h"
#include "pipeline/PictureRect.h"

struct tPictureLayout {
    tPictureRect source; // the part of the stored picture that is shown, in stored pixels
    int iScaledWidth = 0; // its size once scaled, before it is turned upright
    int iScaledHeight = 0;
    tPictureRect content; // where the upright picture lies in the output; black around it
    int iOutWidth = 0;
    int iOutHeight = 0;
};

// crop: in pixels of the picture as shown (tMediaInfo's iWidth x iHeight). dOutPixelAspect:
// the width of an output pixel over its height as players show it. Throws
// "Can't convert from RGB colorspace to output colorspace." for a rectangle that is empty or
// reaches outside the picture.
tPictureLayout LayOutPicture(const tMediaInfo& input, const tPictureRect& crop, int iOutWidth, int iOutHeight,
                             double dOutPixelAspect, enumPictureFit eFit);
