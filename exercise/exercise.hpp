// One percentage task, from its reseed to the end of its feedback screen.
#pragma once

#include "console/console.hpp"
#include "drill/state.hpp"

#include <cstdint>

namespace prozent {

void AUFGABE(Console& con, DrillState& s);

void VORSPANN(Console& con);
void HINWEIS01(Console& con, const std::int32_t& GELOEST);
void EFENSTER2(Console& con);
void EINLESEN(Console& con, DrillState& s);

// Draws of the operands: p from 11, 16, ..., 96 and G from 11, 16, ..., 256.
std::int16_t draw_p(Console& con);
std::int16_t draw_g(Console& con);

// The feedback screens.
void RICHTIG(Console& con, DrillState& s);
void FALSCH(Console& con, DrillState& s, std::int32_t p, std::int32_t g);

} // namespace prozent
