// The drill's screens as the learner sees them, from tests/support/screens.txt, which the
// end-to-end tests of every front end share (the file says how it is written).
#pragma once

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef PROZENT_SCREENS_FILE
#error "PROZENT_SCREENS_FILE must name tests/support/screens.txt"
#endif

namespace prozent::testing {

// Values for the {name} placeholders of a screen.
using ScreenValues = std::map<std::string, std::string, std::less<>>;

// TEXT shows from column, row on (each row of first_row..last_row), in fg on bg.
struct ScreenCheck {
    int column = 0;
    int first_row = 0;
    int last_row = 0;
    int fg = 0;
    int bg = 0;
    std::string text; // with placeholders
    int width = 0;    // pad the filled-in text with spaces to this many characters
};

struct ExpectedScreen {
    std::string name;
    std::vector<ScreenCheck> checks;
    std::optional<std::pair<int, int>> cursor; // column, row
};

// Characters, not bytes, of a UTF-8 text.
inline int utf8_length(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The text with its placeholders filled in and padded to `width`; an unknown
// placeholder is an error in the test.
inline std::string fill_in(std::string_view text, const ScreenValues& values, int width = 0) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != '{') {
            out += text[at++];
            continue;
        }
        const std::size_t end = text.find('}', at);
        if (end == std::string_view::npos) throw std::runtime_error("screens: unclosed {");
        const std::string_view inner = text.substr(at + 1, end - at - 1);
        const std::size_t digits = inner.find_first_not_of("0123456789");
        if (digits > 0 && digits != std::string_view::npos && digits + 1 == inner.size()) {
            out.append(std::stoul(std::string(inner.substr(0, digits))), inner[digits]);
        } else if (const auto value = values.find(inner); value != values.end()) {
            out += value->second;
        } else {
            throw std::runtime_error("screens: no value for {" + std::string(inner) + "}");
        }
        at = end + 1;
    }
    const int length = utf8_length(out);
    if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
    return out;
}

inline std::vector<ExpectedScreen> read_screens(std::istream& in) {
    std::vector<ExpectedScreen> screens;
    std::string line;
    int number = 0;
    auto fail = [&number](const std::string& why) {
        return std::runtime_error("screens.txt:" + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line.starts_with('#')) continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "screen") {
            ExpectedScreen screen;
            words >> screen.name;
            screens.push_back(std::move(screen));
            continue;
        }
        if (screens.empty()) throw fail("a check before the first screen");
        if (first == "cursor") {
            int column = 0, row = 0;
            if (!(words >> column >> row)) throw fail("cursor needs a column and a row");
            screens.back().cursor = {column, row};
            continue;
        }
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        if (open == std::string::npos || close == open) throw fail("no quoted text");
        ScreenCheck check;
        std::istringstream head(line.substr(0, open));
        head >> check.column >> check.first_row;
        check.last_row = check.first_row;
        if (head.peek() == '-') {
            head.get();
            head >> check.last_row;
        }
        if (!(head >> check.fg >> check.bg)) throw fail("expected COLUMN ROW FG BG \"TEXT\"");
        check.text = line.substr(open + 1, close - open - 1);
        std::istringstream tail(line.substr(close + 1));
        tail >> check.width;
        screens.back().checks.push_back(std::move(check));
    }
    return screens;
}

// The screen of that name; an unknown name is an error in the test.
inline const ExpectedScreen& expected_screen(std::string_view name) {
    static const std::vector<ExpectedScreen> screens = [] {
        std::ifstream file(PROZENT_SCREENS_FILE);
        if (!file) throw std::runtime_error("cannot read " PROZENT_SCREENS_FILE);
        return read_screens(file);
    }();
    for (const ExpectedScreen& screen : screens) {
        if (screen.name == name) return screen;
    }
    throw std::runtime_error("screens.txt has no screen " + std::string(name));
}

} // namespace prozent::testing
