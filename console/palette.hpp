// The drill's colours as it means them: the PC's 16, and a contrast palette in which every
// text stands at 4.5 : 1 or more on its ground. Both front ends take their colours from
// here: the terminal's colour writer, and the page's style sheet, which the page's build
// writes from these tables.
#pragma once

#include "console/screen.hpp"

#include <array>
#include <cstdint>

namespace prozent {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// WCAG's relative luminance of an sRGB colour, and the contrast ratio of two colours
// (1 to 21, the lighter over the darker).
double luminance(Rgb c);
double contrast(Rgb a, Rgb b);

// A cell's ground: its background with the bright flag, 0..15 (8..15 the bright forms).
constexpr int ground_of(const Cell& cell) {
    return cell.bg + (cell.bright_bg ? 8 : 0);
}

// The grounds light enough that the contrast palette writes dark text on them.
constexpr bool is_light_ground(int ground) {
    return ground == 7 || ground >= 10;
}

enum class Palette : std::uint8_t {
    Pc,       // the PC's colours, exactly
    Contrast, // every pair at 4.5 : 1 or more
};

// Text colour `fg` (0..15) on ground `ground` (0..15) in a palette.
struct Colours {
    Rgb text, ground;
    bool operator==(const Colours&) const = default;
};
Colours colours_in(Palette palette, int fg, int ground);

// The PC's 16 colours, as a VGA shows them.
inline constexpr std::array<Rgb, 16> kPcColours = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The contrast palette: grounds as dark or as light as the PC's allow, and each text colour
// in a lighter shade for dark grounds and a darker one for light grounds.
struct ContrastPalette {
    std::array<Rgb, 16> grounds;
    std::array<Rgb, 16> on_dark;
    std::array<Rgb, 16> on_light;
};
inline constexpr ContrastPalette kContrastColours = {
    {{
        {0x00, 0x00, 0x00},
        {0x00, 0x00, 0x80},
        {0x00, 0x4D, 0x00},
        {0x00, 0x55, 0x55},
        {0x80, 0x00, 0x00},
        {0x66, 0x00, 0x66},
        {0x66, 0x33, 0x00},
        {0xC0, 0xC0, 0xC0},
        {0x33, 0x33, 0x33},
        {0x23, 0x23, 0xA0},
        {0x80, 0xFF, 0x80},
        {0x88, 0xFF, 0xFF},
        {0xFF, 0x8C, 0x8C},
        {0xFF, 0x8C, 0xFF},
        {0xFF, 0xFF, 0x88},
        {0xFF, 0xFF, 0xFF},
    }},
    {{
        {0xC0, 0xC0, 0xC0},
        {0xBD, 0xBD, 0xE9},
        {0x7A, 0xD3, 0x7A},
        {0x6B, 0xCE, 0xCE},
        {0xE6, 0xB3, 0xB3},
        {0xE4, 0xAD, 0xE4},
        {0xDB, 0xB8, 0x94},
        {0xBE, 0xBE, 0xBE},
        {0xBE, 0xBE, 0xBE},
        {0xB8, 0xB8, 0xFF},
        {0x55, 0xFF, 0x55},
        {0x55, 0xFF, 0xFF},
        {0xFF, 0xA7, 0xA7},
        {0xFF, 0x99, 0xFF},
        {0xFF, 0xFF, 0x55},
        {0xFF, 0xFF, 0xFF},
    }},
    {{
        {0x3F, 0x3F, 0x3F},
        {0x00, 0x00, 0xAA},
        {0x00, 0x4B, 0x00},
        {0x00, 0x47, 0x47},
        {0x85, 0x00, 0x00},
        {0x74, 0x00, 0x74},
        {0x66, 0x33, 0x00},
        {0x3D, 0x3D, 0x3D},
        {0x3F, 0x3F, 0x3F},
        {0x31, 0x31, 0x94},
        {0x18, 0x47, 0x18},
        {0x18, 0x47, 0x47},
        {0x70, 0x25, 0x25},
        {0x66, 0x22, 0x66},
        {0x41, 0x41, 0x00},
        {0x40, 0x40, 0x40},
    }},
};

// Every pair of text colour and ground that the drill writes text in (a wrong answer's head
// and the line under it are covered by the worked solution before they show on the screen,
// but a transcript of lines shows them).
struct ShownPair {
    int fg, ground;
};
inline constexpr std::array<ShownPair, 15> kShownPairs = {{
    {15, 3},  // white on cyan: the title, the dialogues, the task screen
    {4, 11},  // red on light cyan: the kind of task in the title
    {10, 3},  // light green on cyan: the title's credit line, the hint lines
    {7, 3},   // light grey on cyan: the level
    {8, 7},   // dark grey on light grey: the prompts for Enter
    {15, 5},  // white on magenta: the task window, the farewell
    {7, 5},   // light grey on magenta: the farewell's last line
    {15, 4},  // white on red: the entry field
    {15, 2},  // white on green: a right answer
    {15, 12}, // white on light red: a wrong answer's head
    {10, 1},  // light green on blue: the line under it
    {14, 1},  // yellow on blue: the worked solution
    {3, 1},   // cyan on blue: the star bar
    {14, 6},  // yellow on brown: the evaluation
    {1, 6},   // blue on brown: the working time
}};

} // namespace prozent
