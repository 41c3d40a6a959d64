/*
 * Measures colours and looks them up: two colours become linear channels, weighted luminances and
 * a ratio, while a colour number and a ground number become one RGB pair from the tables.
 */
#include "console/palette.hpp"

#include <algorithm>
#include <cmath>

namespace prozent {

namespace {
double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
} // namespace

double luminance(Rgb c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colours colours_in(Palette palette, int fg, int ground) {
    // Keeps both indexes inside the 16-entry tables: 18 becomes 2.
    fg &= 15;
    ground &= 15;
    if (palette == Palette::Pc) return {kPcColours[fg], kPcColours[ground]};
    const auto& text =
        is_light_ground(ground) ? kContrastColours.on_light : kContrastColours.on_dark;
    return {text[fg], kContrastColours.grounds[ground]};
}

} // namespace prozent
