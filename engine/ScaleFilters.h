#pragma once
// The libavfilter filters that scale a picture and give it the colours the output means:
// BT.601, limited range for YUV, standard dynamic range. The conversion and the preview both
// take them from here, so that both show the same picture.

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <string>

// PQ (HDR10, Dolby Vision) and HLG pictures: their light goes far above an SDR screen's white.
bool IsHighDynamicRange(AVColorTransferCharacteristic eTransfer);

// The filters that scale a picture of the given dynamic range to iWidth x iHeight with the
// swscale flags (e.g. "area") and end in eFormat; each filter is followed by a comma. The
// input's own matrix and range come with each picture.
std::string ScaleFilters(int iWidth, int iHeight, const std::string& flags, AVPixelFormat eFormat, bool bHdr);
