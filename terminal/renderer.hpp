// Brings a terminal's screen up to date with the screen model: only the cells that
// changed, with as few bytes as it can. No I/O: it appends to a string.
#pragma once

#include "console/screen.hpp"
#include "terminal/colours.hpp"

#include <optional>
#include <string>

namespace prozent {

// A terminal's character set: appends the bytes that show a character and answers true,
// or appends nothing and answers false when the set lacks the character.
using Encoder = bool (*)(char32_t code, std::string& out);

// UTF-8: every character.
bool encode_utf8(char32_t code, std::string& out);
// ASCII alone (the C locale).
bool encode_ascii(char32_t code, std::string& out);

struct TerminalTraits {
    Depth depth = Depth::Ansi16;
    Palette palette = Palette::Pc;
    bool erase_in_colour = true; // erasing fills with the current background (bce)
    Encoder encode = encode_utf8;
};

// The one-cell stand-in for a character the terminal's character set lacks (the cell
// column of console/stand_in.hpp: ş s, Ł L, Ü U, ß s), a space for a cell never written.
char stand_in(char32_t code);

// What shows a character: its bytes when it takes one cell and `encode` has it, else its
// stand-in.
void append_glyph(char32_t code, Encoder encode, std::string& out);

// Where the screen lies on the terminal: screen column x shows in terminal column
// x + left, screen row y in terminal row y + top. A row that would lie above the
// terminal's first row is not shown.
struct Origin {
    int left = 0;
    int top = 0;
    bool operator==(const Origin&) const = default;
};

// Where the screen goes on a terminal of that size: centred on a larger one; on one of
// a single row fewer, without its first row (the drill only ever clears it to the
// console's colours). nullopt when the terminal cannot show the drill.
std::optional<Origin> origin_for(int columns, int rows);

class Renderer {
  public:
    explicit Renderer(TerminalTraits traits);

    // The terminal's screen is unknown: the next update draws every cell.
    // Assumes the terminal has been cleared to its default colours.
    void invalidate();
    // From now on the screen shows at `origin`; the terminal's screen is unknown, as
    // after invalidate(). Cells outside the screen's place are never written.
    void set_origin(Origin origin);
    void update(const Screen& screen, std::string& out);

    const TerminalTraits& traits() const { return traits_; }
    // What shows a character: its bytes when it takes one cell and the terminal's
    // character set has it, else its stand-in.
    void append_glyph(char32_t code, std::string& out) const;
    Origin origin() const { return origin_; }

  private:
    void move_to(int x, int y, std::string& out);
    void set_look(const Look& want, std::string& out);

    TerminalTraits traits_;
    ColourWriter colours_;
    Origin origin_{};
    Grid shown_{};
    bool known_ = false;       // shown_ holds what the terminal shows
    int tx_ = 0, ty_ = 0;      // terminal cursor in screen cells; 0 when unknown
    std::optional<Look> look_; // what the terminal writes in; nullopt when unknown
};

} // namespace prozent
