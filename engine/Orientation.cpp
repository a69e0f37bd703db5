#include "engine/Orientation.h"

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>

tOrientation OrientationFromDisplayMatrix(const int32_t* pMatrix)
{
    tOrientation orientation;
    if (!pMatrix)
        return orientation;
    // The clockwise turn a player applies, 0 to 360.
    double dTheta = -std::round(av_display_rotation_get(pMatrix));
    dTheta -= 360.0 * std::floor(dTheta / 360.0 + 0.9 / 360.0);
    // A turn by 90 degrees clockwise is a transpose and a mirror left-right; the matrix's
    // signs tell mirror images from turns.
    if (std::fabs(dTheta - 90.0) < 1.0) {
        orientation.bTranspose = true;
        orientation.bFlipX = pMatrix[3] <= 0;
    } else if (std::fabs(dTheta - 180.0) < 1.0) {
        orientation.bFlipX = pMatrix[0] < 0;
        orientation.bFlipY = pMatrix[4] < 0;
    } else if (std::fabs(dTheta - 270.0) < 1.0) {
        orientation.bTranspose = true;
        orientation.bFlipX = pMatrix[3] < 0;
        orientation.bFlipY = true;
    } else if (std::fabs(dTheta) < 1.0) {
        orientation.bFlipY = pMatrix[4] < 0;
    }
    return orientation;
}

std::string OrientationFilters(const tOrientation& orientation)
{
    std::string filters;
    if (orientation.bTranspose)
        filters += "transpose=cclock_flip,"; // the plain transpose
    if (orientation.bFlipX)
        filters += "hflip,";
    if (orientation.bFlipY)
        filters += "vflip,";
    return filters;
}
