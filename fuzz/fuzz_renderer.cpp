// The renderer on random screens, terminal kinds and orders of updates: its output holds
// no control byte but the escape sequences it builds itself (no cell ever reaches the
// terminal as a control), never makes the terminal wrap or scroll, never writes outside
// the screen's place on a terminal of any size it can be shown on, and leaves a terminal
// that follows it showing exactly the screen at that place, in the colours the terminal
// can show, with the cursor where the screen has it.
#include "expect.hpp"
#include "screen_ops.hpp"
#include "utf8.hpp"

#include "console/screen.hpp"
#include "console/unicode.hpp"
#include "terminal/renderer.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prozent::fuzz {
namespace {

bool control(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// The character sets of the terminals: UTF-8, Latin-1 and ASCII.
enum Encoding { Utf8, Latin1, Ascii };

bool encode_latin1(char32_t code, std::string& out) {
    if (code > 0xFF) return false;
    out += static_cast<char>(code);
    return true;
}

// The character a cell shows: itself when it takes a cell of its own and the set has it,
// else its stand-in.
char32_t glyph_of(char32_t code, Encoding encoding) {
    const bool in_set = encoding == Utf8 || code <= (encoding == Latin1 ? 0xFFU : 0x7FU);
    if (cell_width(code) == 1 && in_set) return code;
    return static_cast<unsigned char>(stand_in(code));
}

constexpr char32_t kBlank = U' ';

// A terminal that knows just the sequences the renderer may send: SGR with colours and
// attributes, CUP, CUF, EL and ECH, and a backspace. Anything else breaks an expectation,
// and so does a cell written outside the place where the screen shows.
class TinyTerminal {
  public:
    struct Shown {
        char32_t glyph = kBlank;
        Look look; // the terminal's default colours: TermColour{}
    };

    TinyTerminal(Encoding encoding, bool bce) : encoding_(encoding), bce_(bce) {}

    // A terminal of that size, the screen shown at `origin`, cleared as below.
    void resize(int columns, int rows, Origin origin) {
        columns_ = columns;
        rows_ = rows;
        origin_ = origin;
        reset();
    }

    // What the program sends before the renderer starts afresh: SGR 0, home, clear.
    void reset() {
        look_ = {};
        cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_),
                      Shown{});
        x_ = y_ = 1;
        pending_wrap_ = false;
    }

    void take(std::string_view out) {
        std::size_t i = 0;
        while (i < out.size()) {
            if (out[i] == '\x1b') {
                i = sequence(out, i);
                continue;
            }
            if (out[i] == '\b') { // the renderer's own move one cell back
                FUZZ_EXPECT(!pending_wrap_ && x_ > 1);
                --x_;
                ++i;
                continue;
            }
            char32_t code = static_cast<unsigned char>(out[i]);
            const std::size_t length = encoding_ == Utf8 ? utf8_sequence(out.substr(i), code) : 1;
            FUZZ_EXPECT(length > 0);
            FUZZ_EXPECT(!control(code));
            if (encoding_ == Ascii) FUZZ_EXPECT(code < 0x80);
            print(code);
            i += length;
        }
    }

