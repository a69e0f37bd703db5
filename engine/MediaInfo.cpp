/*
 * Derives the shown size from the stored one by scaling only the width: 720x576 at sample aspect
 * 16/15 becomes 768x576, or 540x720 when transposed.
 */
#include "engine/MediaInfo.h"

#include <algorithm>
#include <cmath>

tMediaInfo ShownWithSampleAspect(tMediaInfo info, double dSampleAspect)
{
    info.dSampleAspect = dSampleAspect;
    const bool bTurned = info.orientation.bTranspose;
    const double dUprightAspect = bTurned ? 1.0 / dSampleAspect : dSampleAspect;
    info.iHeight = bTurned ? info.iStoredWidth : info.iStoredHeight;
    info.iWidth =
        std::max(1, static_cast<int>(std::lround((bTurned ? info.iStoredHeight : info.iStoredWidth) * dUprightAspect)));
    return info;
}
