#include "terminal/mode.hpp"

#include "console/screen.hpp"

namespace prozent {

namespace {

bool set(const std::optional<std::string>& variable) {
    return variable.has_value() && !variable->empty();
}

// The line mode's first line; empty when the whole screen runs.
std::string why_lines(const Environment& e) {
    if (e.lines_asked) {
        return "Zeilenmodus, gewählt mit --zeilen. Den ganzen Bildschirm zeigt prozent ohne "
               "--zeilen.";
    }
    if (set(e.lines_variable)) {
        return "Zeilenmodus, gewählt mit PROZENT_ZEILEN. Den ganzen Bildschirm zeigt prozent, "
               "wenn PROZENT_ZEILEN leer oder nicht gesetzt ist.";
    }
    if (!set(e.term)) {
        return "Zeilenmodus, weil TERM nicht gesetzt ist. Den ganzen Bildschirm zeigt prozent "
               "mit TERM für ein Terminal mit Cursorsteuerung (etwa TERM=xterm-256color).";
    }
    if (*e.term == "dumb") {
        return "Zeilenmodus, weil TERM=dumb keine Cursorsteuerung hat. Den ganzen Bildschirm "
               "zeigt prozent in einem Terminal, das ANSI-Steuerzeichen versteht (etwa "
               "TERM=xterm-256color).";
    }
    if (e.width > 0 && e.height > 0 && (e.width < kColumns || e.height < kRows - 1)) {
        return "Zeilenmodus, weil das Terminal nur " + std::to_string(e.width) + " x " +
               std::to_string(e.height) +
               " Zeichen groß ist. Den ganzen Bildschirm zeigt prozent ab 80 x 24 Zeichen "
               "(Fenster vergrößern und neu starten).";
    }
    return {};
}

// The colours the terminal can show, before the learner's wishes.
Depth colour_depth(const Environment& e) {
    if (e.colorterm == "truecolor" || e.colorterm == "24bit") return Depth::Direct;
    // A terminal terminfo does not know gets what every terminal in use speaks, and 256
    // colours where its name says so.
    const int colours = e.terminfo                                 ? e.terminfo->colours
                        : e.term && e.term->ends_with("-256color") ? 256
                                                                   : 16;
    if (colours >= 256) return Depth::Indexed;
    if (colours >= 16) return Depth::Ansi16;
    if (colours >= 8) return Depth::Ansi8;
    return Depth::Mono;
}

} // namespace

Mode decide_mode(const Environment& e) {
    Mode mode;
    mode.why = why_lines(e);
    mode.lines = !mode.why.empty();
    mode.known_terminal = e.terminfo.has_value();
    mode.erase_in_colour = e.terminfo && e.terminfo->erase_in_colour;

    Depth depth = colour_depth(e);
    if (set(e.contrast_variable) || e.contrast_asked) {
        mode.palette = Palette::Contrast;
        // Sixteen colours are drawn in the terminal's theme, whose contrast nobody knows:
        // then the terminal's own colours, told apart by attributes.
        if (depth == Depth::Ansi8 || depth == Depth::Ansi16) depth = Depth::Mono;
    }
    if (set(e.no_color)) depth = Depth::Mono;
    mode.screen_depth = depth;
    // Lines without colour where there is nothing to show them, or nobody wants them.
    const bool plain = !set(e.term) || *e.term == "dumb" || set(e.no_color);
    mode.line_depth = plain ? Depth::None : depth;
    return mode;
}

} // namespace prozent
