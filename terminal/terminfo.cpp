#include "terminal/terminfo.hpp"

#include <cstdint>
#include <term.h>
#include <unistd.h>

namespace prozent {

std::string capability(const char* name) {
    char* value = tigetstr(name);
    // tigetstr answers (char*)-1 for a name that is no string capability.
    if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return {};
    return value;
}

std::optional<TermInfo> look_up(const char* term) {
    int error = 0;
    if (term == nullptr || setupterm(term, STDOUT_FILENO, &error) != 0 || tigetflag("hc") > 0 ||
        tigetflag("gn") > 0 || capability("cup").empty()) {
        return std::nullopt;
    }
    return TermInfo{tigetnum("colors"), tigetflag("bce") > 0};
}

} // namespace prozent
