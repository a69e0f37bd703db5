#pragma once
// The libavfilter filters that scale a picture and give it the colours the output means:
// BT.601, limited range for YUV, standard dynamic range. The conversion and the preview both
// take them from here, so that both show the same picture.

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <string>

// PQ (HDR10, Dolby Vision) and HLG pictures: their light goes far above an SDR screen's white.
bool IsHighDynamicRange(const AVFrame& picture);

// The filters that scale a picture of the given dynamic range to iWidth x iHeight with the
// swscale flags (e.g. "area") and end in eFormat; each filter is followed by a comma. The
// input's own matrix and range come with each picture.
std::string ScaleFilters(int iWidth, int iHeight, const std::string& flags, AVPixelFormat eFormat, bool bHdr);

// The rows of a picture that are scaled: all of them, or one field of an interlaced picture.
enum class ScaledRows { All, TopField, BottomField };

// An interlaced picture holds two fields taken half a frame period apart: scaled as one
// picture, whatever moves shows twice, side by side. The field shown first is scaled on its
// own: the picture as it was at its time, with half the rows. bFieldsWoven: the decoder's
// interlaced pictures hold both fields (else each is a field already).
ScaledRows RowsToScale(const AVFrame& picture, bool bFieldsWoven);

// The filter that keeps those rows of a picture iHeight rows high, followed by a comma; empty
// for all rows, and for a single row (one field only).
std::string RowsFilter(ScaledRows rows, int iHeight);
