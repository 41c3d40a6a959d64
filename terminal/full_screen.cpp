/*
 * Draws the drill's screen on the terminal, or a notice while the window is too small. Drawing
 * goes through present, which writes the changes the renderer finds; code that clears the terminal
 * also invalidates the renderer, as it would otherwise skip cells it takes for shown. last_ only
 * points to the caller's screen, which must outlive later calls of fit.
 */
#include "terminal/full_screen.hpp"

#include "console/unicode.hpp"
#include "terminal/wrap.hpp"

#include <optional>

namespace prozent {

namespace {

// The colours are reset first, because many terminals clear in the current ground.
constexpr std::string_view kClear = "\x1b[0m\x1b[H\x1b[2J";

} // namespace

FullScreen::FullScreen(TerminalTraits traits, Tty& tty, std::string enter, std::string leave)
    : renderer_(traits), tty_(tty), enter_(std::move(enter)), leave_(std::move(leave)) {}

void FullScreen::enter() {
    tty_.write(enter_ + std::string(kClear));
    renderer_.invalidate();
}

std::string FullScreen::leave_bytes() const {
    std::string bytes = "\x1b[0m\x1b[?25h";
    bytes += leave_.empty() ? "\x1b[H\x1b[2J" : leave_;
    return bytes;
}

void FullScreen::fit(bool redraw) {
    const std::optional<TtySize> size = Tty::size();
    std::optional<Origin> origin = Origin{}; // a size nobody tells: as if it were 80 x 25
    if (size && size->width > 0 && size->height > 0) {
        origin = origin_for(size->width, size->height);
    }
    if (!origin) {
        too_small_ = true;
        show_notice(size.value_or(TtySize{}));
        return;
    }
    // The notice must go even if the caller asks for no redraw. too_small_ is cleared first, or
    // present would return without drawing.
    const bool was_small = too_small_;
    too_small_ = false;
    renderer_.set_origin(*origin);
    if (was_small || redraw) this->redraw();
}

void FullScreen::show_notice(TtySize size) {
    static const std::u32string notice =
        code_points("Bitte das Fenster auf mindestens 80 x 24 Zeichen vergrößern.");
    std::string bytes(kClear);
    const int wide = size.width > 0 ? size.width : 1;
    const auto rows = static_cast<std::size_t>(size.height > 0 ? size.height : 1);
    const std::vector<LineSpan> lines = wrap_lines(notice, wide);
    for (std::size_t row = 0; row < lines.size() && row < rows; ++row) {
        bytes += "\x1b[" + std::to_string(row + 1) + "H";
        for (std::size_t i = lines[row].begin; i < lines[row].end; ++i) {
            renderer_.append_glyph(notice[i], bytes);
        }
    }
    tty_.write(bytes);
    renderer_.invalidate();
}

void FullScreen::redraw() {
    tty_.write(kClear);
    renderer_.invalidate();
    if (last_ != nullptr) present(*last_);
}

void FullScreen::present(const Screen& screen) {
    // Noted before the return, so that fit can draw it once the window has grown.
    last_ = &screen;
    if (too_small_) return;
    out_.clear();
    renderer_.update(screen, out_);
    if (!out_.empty()) tty_.write(out_);
}

} // namespace prozent
