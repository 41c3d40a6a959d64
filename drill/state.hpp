// The drill state: everything the drill remembers, from start-up to the farewell.
// Owned by main and handed by reference to every screen that reads or changes it.
#pragma once

#include "console/text.hpp"
#include "exercise/kind.hpp"

#include <cstdint>

namespace prozent {

struct DrillState {
    ShortString VORNAME;        // the learner's first name
    std::uint8_t LAENGE = 0;    // characters in VORNAME, 0..15
    std::uint8_t M = 0;         // index of the star rows around the greeting
    ShortString ZWISCHENDING;   // the last line typed at a number prompt
    std::int16_t KONTROLLE = 0; // result code of the last VAL, 0 = success
    std::int16_t ANZAHL = 0;    // tasks chosen for the current series, 1..10
    std::int16_t I = 0;         // current task within the series
    // Tasks worked, right and wrong since start-up. Wider than a PC word so that a
    // very long run keeps counting instead of turning negative.
    std::int32_t GELOEST = 0;
    std::int32_t KORREKT = 0;
    std::int32_t FEHLER = 0;
    std::int16_t OPERATOR1 = 0; // p, the percentage rate of the current task
    std::int16_t OPERATOR2 = 0; // G, the base value in kg
    double ANTWORT = 0;         // the learner's answer in kg
    std::uint8_t X = 0, Y = 0;  // where the answer's entry field was placed
    std::int8_t Z = 0;          // counter of the star bar
    double PROZENT = 0;         // percentage of right answers
    std::int16_t ZENSUR = 0;    // points, 0..10
    std::uint16_t STUNDE = 0, MINUTE = 0, SEKUNDE = 0, HH = 0; // time of day
    std::int16_t ANFZEIT = 0;       // seconds of the day at start-up, in 16 bits
    std::int16_t ENDZEIT = 0;       // seconds of the day at the evaluation, in 16 bits
    std::int32_t SEKUNDENDAUER = 0; // working time in seconds
    std::int32_t MINUTENDAUER = 0;  // whole minutes of it
    char32_t ABBRUCH = 0;           // the key pressed after the evaluation
    std::int16_t K = 0;             // loop counter of the farewell

    // The kind of task, chosen before the drill starts.
    Kind kind = Kind::Prozentwert;

    // The start-up moment in full, so that a run across midnight or longer than nine
    // hours still shows its real working time.
    std::int32_t start_second_of_day = 0;
    std::uint64_t start_tick_ms = 0;
};

} // namespace prozent
