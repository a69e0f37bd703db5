#include "CropEngine.h"

namespace {
tPictureRect PictureRect(const wxRect& r)
{
    return tPictureRect{r.x, r.y, r.width, r.height};
}
} // namespace

CropEngine::CropEngine(const tMediaInfo& input, const wxRect& cropRect, int iOutWidth, int iOutHeight,
                       double dOutPixelAspect, enumPictureFit eFit)
    : FrameProcessingEngine(input,
                            LayOutPicture(input, PictureRect(cropRect), iOutWidth, iOutHeight, dOutPixelAspect, eFit),
                            AV_PIX_FMT_YUV420P)
{
}

CropEngine::CropEngine(const ConvertParams& params, const wxRect& cropRect)
    : FrameProcessingEngine(PlainSource(params),
                            LayOutPicture(PlainSource(params), PictureRect(cropRect), params.iDstWidth,
                                          params.iDstHeight, 1.0, PICTURE_STRETCH),
                            params.eDstFormat)
{
}
