// The text console the drill writes to: the screen model plus keys, clock and bell.
// The screen is shown to the learner before every pause and every key read.
#pragma once

#include "console/chance.hpp"
#include "console/devices.hpp"
#include "console/screen.hpp"

#include <string>
#include <utility>

namespace prozent {

class Console {
  public:
    Console(Display& display, Keyboard& keyboard, Clock& clock, Bell& bell)
        : display_(display), keyboard_(keyboard), clock_(clock), bell_(bell) {}

    void WINDOW(int x1, int y1, int x2, int y2) { screen_.WINDOW(x1, y1, x2, y2); }
    void CLRSCR() { screen_.CLRSCR(); }
    void GOTOXY(int x, int y) { screen_.GOTOXY(x, y); }
    int WHEREX() const { return screen_.WHEREX(); }
    int WHEREY() const { return screen_.WHEREY(); }
    void TEXTCOLOR(int colour) { screen_.TEXTCOLOR(colour); }
    void TEXTBACKGROUND(int colour) { screen_.TEXTBACKGROUND(colour); }
    void put(char32_t ch) { screen_.put(ch); }
    void line_end() { screen_.line_end(); }
    void rub_out() { screen_.rub_out(); }
    Screen::RowMark mark_row() const { return screen_.mark_row(); }
    void back_to(const Screen::RowMark& mark) { screen_.back_to(mark); }
    // Words, a narrow and a linear form in place of rows first to last of the window,
    // where the rows mean more than they say one by one (see Screen::describe).
    void describe(int first_row, int last_row, BlockForms forms) {
        screen_.describe(first_row, last_row, std::move(forms));
    }

    // Line input tells the line it reads (see Screen::typed_line).
    void begin_line() { screen_.begin_line(); }
    void set_line(std::u32string_view text) { screen_.set_line(text); }
    void end_line() { screen_.end_line(); }

    void DELAY(int ms) {
        present();
        clock_.delay(ms);
    }
    // Output shows at once: what was written before the sound is seen when it rings.
    void SOUND(int /*hz*/) {
        present();
        bell_.ring();
    }
    void NOSOUND() {}

    // The next key's character; a key without one gives 0 and then its code.
    char32_t READKEY() {
        if (pending_code_ != 0) {
            const char32_t code = pending_code_;
            pending_code_ = 0;
            return code;
        }
        present();
        Key key = keyboard_.read_key();
        if (key.ch == 0) pending_code_ = key.code == 0 ? 0xFF : key.code;
        return key.ch;
    }

    TimeOfDay GETTIME() { return clock_.time_of_day(); }
    std::uint64_t tick_ms() { return clock_.tick_ms(); }

    void RANDOMIZE() { chance_.seed(clock_.tick_ms()); }
    int RANDOM(int n) { return chance_.below(n); }

    const Screen& screen() const { return screen_; }

  private:
    void present() {
        screen_.close_written();
        display_.present(screen_);
    }

    Display& display_;
    Keyboard& keyboard_;
    Clock& clock_;
    Bell& bell_;
    Screen screen_;
    Chance chance_;
    unsigned char pending_code_ = 0;
};

} // namespace prozent
