// Line input on arbitrary key sequences, in any window, from any cursor position and in
// any colours: the short string never holds more than 15 characters and is the start of
// the line the keys spell, the echo never writes outside the current window and shows
// the line as it is typed (in a window of one row, after any editing, exactly as if typed
// afresh), and every line ends with the Enter key that ended it.
#include "expect.hpp"

#include "console/console.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"
#include "console/unicode.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace prozent::fuzz {
namespace {

// Keys from the input: 1, 2 and 3 are Enter, Backspace and Escape, 0 is followed by a raw
// key (any code point and a code, so keys without a character too), 4 by a character of
// the Basic Multilingual Plane (marks, wide characters, Cyrillic, ...), any other byte is
// that code point (C1 controls and Latin-1 among them). When the input runs out, Enter.
class FuzzKeyboard : public Keyboard {
  public:
    explicit FuzzKeyboard(FuzzedDataProvider& data) : data_(data) {}
    Key read_key() override {
        Key key{'\r', 0};
        if (data_.remaining_bytes() > 0) {
            const auto b = data_.ConsumeIntegral<unsigned char>();
            switch (b) {
            case 0:
                key.ch = data_.ConsumeIntegralInRange<char32_t>(0, 0x10FFFF);
                key.code = data_.ConsumeIntegral<unsigned char>();
                break;
            case 4:
                key = {data_.ConsumeIntegral<char16_t>(), 0};
                break;
            case 1:
                key = {'\r', 0};
                break;
            case 2:
                key = {'\b', 0};
                break;
            case 3:
                key = {27, 0};
                break;
            default:
                key = {b, 0};
                break;
            }
        }
        given.push_back(key);
        return key;
    }
    std::vector<Key> given; // since the line began

  private:
    FuzzedDataProvider& data_;
};

class Still : public Clock, public Bell {
  public:
    void delay(int /*ms*/) override {}
    std::uint64_t tick_ms() override { return 0; }
    TimeOfDay time_of_day() override { return {}; }
    void ring() override {}
};

class CheckingDisplay : public Display {
  public:
    void present(const Screen& screen) override {
        if (check) check(screen);
    }
    std::function<void(const Screen&)> check;
};

// The line that keys spell, as the learner means it: characters that take one cell each,
// a mark typed after one joined with it where Unicode composes the two into one such.
struct ExpectedLine {
    std::u32string text;
    std::size_t longest = 0; // the most characters on show at any time
    bool ended = false;

