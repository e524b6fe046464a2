#pragma once
#include <QRect>

namespace kv {

// Window sizes and places are given in twips; a pixel is 15 twips.
constexpr int tw(int twips)
{
    return twips / 15;
}

constexpr int toTwips(int pixels)
{
    return pixels * 15;
}

// A place given in twips, in pixels; offset (pixels) moves it down.
inline QRect twipsRect(int left, int top, int width, int height, int offset = 0)
{
    return QRect(tw(left), tw(top) + offset, tw(width), tw(height));
}

}  // namespace kv
