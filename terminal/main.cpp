// prozent: a drill in percentage calculation for the text console.
#include "console/console.hpp"
#include "drill/drill.hpp"
#include "terminal/terminal.hpp"

#include <cstdio>

int main() {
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
