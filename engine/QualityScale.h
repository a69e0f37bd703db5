#pragma once
// The quality a user picks, 0 (lowest) to iMaxQuality, is the key-picture interval read backwards.

#include <cstdint>

constexpr int32_t iMaxQuality = 20;
// The interval a new conversion starts with: quality 15.
constexpr int32_t iDefaultGopSize = 5;

constexpr int32_t QualityFromGopSize(int32_t iGopSize)
{
    return iMaxQuality - iGopSize;
}

constexpr int32_t GopSizeFromQuality(int32_t iQuality)
{
    return iMaxQuality - iQuality;
}
