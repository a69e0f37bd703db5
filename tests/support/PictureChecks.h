#pragma once
// Pixel checks on converted pictures.

#include "engine/AVFrameConverter.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

struct Rgb {
    int r, g, b;
};

const Rgb RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, WHITE{255, 255, 255}, BLACK{0, 0, 0};

// A packed RGB24 picture.
struct RgbPicture {
    int iWidth = 0;
    int iHeight = 0;
    std::vector<uint8_t> pixels;

    Rgb At(int x, int y) const
    {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * iWidth + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // Pixels in [x0, x1) x [y0, y1) that differ from c by more than tolerance in a component.
    int CountOff(int x0, int y0, int x1, int y1, Rgb c, int tolerance = 16) const
    {
        int iOff = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb p = At(x, y);
                if (std::abs(p.r - c.r) > tolerance || std::abs(p.g - c.g) > tolerance ||
                    std::abs(p.b - c.b) > tolerance)
                    ++iOff;
            }
        return iOff;
    }
};

// The frame as RGB at its own size (its width, height and format must be set).
inline RgbPicture ToRgb(const AVFrame& frame)
{
    const ConvertParams params{frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                               frame.width, frame.height, AV_PIX_FMT_RGB24};
    AVFrameConverter converter(params);
    RgbPicture picture;
    picture.iWidth = frame.width;
    picture.iHeight = frame.height;
    picture.pixels.resize(converter.outputBufferSize());
    if (!converter.convert(&frame, picture.pixels.data(), static_cast<int>(picture.pixels.size())))
        picture.pixels.clear();
    return picture;
}
