/*
 * Plays the bytes a renderer sends into a libvterm terminal and compares what that terminal then
 * shows with the screen model, cell by cell and at the cursor. Random screens go through this
 * comparison at several terminal sizes and colour depths; other tests compare the bytes of a
 * single update directly, for cost and for stray control bytes. A typical test changes a Screen,
 * lets the Renderer write the difference into a string, and checks or plays that string. The
 * origin links the two sides: terminal position = screen position + origin, both counted from 1.
 */
#include "console/screen.hpp"
#include "terminal/renderer.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vterm.h>

namespace prozent {
namespace {

// A real terminal emulator that the renderer's bytes are played into.
class Emulator {
  public:
    // libvterm takes rows before columns, the reverse of the order used in these tests.
    explicit Emulator(int columns = kColumns, int rows = kRows)
        : vt_(vterm_new(rows, columns)), columns_(columns), rows_(rows) {
        // UTF-8 has to be on before the hard reset below, which picks the default character
        // encoding by this mode.
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    // Frees the screen layer too, which belongs to the terminal; screen_ must not be freed by
    // itself.
    ~Emulator() { vterm_free(vt_); }
    // A copy would share the terminal handle and free it a second time.
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void play(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    // A new size, then what the program sends on a resize: default colours, home, clear.
    void resize(int columns, int rows) {
        vterm_set_size(vt_, rows, columns);
        columns_ = columns;
        rows_ = rows;
        // The colours go back to default before the clear, because libvterm erases with the
        // current background. In the other order a coloured ground would fill the cells around the
        // screen, which expect_same wants in the default colour.
        play("\x1b[0m\x1b[H\x1b[2J");
    }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // Takes positions counted from 1, column first; libvterm counts from 0 and puts the row first,
    // so (45, 16) becomes {15, 44}.
    VTermScreenCell cell(int x, int y) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{y - 1, x - 1}, &c);
        return c;
    }
    // Counted from 0, as libvterm gives it; expect_same adds the 1.
    VTermPos cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }

