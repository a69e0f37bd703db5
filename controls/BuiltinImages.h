#pragma once
// The pictures compiled into the program (see artwork/ for their source).

#include "controls/ImageUtils.h"

// Range bar: the slider track's left end, tiled middle and right end (4x6, 100x6, 4x6).
extern const MEM_RAW_IMAGE rbSliderBgLeft;
extern const MEM_RAW_IMAGE rbSliderBgCenter;
extern const MEM_RAW_IMAGE rbSliderBgRight;
// Range bar: the current-time arrow (points down) and the selection arrows (points up), 17x19.
extern const MEM_RAW_IMAGE rbSliderDown;
extern const MEM_RAW_IMAGE rbSliderUp;
// The application's 48x48 icon, also shown in the About box.
extern const MEM_RAW_IMAGE mainAppIcon;

// The 157x179 start picture of the preview, in XPM form: wxBitmap(startPicture_xpm).
extern const char* const startPicture_xpm[];
