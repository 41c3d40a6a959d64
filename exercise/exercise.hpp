// One percentage task, from its reseed to the end of its feedback screen.
#pragma once

#include "console/console.hpp"
#include "drill/state.hpp"
#include "exercise/kind.hpp"
#include "exercise/worked.hpp"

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

// What sets the kinds of task apart on the task screen: the task line (with {p}, {G}, {W}
// for the task's numbers), the prompt, and the value the answer must come within 0.2 of.
Term task_line(Kind kind);
std::string_view answer_prompt(Kind kind);
bool answer_right(Kind kind, double answer, int p, int g);

// The feedback screens.
void RICHTIG(Console& con, DrillState& s);
void FALSCH(Console& con, DrillState& s, std::int32_t p, std::int32_t g);

} // namespace prozent
