/*
 * Yields a finite rate from 0.5 to 300, whatever comes in.
 */
#include "engine/FrameRate.h"

#include <cmath>

bool IsPlausibleFps(double dFps)
{
    return std::isfinite(dFps) && dFps >= 0.5 && dFps <= 300.0;
}

double PlayerFrameRate(double dReal, double dAverage, double dCoded)
{
    // Agreement means within 1%: 30 against an average of 29.97 stays 30, 50 against 25 gives 25.
    if (IsPlausibleFps(dReal) && (!IsPlausibleFps(dAverage) || std::fabs(dReal - dAverage) <= 0.01 * dAverage))
        return dReal;
    if (IsPlausibleFps(dAverage))
        return dAverage;
    if (IsPlausibleFps(dCoded))
        return dCoded;
    return 25.0;
}
