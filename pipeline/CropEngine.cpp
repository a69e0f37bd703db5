#include "CropEngine.h"

CropEngine::CropEngine(const ConvertParams& params, const wxRect& cropRect)
    : FrameProcessingEngine(params), m_cropRect(cropRect)
{
}

// Crops by moving the plane pointers: no pixel is copied.
void CropEngine::PreProcessFrame(AVFrame& picture)
{
    const wxRect& r = m_cropRect;
    if (r == wxRect(0, 0, picture.width, picture.height))
        return;
    // An empty rectangle or one reaching outside leaves no picture to scale.
    if (r.width < 1 || r.height < 1 || r.x < 0 || r.y < 0 || r.x > picture.width - r.width ||
        r.y > picture.height - r.height)
        throw "Can't convert from RGB colorspace to output colorspace.";
    picture.crop_left = r.x;
    picture.crop_top = r.y;
    picture.crop_right = picture.width - r.x - r.width;
    picture.crop_bottom = picture.height - r.y - r.height;
    // Formats whose left edge cannot be moved (bit-packed, hardware) come back wider.
    if (av_frame_apply_cropping(&picture, AV_FRAME_CROP_UNALIGNED) < 0 || picture.width != r.width ||
        picture.height != r.height)
        throw "Can't convert from RGB colorspace to output colorspace.";
}
