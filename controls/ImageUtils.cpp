/*
 * Turns compiled-in raw pictures into wxImage objects, and tints images or derives their alpha in
 * place. The functions share no state; the two that alter an image return at once when it is
 * invalid.
 */
#include "controls/ImageUtils.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

wxImage CreateImageFromMemRawImage(const MEM_RAW_IMAGE& raw)
{
    if (!raw.data)
        return wxNullImage;

    wxImage image(raw.width, raw.height, false);
    unsigned char* pRgb = image.GetData();
    // Rows are reached through pointers, and the blue, green, red, alpha order is split into
    // wxImage's separate RGB and alpha buffers.
    if (raw.bitsPerPixel > 31) {
        image.InitAlpha();
        unsigned char* pAlpha = image.GetAlpha();
        const auto* ppRows = static_cast<const unsigned char* const*>(raw.data);
        for (int y = 0; y < raw.height; ++y) {
            const unsigned char* pPixel = ppRows[y];
            for (int x = 0; x < raw.width; ++x, pPixel += 4) {
                *pRgb++ = pPixel[2];
                *pRgb++ = pPixel[1];
                *pRgb++ = pPixel[0];
                *pAlpha++ = pPixel[3];
            }
        }
    } else {
        std::memcpy(pRgb, raw.data, size_t(raw.width) * raw.height * 3);
    }
    return image;
}

// Integer arithmetic truncates: a channel of 100 blended with 255 at alpha 60 becomes (195 * 100 +
// 60 * 255) / 255 = 136.
void BlendImageWithColor(wxImage& image, unsigned char red, unsigned char green, unsigned char blue,
                         unsigned char alpha)
{
    if (!image.IsOk())
        return;
    const unsigned char colour[3] = {red, green, blue};
    const int iKeep = 255 - alpha;
    unsigned char* pData = image.GetData();
    const size_t count = size_t(image.GetWidth()) * image.GetHeight() * 3;
    for (size_t i = 0; i < count; ++i)
        pData[i] = static_cast<unsigned char>((iKeep * pData[i] + alpha * colour[i % 3]) / 255);
}

void CreateImageAplhaFromColor(wxImage& image, unsigned char red, unsigned char green, unsigned char blue)
{
    if (!image.IsOk())
        return;
    if (!image.HasAlpha())
        image.InitAlpha();
    const unsigned char* pRgb = image.GetData();
    unsigned char* pAlpha = image.GetAlpha();
    const size_t count = size_t(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < count; ++i, pRgb += 3) {
        // The three channel differences are added, not averaged, so a pixel 100 away in each
        // channel sums to 300 and is capped at 255, fully opaque.
        const double d =
            (std::abs(pRgb[1] - green) / 255.0 + (std::abs(pRgb[0] - red) / 255.0 + std::abs(pRgb[2] - blue) / 255.0)) *
            255.0;
        pAlpha[i] = d > 255.0 ? 255 : static_cast<unsigned char>(d);
    }
}
