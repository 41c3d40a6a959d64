/*
 * The text is taken as pairs of a gap and the word after it, each measured before its characters
 * are put down one by one. Text without a word gives the single span {0, 0}.
 */
#include "terminal/wrap.hpp"

namespace prozent {

std::vector<LineSpan> wrap_lines(std::u32string_view text, int width, int column) {
    std::vector<LineSpan> lines{{0, 0}};
    bool begun = false; // the last line holds a character of the text
    const auto put = [&](std::size_t i) {
        if (column >= width) {
            lines.push_back({i, i});
            column = 0;
            begun = false;
        }
        if (!begun) lines.back() = {i, i};
        lines.back().end = i + 1;
        begun = true;
        ++column;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t gap = at;
        while (at < text.size() && is_space_or_nbsp(text[at])) ++at;
        const std::size_t word = at;
        while (at < text.size() && !is_space_or_nbsp(text[at])) ++at;
        if (word == at) break; // blanks at the end
        const auto gap_length = static_cast<int>(word - gap);
        const auto word_length = static_cast<int>(at - word);
        // "hello world" at width 10: 5 + 1 + 5 is over 10, so the spans are {0, 5} and {6, 11}.
        if (column > 0 && column + gap_length + word_length > width) {
            lines.push_back({word, word});
            column = 0;
            begun = false;
        }
        // At column 0 the gap is skipped, which drops blanks at the start and at a break.
        for (std::size_t i = column > 0 ? gap : word; i < at; ++i) put(i);
    }
    return lines;
}

} // namespace prozent