  private:
    VTerm* vt_;
    VTermScreen* screen_;
    int columns_, rows_;
};

// A colour as the emulator holds it, in the terms the program tells it.
TermColour shown_colour(const VTermColor& c, bool text) {
    // The default flag is tested first, since a default colour still carries ordinary colour
    // values, which would otherwise be taken for a chosen colour. Text and ground have a flag
    // each.
    if (text ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return {};
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        const std::uint32_t idx = c.indexed.idx;
        // The emulator holds one index for both ways of choosing a colour, so the number decides:
        // 3 comes back as Ansi, 196 as Indexed.
        return {idx < 16 ? TermColour::Kind::Ansi : TermColour::Kind::Indexed, idx};
    }
    // Packed as 0xRRGGBB: red 0x12, green 0x34 and blue 0x56 give 0x123456.
    return {TermColour::Kind::Rgb,
            (std::uint32_t{c.rgb.red} << 16) | (std::uint32_t{c.rgb.green} << 8) | c.rgb.blue};
}

// How the emulator shows a cell, as a Look; a blank shows only its ground and the
// attributes a blank shows.
Look shown_look(const VTermScreenCell& c, bool blank) {
    Look look;
    look.ground = shown_colour(c.bg, false);
    look.reverse = c.attrs.reverse != 0;
    look.underline = c.attrs.underline != 0;
    if (!blank) {
        look.text = shown_colour(c.fg, true);
        look.bold = c.attrs.bold != 0;
    }
    return look;
}

// Drops from the wanted look the same fields that shown_look leaves out for a blank. The two have
// to stay in step, or blanks that look alike would compare as different.
Look blank_part(Look look) {
    look.text = {};
    look.bold = false;
    return look;
}

TerminalTraits traits(Depth depth, bool bce, Palette palette = Palette::Pc) {
    TerminalTraits t;
    t.depth = depth;
    t.palette = palette;
    t.erase_in_colour = bce;
    return t;
}

// Every cell and the cursor of the emulator agree with the screen model placed at
// `origin`, in the looks `colours` gives; the terminal's cells outside that place are
// blank in its default colours.
void expect_same(const Emulator& emu, const Screen& screen, const ColourWriter& colours,
                 Origin origin, const std::string& when) {
    // Goes over the terminal's cells rather than the screen's, so the margins are checked as well,
    // and a screen row that lies off the terminal is not asked for.
    for (int row = 1; row <= emu.rows(); ++row) {
        for (int column = 1; column <= emu.columns(); ++column) {
            // With origin {10, 2} the terminal's column 11, row 3 is the screen's 1,1. With {0,
            // -1} the terminal's row 1 is the screen's row 2, and screen row 1 is not compared.
            const int x = column - origin.left, y = row - origin.top;
            const VTermScreenCell got = emu.cell(column, row);
            // An erased cell holds 0 and a written blank holds a space; both count as a blank, so
            // the renderer is free to erase or to write.
            const char32_t shown = got.chars[0] == 0 ? U' ' : got.chars[0];
            if (x < 1 || x > kColumns || y < 1 || y > kRows) {
                ASSERT_TRUE(shown == U' ' && VTERM_COLOR_IS_DEFAULT_BG(&got.bg))
                    << when << ": written outside the screen at " << column << "," << row;
                continue;
            }
            const Cell& want = screen.at(x, y);
            // Only ASCII is compared by value. From 0x80 up the character shown may be a
            // replacement, so the cell is compared with itself and just its look is checked.
            ASSERT_EQ(shown, want.ch < 0x80 ? static_cast<char32_t>(want.ch) : shown)
                << when << " at " << x << "," << y;
            const bool blank = want.ch == ' ';
            const Look look = colours.look(want);
            ASSERT_TRUE(shown_look(got, blank) == (blank ? blank_part(look) : look))
                << when << " at " << x << "," << y;
        }
    }
    // A cursor in the row a short terminal leaves out shows in the first row.
    const VTermPos pos = emu.cursor();
    EXPECT_EQ(pos.col + 1, screen.cursor_x() + origin.left) << when;
    // Screen row 1 under origin {0, -1} would be terminal row 0; it is held at 1.
    EXPECT_EQ(pos.row + 1, std::max(screen.cursor_y() + origin.top, 1)) << when;
}

TEST(Renderer, OriginForEachTerminalSize) {
    struct Case {
        int columns, rows;
        std::optional<Origin> origin;
    };
    // The origin is half of the spare columns and rows, rounded down: 120 x 40 leaves 40 and 15,
    // so {20, 7}. One row short gives top -1; under 80 columns or 24 rows there is no origin.
    const Case cases[] = {
        {80, 25, Origin{0, 0}},    {80, 24, Origin{0, -1}},  {81, 26, Origin{0, 0}},
        {82, 27, Origin{1, 1}},    {100, 30, Origin{10, 2}}, {120, 40, Origin{20, 7}},
        {200, 24, Origin{60, -1}}, {79, 25, std::nullopt},   {80, 23, std::nullopt},
        {70, 20, std::nullopt},    {1, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Origin> got = origin_for(c.columns, c.rows);
        // Has to be an ASSERT: if only one side had a value, the lines below would read an empty
        // optional.
        ASSERT_EQ(got.has_value(), c.origin.has_value()) << c.columns << " x " << c.rows;
        if (got) {
            EXPECT_EQ(got->left, c.origin->left) << c.columns << " x " << c.rows;
            EXPECT_EQ(got->top, c.origin->top) << c.columns << " x " << c.rows;
        }
    }
}

struct RoundTrip {
    const char* name;
    // GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of
    // the struct.
    friend void PrintTo(const RoundTrip& r, std::ostream* os) { *os << r.name; }
    Depth depth;
    bool bce;
    Palette palette;
};
struct RendererRoundTrip : ::testing::TestWithParam<RoundTrip> {};

// Random screens, with the terminal resized now and then the way the program handles it
// (cleared, the new origin set): each update leaves the terminal showing the screen.
TEST_P(RendererRoundTrip, RandomScreensArriveExactlyAtEverySize) {
    const RoundTrip& c = GetParam();
    const ColourWriter colours(c.depth, c.palette);
    // 80 x 25 first, so every size is reached from another; 81 and 83 columns leave the
    // screen's right edge short of the terminal's.
    constexpr std::pair<int, int> kSizes[] = {{80, 25}, {80, 24}, {100, 30}, {81, 24}, {83, 27}};
    // The loop below runs this many rounds for each of the 5 sizes, 300 in all. A size added to
    // kSizes needs that 5 raised, or it is not reached.
    constexpr int kRoundsPerSize = 60;
    // A fixed seed, so a failing round comes again on the next run of the same build.
    std::mt19937 rng(1234);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Screen, renderer and emulator live through all rounds, so each update starts from what the
    // earlier ones left behind and a wrong cell can show up rounds later.
    Screen screen;
    Renderer renderer(traits(c.depth, c.bce, c.palette));
    Emulator emu;
    Origin origin{};
    for (int round = 0; round < kRoundsPerSize * 5; ++round) {
        if (round % kRoundsPerSize == 0) {
            // Rounds 0 to 59 use the first size, and round 60 changes to the second.
            const auto [columns, rows] = kSizes[round / kRoundsPerSize];
            emu.resize(columns, rows);
            origin = origin_for(columns, rows).value();
            // The emulator has just been cleared, so the renderer must learn of it before the next
            // update; if it still counted on the old contents, unchanged cells would stay blank.
            renderer.set_origin(origin);
        }
        // Up to 12 operations pile up before one update, so it meets changes that overwrite each
        // other.
        for (int op = pick(1, 12); op > 0; --op) {
            // The values 7 and 8 both reach the default, which makes writing text twice as likely
            // as any other operation.
            switch (pick(0, 8)) {
            case 0: {
                const int x1 = pick(1, 80), y1 = pick(1, 25);
                // The far corner is drawn from the near one upwards, so the window is at least one
                // cell wide and high.
                screen.WINDOW(x1, y1, pick(x1, 80), pick(y1, 25));
                break;
            }
            case 1:
                screen.CLRSCR();
                break;
            case 2:
                screen.TEXTCOLOR(pick(0, 255));
                break;
            case 3:
                screen.TEXTBACKGROUND(pick(0, 15));
                break;
            case 4:
                screen.GOTOXY(pick(1, 80), pick(1, 25));
                break;
            case 5:
                screen.line_end();
                break;
            case 6:
                for (int n = pick(1, 3); n > 0; --n) screen.rub_out();
                break;
            default:
                // Up to 90 characters are more than a full row of 80, so a run can pass the end of
                // a line. About one in four is a blank, the rest are visible ASCII.
                for (int n = pick(1, 90); n > 0; --n) {
                    screen.put(
                        static_cast<unsigned char>(pick(0, 3) == 0 ? ' ' : pick(0x21, 0x7E)));
                }
            }
        }
        std::string out;
        renderer.update(screen, out);
        emu.play(out);
        expect_same(emu, screen, colours, origin,
                    "round " + std::to_string(round) + " in " + std::to_string(emu.columns()) +
                        " x " + std::to_string(emu.rows()));
        // An ASSERT in expect_same leaves only that function; without this the later rounds would
        // repeat the same failure.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

constexpr RoundTrip kRoundTrips[] = {
    {"Direct", Depth::Direct, true, Palette::Pc},
    {"DirectContrast", Depth::Direct, false, Palette::Contrast},
    {"Indexed", Depth::Indexed, true, Palette::Pc},
    {"IndexedContrast", Depth::Indexed, true, Palette::Contrast},
    {"Ansi16", Depth::Ansi16, false, Palette::Pc},
    {"Ansi8", Depth::Ansi8, true, Palette::Pc},
    {"Mono", Depth::Mono, true, Palette::Pc},
    {"MonoWithoutBce", Depth::Mono, false, Palette::Pc},
};
// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Terminals, RendererRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Renderer, NothingChangedSendsNothing) {
    Screen screen;
    Renderer renderer(traits(Depth::Ansi16, true));
    std::string out;
    renderer.update(screen, out);
    // Drops the bytes of the first drawing, so only those of the second update are compared.
    out.clear();
    renderer.update(screen, out);
    EXPECT_EQ(out, "");
}

// What a learner's screen costs is the same wherever the screen lies on the terminal.
struct Placement {
    const char* name;
    friend void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }
    Origin origin;
    // The sequence names the row first, counted from 1: with origin {10, 2} it is row 16 + 2 and
    // column 45 + 10, hence 18;55.
    const char* move_to_entry_field; // the cursor to screen column 45, row 16
};
constexpr Placement kPlacements[] = {
    {"80x25", {0, 0}, "\x1b[16;45H"},
    {"80x24", {0, -1}, "\x1b[15;45H"},
    {"100x30", {10, 2}, "\x1b[18;55H"},
};

struct RendererPlaced : ::testing::TestWithParam<Placement> {};

TEST_P(RendererPlaced, EachStarOfTheStarBarCostsOneByte) {
    for (const Depth depth :
         {Depth::Ansi8, Depth::Ansi16, Depth::Indexed, Depth::Direct, Depth::Mono}) {
        SCOPED_TRACE(static_cast<int>(depth));
        Screen screen;
        screen.WINDOW(4, 3, 76, 24);
        screen.TEXTCOLOR(14);
        screen.TEXTBACKGROUND(1);
        screen.CLRSCR();
        screen.TEXTCOLOR(3);
        screen.GOTOXY(7, 21);
        const Placement& placement = GetParam();
        Renderer renderer(traits(depth, true));
        renderer.set_origin(placement.origin);
        std::string out;
        // Sends the coloured window before the loop, so its bytes are not counted with a star's.
        renderer.update(screen, out);
        // From column 7 the 61 stars end at column 67 of a window 73 columns wide, so no star
        // wraps and needs a cursor move.
        for (int star = 1; star <= 61; ++star) {
            screen.put('*');
            out.clear();
            renderer.update(screen, out);
            // The first star may also bring a cursor move and a change of colour. After it the
            // terminal already stands in the right place with the right colours, and the character
            // alone is enough.
            if (star > 1) {
                EXPECT_EQ(out, "*") << star;
            }
        }
    }
}

TEST_P(RendererPlaced, BackspaceEchoCostsThreeBytes) {
    Screen screen;
    screen.WINDOW(3, 2, 77, 25);
    screen.GOTOXY(45, 16);
    const Placement& placement = GetParam();
    Renderer renderer(traits(Depth::Ansi16, true));
    renderer.set_origin(placement.origin);
    std::string out;
    screen.put('1');
    screen.put('2');
    // The two digits have to be on the terminal before the rubbing out, or there would be nothing
    // to take back.
    renderer.update(screen, out);
    screen.rub_out();
    out.clear();
    renderer.update(screen, out);
    // Back over the 2, a blank over it, and back again. All of it is relative to the cursor, so
    // the origin makes no difference.
    EXPECT_EQ(out, "\b \b");
}

TEST_P(RendererPlaced, AMoveGoesToTheShiftedCell) {
    Screen screen;
    screen.WINDOW(3, 2, 77, 25);
    const Placement& placement = GetParam();
    Renderer renderer(traits(Depth::Ansi16, true));
    renderer.set_origin(placement.origin);
    std::string out;
    renderer.update(screen, out);
    // With the window on the full screen, the position given to GOTOXY is the screen position.
    screen.WINDOW(1, 1, 80, 25);
    screen.GOTOXY(45, 16);
    out.clear();
    renderer.update(screen, out);
    EXPECT_EQ(out, placement.move_to_entry_field);
}

INSTANTIATE_TEST_SUITE_P(Terminals, RendererPlaced, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// With 24 rows the screen's first row is not drawn; the drill only ever clears it.
TEST(Renderer, TheRowLeftOutCostsNothing) {
    Screen screen;
    Renderer renderer(traits(Depth::Ansi16, true));
    renderer.set_origin(origin_for(80, 24).value());
    std::string out;
    renderer.update(screen, out);
    screen.TEXTBACKGROUND(4);
    screen.WINDOW(1, 1, 80, 1);
    screen.CLRSCR();
    for (char ch : std::string("Zeile eins")) screen.put(static_cast<unsigned char>(ch));
    // Puts the cursor back in the first column; after the ten letters it would stand in column 11,
    // and the terminal's cursor would have to follow.
    screen.GOTOXY(1, 1);
    out.clear();
    renderer.update(screen, out);
    EXPECT_EQ(out, "");
}

TEST(Renderer, CellsNeverReachTheTerminalAsControlBytes) {
    Screen screen;
    for (char32_t code = 0; code < 256; ++code) screen.put(code);
    // Marks, format characters, surrogates and values past Unicode as well.
    for (char32_t code : {0x0301U, 0x200DU, 0x202EU, 0xD800U, 0x110000U, 0xFFFFFFFFU}) {
        screen.put(code);
    }
    Renderer renderer(traits(Depth::Ansi16, true));
    std::string out;
    renderer.update(screen, out);
    // Take out the sequences the renderer builds itself; what is left is text.
    std::string text;
    // Each sequence is ESC, '[', digits and semicolons, then a final byte. The inner loop stops on
    // that byte and the ++i of the for steps over it. Other control bytes stay in the text and
    // fail below.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b') {
            // If ESC is the last byte, out[i + 1] is the string's closing zero, so this fails
            // without reading past the end.
            ASSERT_EQ(out[i + 1], '[');
            i += 2;
            while (i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';')) ++i;
            ASSERT_LT(i, out.size()) << "a sequence cut off at the end";
            ASSERT_TRUE(out[i] >= 'A' && out[i] <= 'z') << static_cast<int>(out[i]);
            continue;
        }
        text += out[i];
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test against
        // 0x20.
        const auto b = static_cast<unsigned char>(text[i]);
        EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "byte " << static_cast<int>(b);
        // UTF-8 writes U+0080 to U+009F as C2 80 to C2 9F, while C2 A0 is the no-break space, the
        // first that is allowed.
        if (b == 0xC2) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            EXPECT_GE(next, 0xA0) << "a C1 control in UTF-8";
        }
    }
}

