// prozent: a drill in percentage calculation for the text console.
#include "console/console.hpp"
#include "drill/drill.hpp"
#include "terminal/arguments.hpp"
#include "terminal/terminal.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc > 1) {
        return prozent::answer_command_line(argc, argv, {PROZENT_VERSION, PROZENT_PAGE});
    }
    std::string why;
    auto terminal = prozent::Terminal::open(why);
    if (!terminal) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    prozent::Console con(*terminal, *terminal, *terminal, *terminal);
    prozent::DrillState state;
    const int code = prozent::run_drill(con, state);
    terminal.reset();
    return code;
}
