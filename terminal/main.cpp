// prozent: a drill in percentage calculation for the text console.
#include "console/console.hpp"
#include "drill/drill.hpp"
#include "terminal/arguments.hpp"
#include "terminal/kind_option.hpp"
#include "terminal/lines.hpp"
#include "terminal/resume.hpp"
#include "terminal/terminal.hpp"

#include <cstdio>

// Returns the drill's code, a code of 0 or more with which an option ended the run early, or 2
// with the reason on stderr when no terminal opens.
int main(int argc, char** argv) {
    prozent::Kind kind = prozent::Kind::Prozentwert;
    if (const int code = prozent::take_kind_option(argc, argv, kind); code >= 0) return code;
    prozent::Choices choices;
    if (argc > 1) {
        const int code =
            prozent::answer_command_line(argc, argv, {PROZENT_VERSION, PROZENT_PAGE}, choices);
        if (code >= 0) return code;
    }
    std::string why;
    auto terminal = prozent::Terminal::open(why, choices);
    if (!terminal) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    prozent::DrillState state;
    state.kind = kind;
    int code = 0;
    if (terminal->in_lines()) {
        // Keys and pauses go through the watch, bell and output straight to the terminal.
        prozent::ResumeWatch watch(*terminal, *terminal, *terminal);
        prozent::LineDevices devices(terminal->line_traits(), watch, watch, *terminal, *terminal);
        // Watch and devices refer to each other, so the watch is built first and learns of the
        // devices here, before anything waits.
        watch.watch_for(devices);
        devices.say(terminal->mode_line());
        prozent::Console con(devices, devices, devices, devices);
        code = prozent::run_drill(con, state);
        devices.finish();
    } else {
        prozent::Console con(*terminal, *terminal, *terminal, *terminal);
        code = prozent::run_drill(con, state);
    }
    // The watch and devices that refer to the terminal are already gone; its destructor gives the
    // terminal back.
    terminal.reset();
    return code;
}
