/*
 * Both constructors only work out the layout of the crop and hand it to the base class, which does
 * all the filtering.
 */
#include "pipeline/CropEngine.h"

CropEngine::CropEngine(const tMediaInfo& input, const tPictureRect& cropRect, int iOutWidth, int iOutHeight,
                       double dOutPixelAspect, enumPictureFit eFit)
    : FrameProcessingEngine(input, LayOutPicture(input, cropRect, iOutWidth, iOutHeight, dOutPixelAspect, eFit),
                            AV_PIX_FMT_YUV420P)
{
}

// PlainSource is static, so it can run before the base is constructed.
CropEngine::CropEngine(const ConvertParams& params, const tPictureRect& cropRect)
    : FrameProcessingEngine(
          PlainSource(params),
          LayOutPicture(PlainSource(params), cropRect, params.iDstWidth, params.iDstHeight, 1.0, PICTURE_STRETCH),
          params.eDstFormat)
{
}
