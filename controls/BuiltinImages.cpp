/*
 * Wraps the raw pixel tables of the included data in MEM_RAW_IMAGE records, with the row count
 * checked at compile time.
 */
#include "controls/BuiltinImages.h"

#include "BuiltinImagesData.inc"

#include <iterator>

// The row length is not checked; width must match the data.
#define RAW_IMAGE_32(name, width, height)                                                                              \
    static_assert(std::size(name##_Data) == (height), #name " has the wrong height");                                  \
    const MEM_RAW_IMAGE name = {(width), (height), (width)*4, 32, name##_Data}

RAW_IMAGE_32(rbSliderBgLeft, 4, 6);
RAW_IMAGE_32(rbSliderBgCenter, 100, 6);
RAW_IMAGE_32(rbSliderBgRight, 4, 6);
RAW_IMAGE_32(rbSliderDown, 17, 19);
RAW_IMAGE_32(rbSliderUp, 17, 19);
RAW_IMAGE_32(mainAppIcon, 48, 48);