// Each cell shows one character in one cell: itself when the terminal's character set
// has it and draws it one cell wide, else a plain letter or '?' in its place.
TEST(Renderer, EachCharacterInOneCellWhateverTheCharacterSet) {
    struct Case {
        const char* name;
        Encoder encode;
        std::u32string cells;
        std::string shown;
    };
    // The shown text keeps one character for each cell, so ß becomes a single s, and the five
    // letters of Олена become five question marks.
    const Case cases[] = {
        {"names in UTF-8", encode_utf8, U"Ayşe Łukasz Олена Jürgen Ελένη",
         "Ayşe Łukasz Олена Jürgen Ελένη"},
        {"names in ASCII", encode_ascii, U"Ayşe Łukasz Олена Jürgen Ελένη Ștefan Đorđe",
         "Ayse Lukasz ????? Jurgen ????? Stefan Dorde"},
        {"the drill's own letters in ASCII", encode_ascii, U"äöüÄÖÜß", "aouAOUs"},
        {"wide, combining and control characters in UTF-8", encode_utf8, U"李\u0301\u200B\u0085x",
         "????x"},
    };
    for (const Case& c : cases) {
        Screen screen;
        for (char32_t ch : c.cells) screen.put(ch);
        TerminalTraits t = traits(Depth::Ansi16, true);
        t.encode = c.encode;
        Renderer renderer(t);
        std::string out;
        renderer.update(screen, out);
        // The text begins after the first colour sequence, which ends in 'm', and runs on without
        // another since the colours stay the same. The size counts bytes, so ş takes two in UTF-8.
        const std::string text = out.substr(out.find('m') + 1, c.shown.size());
        EXPECT_EQ(text, c.shown) << c.name;
    }
    EXPECT_EQ(stand_in(0), ' '); // a cell never written
}

} // namespace
} // namespace prozent
