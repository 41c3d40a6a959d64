// The page's pauses on its clock (performance.now): the title's two seconds count from
// the paint of its first screen; a slow device takes tens of milliseconds to draw a step,
// and a wake may come a little late (the browser busy for a moment) or much later (a page
// in the background).
#pragma once

#include "console/pause_chain.hpp"

namespace prozent {

inline constexpr PauseRules kPagePauses{
    .chain_slack_ms = 150,
    .slack_from_wake = true,
    .late_wake_ms = 250,
    .keep_steps_apart = true,
    .long_pause_ms = 300,
};

} // namespace prozent