    const Shown& at(int x, int y) const { return cells_[index(x, y)]; }
    Origin origin() const { return origin_; }
    int x() const { return x_; }
    int y() const { return y_; }
    bool pending_wrap() const { return pending_wrap_; }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(x - 1);
    }

    // The terminal cell lies where the screen shows.
    bool on_screen(int x, int y) const {
        return x > origin_.left && x <= origin_.left + kColumns && y > origin_.top &&
               y <= origin_.top + kRows;
    }

    void print(char32_t glyph) {
        FUZZ_EXPECT(!pending_wrap_); // the next glyph would wrap, or scroll the terminal
        FUZZ_EXPECT(on_screen(x_, y_));
        cells_[index(x_, y_)] = {glyph, look_};
        if (x_ == columns_) {
            pending_wrap_ = true;
        } else {
            ++x_;
        }
    }

    void erase(int from, int to) {
        for (int column = from; column <= to; ++column) {
            FUZZ_EXPECT(on_screen(column, y_));
            // Erased in the current ground where the terminal does that, without the
            // attributes that only text shows.
            Look erased = look_;
            if (!bce_) erased.ground = {};
            erased.underline = erased.reverse = false;
            cells_[index(column, y_)] = {kBlank, erased};
        }
    }

    // ESC [ parameters final, from `start`; returns where the next byte begins.
    std::size_t sequence(std::string_view out, std::size_t start) {
        std::size_t i = start + 1;
        FUZZ_EXPECT(i < out.size() && out[i] == '[');
        std::vector<int> params{0};
        bool given = false;
        for (++i; i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';'); ++i) {
            if (out[i] == ';') {
                params.push_back(0);
            } else {
                params.back() = params.back() * 10 + (out[i] - '0');
                FUZZ_EXPECT(params.back() < 10000);
            }
            given = true;
        }
        FUZZ_EXPECT(i < out.size());
        const char final = out[i];
        if (final == 'm') {
            for (std::size_t k = 0; k < params.size(); ++k) k = sgr(params, k);
            return i + 1;
        }
        if (final == 'H') {
            const int row = params[0] == 0 ? 1 : params[0];
            const int column = params.size() < 2 || params[1] == 0 ? 1 : params[1];
            FUZZ_EXPECT(params.size() <= 2);
            FUZZ_EXPECT(row >= 1 && row <= rows_ && column >= 1 && column <= columns_);
            FUZZ_EXPECT(on_screen(column, row));
            x_ = column;
            y_ = row;
            pending_wrap_ = false;
            return i + 1;
        }
        FUZZ_EXPECT(params.size() == 1);
        FUZZ_EXPECT(!pending_wrap_); // terminals differ on what these do at the margin
        const int n = params[0] == 0 ? 1 : params[0];
        switch (final) {
        case 'C':
            FUZZ_EXPECT(on_screen(x_ + n, y_));
            x_ += n;
            break;
        case 'K':
            FUZZ_EXPECT(!given);
            erase(x_, columns_);
            break;
        case 'X':
            FUZZ_EXPECT(x_ + n - 1 <= columns_);
            erase(x_, x_ + n - 1);
            break;
        default:
            broken(__FILE__, __LINE__, "a sequence the renderer has no business sending");
        }
        return i + 1;
    }

    // The SGR parameter at `k`, with those it takes; returns the index of its last one.
    std::size_t sgr(const std::vector<int>& params, std::size_t k) {
        const int p = params[k];
        if (p == 38 || p == 48) {
            TermColour& colour = p == 38 ? look_.text : look_.ground;
            FUZZ_EXPECT(k + 1 < params.size());
            if (params[k + 1] == 5) {
                FUZZ_EXPECT(k + 2 < params.size() && params[k + 2] >= 16 && params[k + 2] <= 255);
                colour = {TermColour::Kind::Indexed, static_cast<std::uint32_t>(params[k + 2])};
                return k + 2;
            }
            FUZZ_EXPECT(params[k + 1] == 2 && k + 4 < params.size());
            std::uint32_t rgb = 0;
            for (std::size_t c = k + 2; c <= k + 4; ++c) {
                FUZZ_EXPECT(params[c] <= 255);
                rgb = rgb << 8 | static_cast<std::uint32_t>(params[c]);
            }
            colour = {TermColour::Kind::Rgb, rgb};
            return k + 4;
        }
        const auto ansi = [](int n) {
            return TermColour{TermColour::Kind::Ansi, static_cast<std::uint32_t>(n)};
        };
        if (p == 0) {
            look_ = {};
        } else if (p == 1 || p == 22) {
            look_.bold = p == 1;
        } else if (p == 4 || p == 24) {
            look_.underline = p == 4;
        } else if (p == 7 || p == 27) {
            look_.reverse = p == 7;
        } else if (p >= 30 && p <= 37) {
            look_.text = ansi(p - 30);
        } else if (p >= 90 && p <= 97) {
            look_.text = ansi(p - 90 + 8);
        } else if (p == 39) {
            look_.text = {};
        } else if (p >= 40 && p <= 47) {
            look_.ground = ansi(p - 40);
        } else if (p >= 100 && p <= 107) {
            look_.ground = ansi(p - 100 + 8);
        } else if (p == 49) {
            look_.ground = {};
        } else {
            broken(__FILE__, __LINE__, "an SGR parameter the renderer has no business sending");
        }
        return k;
    }

    Encoding encoding_;
    bool bce_;
    int columns_ = kColumns, rows_ = kRows;
    Origin origin_{};
    std::vector<Shown> cells_;
    Look look_;
    int x_ = 1, y_ = 1;
    bool pending_wrap_ = false;
};