    void key(const Key& key) {
        if (ended || key.ch == 0) return; // a key without a character edits nothing
        if (key.ch == '\r') {
            ended = true;
        } else if (key.ch == '\b') {
            if (!text.empty()) text.pop_back();
        } else if (key.ch == 27) {
            text.clear();
        } else if (const char32_t joined = text.empty() ? 0 : composed(text.back(), key.ch);
                   joined != 0 && cell_width(joined) == 1) {
            text.back() = joined;
        } else if (cell_width(key.ch) == 1 && text.size() < 254) {
            text += key.ch;
        }
        if (text.size() > longest) longest = text.size();
    }
};

ExpectedLine typed(const std::vector<Key>& keys) {
    ExpectedLine line;
    for (const Key& key : keys) line.key(key);
    return line;
}

bool inside(const Rect& r, int x, int y) {
    return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

// Every cell outside the window as it was, the cursor inside the window. Typing never
// writes a NUL, so a cell outside that it ever touched stays changed: checking after each
// line catches every stray write.
void expect_kept(const Screen& screen, const Grid& before, const Rect& window) {
    FUZZ_EXPECT(screen.window() == window);
    FUZZ_EXPECT(inside(window, screen.cursor_x(), screen.cursor_y()));
    for (int y = 1; y <= kRows; ++y) {
        for (int x = 1; x <= kColumns; ++x) {
            if (!inside(window, x, y)) FUZZ_EXPECT(screen.at(x, y) == before[y - 1][x - 1]);
        }
    }
}

} // namespace
} // namespace prozent::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace prozent;
    using namespace prozent::fuzz;
    FuzzedDataProvider data(bytes, size);
    FuzzKeyboard keyboard(data);
    CheckingDisplay display;
    Still still;
    Console con(display, keyboard, still, still);

    // Every cell holds a NUL, which typing never writes: any cell the echo touches shows.
    for (int y = 1; y <= kRows; ++y) {
        con.WINDOW(1, y, kColumns, y);
        for (int x = 1; x <= kColumns; ++x) con.put(0);
    }
    con.WINDOW(data.ConsumeIntegralInRange(0, 81), data.ConsumeIntegralInRange(0, 26),
               data.ConsumeIntegralInRange(0, 81), data.ConsumeIntegralInRange(0, 26));
    con.TEXTCOLOR(data.ConsumeIntegral<std::uint8_t>());
    con.TEXTBACKGROUND(data.ConsumeIntegral<std::uint8_t>());
    con.GOTOXY(data.ConsumeIntegralInRange(1, kColumns), data.ConsumeIntegralInRange(1, kRows));
    const Grid before = con.screen().grid();
    const Rect window = con.screen().window();
    const Cell colours = con.screen().attr();

    while (data.remaining_bytes() > 0) {
        const bool keep = data.ConsumeBool();
        keyboard.given.clear();
        const int x0 = con.WHEREX();
        const int y0 = con.WHEREY();
        // While the line has never filled the window to its last cell (which would scroll
        // it), it stands where it began, wrapped at the window's right edge.
        // In a window of one row, whatever the keys, the row shows what typing the line
        // as it now stands would show, typed afresh over the row as it was.
        ExpectedLine line_so_far;
        std::size_t keys_seen = 0;
        const Grid at_start = con.screen().grid();
        display.check = [&](const Screen& screen) {
            FUZZ_EXPECT(inside(window, screen.cursor_x(), screen.cursor_y()));
            for (; keys_seen < keyboard.given.size(); ++keys_seen) {
                line_so_far.key(keyboard.given[keys_seen]);
            }
            const ExpectedLine& line = line_so_far;
            const int w = window.width();
            if (window.height() == 1) {
                auto row = at_start[window.y1 - 1];
                int at = x0 - 1;
                for (char32_t ch : line.text) {
                    Cell typed = colours;
                    typed.ch = ch;
                    row[window.x1 - 1 + at] = typed;
                    at = (at + 1) % w;
                }
                FUZZ_EXPECT(screen.grid()[window.y1 - 1] == row);
                FUZZ_EXPECT(screen.WHEREX() == at + 1);
                return;
            }
            const int start = (y0 - 1) * w + (x0 - 1);
            if (start + static_cast<int>(line.longest) >= w * window.height()) return;
            const int end = start + static_cast<int>(line.text.size());
            FUZZ_EXPECT(screen.WHEREX() == end % w + 1 && screen.WHEREY() == end / w + 1);
            for (std::size_t i = 0; i < line.longest; ++i) {
                Cell shown = colours;
                shown.ch = i < line.text.size() ? line.text[i] : U' ';
                const int at = start + static_cast<int>(i);
                FUZZ_EXPECT(screen.at(window.x1 + at % w, window.y1 + at / w) == shown);
            }
        };
        ShortString line(U"alt und lang");
        if (keep) {
            READLN(con, line);
        } else {
            READLN(con);
        }
        expect_kept(con.screen(), before, window);
        const ExpectedLine expected = typed(keyboard.given);
        FUZZ_EXPECT(expected.ended && keyboard.given.back().ch == '\r');
        FUZZ_EXPECT(typed({keyboard.given.begin(), keyboard.given.end() - 1}).ended == false);
        FUZZ_EXPECT(con.WHEREX() == 1);
        FUZZ_EXPECT(line.size() <= ShortString::kCapacity);
        if (keep) {
            FUZZ_EXPECT(line.view() == std::u32string_view(expected.text).substr(0, 15));
        } else {
            FUZZ_EXPECT(line.view() == U"alt und lang");
        }
    }
    return 0;
}
