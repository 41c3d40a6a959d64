// The drill's whole screen on a terminal: drawn through the renderer where it lies for the
// terminal's size, the notice instead while the terminal is too small, drawn afresh after
// a resize or a stop. The bytes go to the terminal; what to do when is the caller's.
#pragma once

#include "console/screen.hpp"
#include "terminal/renderer.hpp"
#include "terminal/tty.hpp"

#include <string>

namespace prozent {

class FullScreen {
  public:
    // `enter` and `leave`: what takes the terminal's alternate screen and gives it back
    // (leave empty: clearing the screen does).
    FullScreen(TerminalTraits traits, Tty& tty, std::string enter, std::string leave);

    // Takes the screen, cleared: the next present draws every cell.
    void enter();
    // What gives the terminal's screen back as it was.
    std::string leave_bytes() const;
    // Places the screen for the terminal's size, or shows the notice when it is too small.
    // Without `redraw` the terminal must have been cleared just before.
    void fit(bool redraw);
    void present(const Screen& screen);

  private:
    void redraw();
    void show_notice(TtySize size);

    Renderer renderer_;
    Tty& tty_;
    std::string enter_; // alternate screen and the like
    std::string leave_;
    bool too_small_ = false;
    const Screen* last_ = nullptr;
    std::string out_;
};

} // namespace prozent
