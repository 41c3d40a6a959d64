// The drill flow: start-up, opening screens, series of tasks, evaluation, farewell.
#pragma once

#include "console/console.hpp"
#include "drill/state.hpp"

namespace prozent {

// The whole run, from start-up to the farewell; returns the exit code.
int run_drill(Console& con, DrillState& s);

void start_up(Console& con, DrillState& s);
void opening_screens(Console& con, DrillState& s);
void task_count_dialogue(Console& con, DrillState& s);
void continue_or_stop_key(Console& con, DrillState& s);
void farewell(Console& con, DrillState& s);

void evaluation_screen(Console& con, DrillState& s);
void NOTE(const std::int32_t& FEHLER, const std::int32_t& KORREKT, const std::int32_t& GELOEST,
          std::int16_t& ZENSUR, double& PROZENT);
// Fills ENDZEIT, SEKUNDENDAUER and MINUTENDAUER from the time of day now.
void working_time(DrillState& s, const TimeOfDay& now, std::uint64_t now_tick_ms);

} // namespace prozent
