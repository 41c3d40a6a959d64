// The three kinds of task: which of the percentage value W = p/100 * G, the base value G
// and the rate p the learner works out from the other two. Chosen before the drill starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace prozent {

enum class Kind : std::uint8_t { Prozentwert = 1, Grundwert = 2, Prozentsatz = 3 };

// The kind that "1", "2" or "3" names, as a command line or an address gives it; none
// for any other text.
std::optional<Kind> kind_named(std::string_view text);

// What the kind asks for, as its title says: "Prozentwert gesucht".
std::string_view kind_name(Kind kind);

} // namespace prozent