// The rows of the screen that fall above the terminal's first are not shown; a cursor in
// them shows in the terminal's first row.
void expect_shown(const TinyTerminal& terminal, const Screen& screen, const ColourWriter& colours,
                  Encoding encoding) {
    const Origin origin = terminal.origin();
    for (int y = std::max(1, 1 - origin.top); y <= kRows; ++y) {
        for (int x = 1; x <= kColumns; ++x) {
            const Cell& cell = screen.at(x, y);
            const char32_t glyph = glyph_of(cell.ch, encoding);
            const Look want = colours.look(cell);
            const TinyTerminal::Shown& got = terminal.at(x + origin.left, y + origin.top);
            FUZZ_EXPECT(got.glyph == glyph);
            FUZZ_EXPECT(got.look.ground == want.ground && got.look.reverse == want.reverse &&
                        got.look.underline == want.underline);
            if (glyph != kBlank) FUZZ_EXPECT(got.look == want);
        }
    }
    FUZZ_EXPECT(!terminal.pending_wrap());
    FUZZ_EXPECT(terminal.x() == screen.cursor_x() + origin.left &&
                terminal.y() == std::max(screen.cursor_y() + origin.top, 1));
}

} // namespace
} // namespace prozent::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace prozent;
    using namespace prozent::fuzz;
    FuzzedDataProvider data(bytes, size);
    constexpr std::array<Depth, 6> kDepths = {Depth::None,   Depth::Mono,    Depth::Ansi8,
                                              Depth::Ansi16, Depth::Indexed, Depth::Direct};
    TerminalTraits traits;
    traits.depth = data.PickValueInArray(kDepths);
    traits.palette = data.ConsumeBool() ? Palette::Contrast : Palette::Pc;
    traits.erase_in_colour = data.ConsumeBool();
    const auto encoding = static_cast<Encoding>(data.ConsumeIntegralInRange(0, 2));
    constexpr std::array<Encoder, 3> kEncoders = {encode_utf8, encode_latin1, encode_ascii};
    traits.encode = kEncoders[encoding];

    // Terminal sizes the screen can be shown on: as large, a row fewer, wider and taller
    // by odd and even amounts.
    struct Size {
        int columns, rows;
    };
    constexpr std::array<Size, 7> kSizes = {Size{80, 25}, Size{80, 24}, Size{81, 24}, Size{100, 30},
                                            Size{83, 27}, Size{81, 26}, Size{200, 60}};

    Renderer renderer(traits);
    const ColourWriter colours(traits.depth, traits.palette);
    TinyTerminal terminal(encoding, traits.erase_in_colour);
    terminal.reset();
    Screen screen;
    std::string out;
    auto update = [&] {
        out.clear();
        renderer.update(screen, out);
        terminal.take(out);
        expect_shown(terminal, screen, colours, encoding);
    };
    while (data.remaining_bytes() > 0) {
        switch (data.ConsumeIntegralInRange(0, 15)) {
        case 0:
        case 1:
        case 2:
            update();
            break;
        case 3: { // resized, or cleared at the same size
            const Size chosen = data.PickValueInArray(kSizes);
            const std::optional<Origin> origin = origin_for(chosen.columns, chosen.rows);
            FUZZ_EXPECT(origin.has_value());
            terminal.resize(chosen.columns, chosen.rows, *origin);
            renderer.set_origin(*origin);
            break;
        }
        default:
            apply(screen, next_screen_op(data));
            break;
        }
    }
    update();
    // Nothing changed: nothing to send but, at most, the cursor.
    out.clear();
    renderer.update(screen, out);
    FUZZ_EXPECT(out.empty());
    return 0;
}
