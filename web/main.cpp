// prozent in the browser: the drill on the page, and after each farewell a fresh one.
#include "console/console.hpp"
#include "drill/drill.hpp"
#include "web/page.hpp"

int main() {
    prozent::Page page;
    while (true) {
        prozent::Console con(page, page, page, page);
        prozent::DrillState state;
        prozent::run_drill(con, state);
        page.offer_restart();
    }
}
