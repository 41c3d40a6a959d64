// What a screen reader is to say of the drill's text: in words wherever a synthesiser might
// drop a sign or spell a word out, whatever its punctuation settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace prozent {

// A line as it is to be said: dates as dates ("26. September 2009"), decimal numbers with
// "Punkt" as the drill wants them typed, "%" as "Prozent", "=" and "*" between terms as
// "gleich" and "mal", letter-spaced words, words in capitals and keys in angle brackets as
// words ("Komma", "Punkt", "Enter"); rules and frames of signs left out; blanks collapsed.
std::u32string spoken(std::u32string_view line);

// Lines said as one text: each ends as a sentence, so that a reader pauses between them,
// unless the next goes on with the sentence (a word in small letters, a number).
std::u32string said_as_one(const std::vector<std::u32string>& lines);

} // namespace prozent
