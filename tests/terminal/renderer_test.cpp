#include "console/screen.hpp"
#include "terminal/renderer.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vterm.h>

namespace prozent {
namespace {

// A real terminal emulator that the renderer's bytes are played into.
class Emulator {
  public:
    Emulator() : vt_(vterm_new(kRows, kColumns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void play(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    VTermScreenCell cell(int x, int y) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{y - 1, x - 1}, &c);
        return c;
    }
    VTermPos cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }

  private:
    VTerm* vt_;
    VTermScreen* screen_;
};

constexpr int kPc[] = {0, 4, 2, 6, 1, 5, 3, 7}; // ANSI index -> PC colour (its own inverse)

// PC colour number of an emulator colour, or -1 for the default.
int pc_colour(const VTermColor& c) {
    if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;
    const int idx = c.indexed.idx;
    return idx < 8 ? kPc[idx] : 8 + kPc[idx - 8];
}

TerminalTraits traits(int colours, bool bce) {
    TerminalTraits t;
    t.colours = colours;
    t.erase_in_colour = bce;
    t.glyphs = utf8_glyphs();
    return t;
}

// Every cell and the cursor of the emulator agree with the screen model.
void expect_same(const Emulator& emu, const Screen& screen, int colours, const char* when) {
    for (int y = 1; y <= kRows; ++y) {
        for (int x = 1; x <= kColumns; ++x) {
            const Cell& want = screen.at(x, y);
            const VTermScreenCell got = emu.cell(x, y);
            const char32_t shown = got.chars[0] == 0 ? U' ' : got.chars[0];
            ASSERT_EQ(shown, want.ch < 0x80 ? static_cast<char32_t>(want.ch) : shown)
                << when << " at " << x << "," << y;
            if (want.ch == ' ') {
                ASSERT_EQ(pc_colour(got.bg) % (colours >= 16 ? 16 : 8),
                          colours >= 16 && want.bright_bg ? want.bg + 8 : want.bg)
                    << when << " background at " << x << "," << y;
                continue;
            }
            if (colours >= 16) {
                ASSERT_EQ(pc_colour(got.fg), want.fg) << when << " at " << x << "," << y;
                ASSERT_EQ(pc_colour(got.bg), want.bright_bg ? want.bg + 8 : want.bg)
                    << when << " at " << x << "," << y;
            } else {
                ASSERT_EQ(pc_colour(got.fg), want.fg % 8) << when << " at " << x << "," << y;
                ASSERT_EQ(got.attrs.bold != 0, want.fg >= 8) << when << " at " << x << "," << y;
                ASSERT_EQ(pc_colour(got.bg), want.bg) << when << " at " << x << "," << y;
            }
        }
    }
    const VTermPos pos = emu.cursor();
    EXPECT_EQ(pos.col + 1, screen.cursor_x()) << when;
    EXPECT_EQ(pos.row + 1, screen.cursor_y()) << when;
}

struct RendererRoundTrip : ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(RendererRoundTrip, RandomScreensArriveExactly) {
    const auto [colours, bce] = GetParam();
    std::mt19937 rng(1234);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Screen screen;
    Renderer renderer(traits(colours, bce));
    Emulator emu;
    emu.play("\x1b[0m\x1b[H\x1b[2J");
    renderer.invalidate();
    for (int round = 0; round < 300; ++round) {
        for (int op = pick(1, 12); op > 0; --op) {
            switch (pick(0, 8)) {
            case 0: {
                const int x1 = pick(1, 80), y1 = pick(1, 25);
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
                for (int n = pick(1, 90); n > 0; --n) {
                    screen.put(
                        static_cast<unsigned char>(pick(0, 3) == 0 ? ' ' : pick(0x21, 0x7E)));
                }
            }
        }
        std::string out;
        renderer.update(screen, out);
        emu.play(out);
        expect_same(emu, screen, colours, ("round " + std::to_string(round)).c_str());
        if (::testing::Test::HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RendererRoundTrip,
                         ::testing::Values(std::make_tuple(256, true), std::make_tuple(16, false),
                                           std::make_tuple(8, true)));

TEST(Renderer, NothingChangedSendsNothing) {
    Screen screen;
    Renderer renderer(traits(256, true));
    std::string out;
    renderer.update(screen, out);
    out.clear();
    renderer.update(screen, out);
    EXPECT_EQ(out, "");
}

TEST(Renderer, EachStarOfTheStarBarCostsOneByte) {
    Screen screen;
    screen.WINDOW(4, 3, 76, 24);
    screen.TEXTCOLOR(14);
    screen.TEXTBACKGROUND(1);
    screen.CLRSCR();
    screen.TEXTCOLOR(3);
    screen.GOTOXY(7, 21);
    Renderer renderer(traits(256, true));
    std::string out;
    renderer.update(screen, out);
    for (int star = 1; star <= 61; ++star) {
        screen.put('*');
        out.clear();
        renderer.update(screen, out);
        if (star > 1) {
            EXPECT_EQ(out, "*") << star;
        }
    }
}

TEST(Renderer, BackspaceEchoCostsThreeBytes) {
    Screen screen;
    screen.WINDOW(3, 2, 77, 25);
    screen.GOTOXY(45, 16);
    Renderer renderer(traits(256, true));
    std::string out;
    screen.put('1');
    screen.put('2');
    renderer.update(screen, out);
    screen.rub_out();
    out.clear();
    renderer.update(screen, out);
    EXPECT_EQ(out, "\b \b");
}

TEST(Renderer, CellsNeverReachTheTerminalAsControlBytes) {
    Screen screen;
    for (int b = 0; b < 256; ++b) screen.put(static_cast<unsigned char>(b));
    Renderer renderer(traits(256, true));
    std::string out;
    renderer.update(screen, out);
    // Take out the sequences the renderer builds itself; what is left is text.
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b') {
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
        const auto b = static_cast<unsigned char>(text[i]);
        EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "byte " << static_cast<int>(b);
        if (b == 0xC2) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            EXPECT_GE(next, 0xA0) << "a C1 control in UTF-8";
        }
    }
}

TEST(Renderer, StandInsKeepOneCellEach) {
    EXPECT_EQ(stand_in(0x84), 'a');
    EXPECT_EQ(stand_in(0x94), 'o');
    EXPECT_EQ(stand_in(0x81), 'u');
    EXPECT_EQ(stand_in(0x9A), 'U');
    EXPECT_EQ(stand_in(0xE1), 's');
    EXPECT_EQ(stand_in(0xB0), '?');
}

} // namespace
} // namespace prozent
