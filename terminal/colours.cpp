/*
 * Works out how a cell shows on the terminal and writes the SGR parameters that lead there. look
 * turns a cell into a Look for the depth and palette fixed at construction; change compares it
 * with the Look shown before and writes only what differs. The writer does not remember the
 * terminal's state: the caller keeps the last Look and passes it in, or nullopt.
 */
#include "terminal/colours.hpp"

namespace prozent {

namespace {

// PC colour number -> ANSI colour number (and back: the mapping is its own inverse).
constexpr std::array<std::uint32_t, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// Expects 0 to 15. Bright red, PC colour 12, gives 8 + kAnsi[4] = 9.
TermColour ansi(int pc) {
    return {TermColour::Kind::Ansi, (pc >= 8 ? 8 : 0) + kAnsi[pc % 8]};
}

TermColour rgb(Rgb c) {
    return {TermColour::Kind::Rgb, (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b};
}

void add(std::string& params, std::uint32_t n) {
    if (!params.empty()) params += ';';
    params += std::to_string(n);
}

// `base` 30 for text, 40 for the ground.
void add_colour(std::string& params, const TermColour& c, std::uint32_t base) {
    switch (c.kind) {
    case TermColour::Kind::Default:
        add(params, base + 9);
        break;
    case TermColour::Kind::Ansi:
        // Bright colours have their own range 60 higher: value 9 as text gives 30 + 60 + 1 = 91.
        add(params, c.value < 8 ? base + c.value : base + 60 + c.value - 8);
        break;
    case TermColour::Kind::Indexed:
        add(params, base + 8);
        add(params, 5);
        add(params, c.value);
        break;
    case TermColour::Kind::Rgb:
        add(params, base + 8);
        add(params, 2);
        add(params, c.value >> 16);
        add(params, (c.value >> 8) & 0xFF);
        add(params, c.value & 0xFF);
        break;
    }
}

// Text colours that carry no mark of their own: black, the greys and white.
constexpr bool is_plain_text(int fg) {
    return fg == 0 || fg == 7 || fg == 8 || fg == 15;
}

} // namespace

Look mono_look(const Cell& cell) {
    Look look;
    const int ground = ground_of(cell);
    look.underline = ground == 4;                             // the entry field
    look.reverse = ground == 5 || ground == 7 || ground >= 8; // windows, prompts, a head
    // A blank shows no text colour, so it gets the same look whatever its fg is.
    look.bold = cell.ch != U' ' && !is_plain_text(cell.fg);
    return look;
}

ColourWriter::ColourWriter(Depth depth, Palette palette) : depth_(depth), palette_(palette) {
    if (depth_ == Depth::Indexed) indexed_ = indexed_colours(palette_);
}

Look ColourWriter::look(const Cell& cell) const {
    const int ground = ground_of(cell);
    switch (depth_) {
    case Depth::None:
        return {};
    case Depth::Mono:
        return mono_look(cell);
    case Depth::Ansi8: {
        // Text colour 12 becomes ANSI colour 1 in bold.
        Look eight{ansi(cell.fg % 8), ansi(cell.bg)};
        eight.bold = cell.fg >= 8;
        return eight;
    }
    case Depth::Ansi16:
        return {ansi(cell.fg), ansi(ground)};
    case Depth::Indexed:
        return {{TermColour::Kind::Indexed, indexed_.texts[cell.fg & 15][ground]},
                {TermColour::Kind::Indexed, indexed_.grounds[ground]}};
    case Depth::Direct: {
        const Colours c = colours_in(palette_, cell.fg, ground);
        return {rgb(c.text), rgb(c.ground)};
    }
    }
    return {};
}

void ColourWriter::change(const std::optional<Look>& shown, const Look& want,
                          std::string& out) const {
    if (depth_ == Depth::None || (shown && *shown == want)) return;
    std::string params;
    Look from;
    if (!shown) {
        // Written even when `want` is the default look; the 0 makes the default `from` true for
        // the comparisons below.
        add(params, 0); // from the terminal's defaults
    } else {
        from = *shown;
    }
    if (from.bold != want.bold) add(params, want.bold ? 1 : 22);
    if (from.underline != want.underline) add(params, want.underline ? 4 : 24);
    if (from.reverse != want.reverse) add(params, want.reverse ? 7 : 27);
    if (from.text != want.text) add_colour(params, want.text, 30);
    if (from.ground != want.ground) add_colour(params, want.ground, 40);
    // params is not empty here: either it holds the 0, or the looks differ in some field. An empty
    // list would mean a full reset.
    out += "\x1b[";
    out += params;
    out += 'm';
}

bool ColourWriter::erases_as(const Look& look, bool erase_in_colour) {
    // Text colour and bold do not matter, as a blank shows neither.
    if (look.underline || look.reverse) return false;
    return look.ground.kind == TermColour::Kind::Default || erase_in_colour;
}

} // namespace prozent
