#pragma once
// A colour of the user-interface library: four float channels, each nominally 0 to 1.

namespace zumui::plotkin {

struct ColorRGBA
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;

    friend bool operator==(const ColorRGBA&, const ColorRGBA&) = default;
};

} // namespace zumui::plotkin
