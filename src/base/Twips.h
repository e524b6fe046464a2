#pragma once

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

}  // namespace kv
