#pragma once
// Built-in raw pictures and the small wxImage helpers the controls share.

#include <wx/image.h>

#include <cstdint>

// A picture compiled into the program as raw pixels.
//  bitsPerPixel 32: data is an array of `height` row pointers (top row first), each row
//                   `width` pixels of blue, green, red, alpha; rows may be shared.
//  bitsPerPixel <= 31: data points to width * height * 3 bytes of red, green, blue, rows packed.
// A null data means "no picture".
struct MEM_RAW_IMAGE {
    int32_t width;
    int32_t height;
    int32_t bytesPerRow; // informational only
    int32_t bitsPerPixel;
    const void* data;
};

// A new image with the record's pixels, or an invalid image when the record has no data.
wxImage CreateImageFromMemRawImage(const MEM_RAW_IMAGE& raw);

// Mixes alpha/255 of the colour into every pixel, in place; the alpha channel is left alone.
void BlendImageWithColor(wxImage& image, unsigned char red, unsigned char green, unsigned char blue,
                         unsigned char alpha);

// Sets each pixel's alpha from its distance to the colour: the colour itself becomes transparent.
void CreateImageAplhaFromColor(wxImage& image, unsigned char red, unsigned char green, unsigned char blue);
