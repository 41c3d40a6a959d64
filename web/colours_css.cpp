// Run once when the page is built (under node): prints the style sheet's colour rules,
// written from the drill's palettes, which the build puts in place of the style sheet's
// mark for them. A cell shows its text colour N as class fN and its ground N as class bN
// (the cursor: overN); the style sheet says which elements take `--text` in the contrast
// palette.
#include "console/palette.hpp"

#include <cstdint>
#include <cstdio>

namespace {

using namespace prozent;

// As short as CSS allows: #rgb where each channel's two digits are the same.
void print_rgb(Rgb c) {
    const auto doubled = [](std::uint8_t v) { return v % 17 == 0; };
    if (doubled(c.r) && doubled(c.g) && doubled(c.b)) {
        std::printf("#%x%x%x", c.r / 17, c.g / 17, c.b / 17);
    } else {
        std::printf("#%02x%02x%02x", c.r, c.g, c.b);
    }
}

} // namespace

int main() {
    std::printf("/* The PC's colours. */\n");
    for (int n = 0; n < 16; ++n) {
        std::printf(".f%d { color: ", n);
        print_rgb(kPcColours[n]);
        std::printf("; }\n");
    }
    for (int n = 0; n < 16; ++n) {
        std::printf(".b%d { --bg:", n);
        print_rgb(kPcColours[n]);
        std::printf("; }\n");
    }
    std::printf("/* More contrast, by the switch (which the system's preference turns on at "
                "first): grounds as dark or as light as the PC's allow, and each text colour "
                "in a lighter shade on a dark ground and a darker one on a light ground, so "
                "that every pair reaches 4.5:1. Forced colours, when on, have the last word. "
                "*/\n@media (forced-colors: none) {\n");
    for (int n = 0; n < 16; ++n) {
        std::printf("    .contrast .f%d { --on-dark:", n);
        print_rgb(kContrastColours.on_dark[n]);
        std::printf("; --on-light:");
        print_rgb(kContrastColours.on_light[n]);
        std::printf("; }\n");
    }
    for (int n = 0; n < 16; ++n) {
        std::printf("    .contrast .b%d { --bg:", n);
        print_rgb(kContrastColours.grounds[n]);
        std::printf("; }\n");
    }
    // Which of a text colour's two shades a cell takes, by its ground.
    for (const bool light : {false, true}) {
        std::printf("    .contrast :is(");
        const char* comma = "";
        for (int n = 0; n < 16; ++n) {
            if (is_light_ground(n) != light) continue;
            std::printf("%s.b%d, .over%d", comma, n, n);
            comma = ", ";
        }
        std::printf(") { --text:var(--on-%s); }\n", light ? "light" : "dark");
    }
    std::printf("}\n");
    return 0;
}
