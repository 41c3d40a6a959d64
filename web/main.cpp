// prozent in the browser: the drill on the page, and after each farewell a fresh one.
#include "console/console.hpp"
#include "drill/drill.hpp"
#include "web/page.hpp"

#include <algorithm>
#include <array>
#include <emscripten.h>

// The kind of task the page's address asks for (page/kind.js), in UTF-8: its first `size`
// bytes into `text`, and its length.
// clang-format off
EM_JS(int, prozent_kind_asked, (char* text, int size), {
    const bytes = new TextEncoder().encode(page.kindOfTask());
    HEAPU8.set(bytes.subarray(0, size), text);
    return bytes.length;
});
// clang-format on

int main() {
    prozent::Page page;
    // The kind the address asks for; Typ 1 for anything else, with nothing broken.
    std::array<char, 4> asked{};
    const int length = prozent_kind_asked(asked.data(), static_cast<int>(asked.size()));
    const std::string_view text(asked.data(),
                                static_cast<std::size_t>(std::min<int>(length, asked.size())));
    const prozent::Kind kind = prozent::kind_named(text).value_or(prozent::Kind::Prozentwert);
    while (true) {
        prozent::Console con(page, page, page, page);
        prozent::DrillState state;
        state.kind = kind;
        prozent::run_drill(con, state);
        page.offer_restart();
    }
}
