#pragma once
// A rectangle of picture pixels: the conversion core's own, so it needs no toolkit.

struct tPictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const tPictureRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};
