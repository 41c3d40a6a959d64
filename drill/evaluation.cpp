/*
 * Turns the counters and the clock into the result shown after a series. evaluation_screen draws
 * the page and on the way calls NOTE for the percentage and points, and working_time for the time
 * since start-up. Both store their results in DrillState, so each call has to come before the line
 * that prints them.
 */
#include "drill/drill.hpp"
#include "exercise/extended.hpp"

#include <cstdlib>

namespace prozent {

void NOTE(const std::int32_t& /*FEHLER*/, const std::int32_t& KORREKT, const std::int32_t& GELOEST,
          std::int16_t& ZENSUR, double& PROZENT) {
    // Requires GELOEST above zero. Narrowing the extended result to double absorbs the tiny
    // rounding error of the division, so 9 of 10 gives exactly 90 and meets the bound for 9
    // points. The bands below leave no gap: 97.5 still earns 9.
    PROZENT = percent_right(KORREKT, GELOEST);
    if (PROZENT >= 98) ZENSUR = 10;
    if (PROZENT >= 90 && PROZENT < 98) ZENSUR = 9;
    if (PROZENT >= 80 && PROZENT < 90) ZENSUR = 8;
    if (PROZENT >= 70 && PROZENT < 80) ZENSUR = 7;
    if (PROZENT >= 60 && PROZENT < 70) ZENSUR = 6;
    if (PROZENT >= 50 && PROZENT < 60) ZENSUR = 5;
    if (PROZENT >= 40 && PROZENT < 50) ZENSUR = 4;
    if (PROZENT >= 30 && PROZENT < 40) ZENSUR = 3;
    if (PROZENT >= 20 && PROZENT < 30) ZENSUR = 2;
    if (PROZENT >= 10 && PROZENT < 20) ZENSUR = 1;
    if (PROZENT < 10) ZENSUR = 0;
}

void working_time(DrillState& s, const TimeOfDay& now, std::uint64_t now_tick_ms) {
    s.STUNDE = static_cast<std::uint16_t>(now.hour);
    s.MINUTE = static_cast<std::uint16_t>(now.minute);
    s.SEKUNDE = static_cast<std::uint16_t>(now.second);
    s.HH = static_cast<std::uint16_t>(now.hundredths);
    const std::int32_t end_second = s.STUNDE * 3600 + s.MINUTE * 60 + s.SEKUNDE;
    s.ENDZEIT = static_cast<std::int16_t>(end_second);
    // The 16-bit wraps cancel out: from second 32000 to 33000, ENDZEIT is -32536 and the
    // difference -64536, which becomes 1000 again.
    const auto in_16_bits = static_cast<std::int16_t>(s.ENDZEIT - s.ANFZEIT);

    // The seconds of the day give the working time as long as the run stays within one
    // day and 32767 seconds, and the clock was not set meanwhile; otherwise the
    // monotonic clock tells the real elapsed time.
    const std::int32_t plain = end_second - s.start_second_of_day;
    const auto real = static_cast<std::int64_t>((now_tick_ms - s.start_tick_ms) / 1000);
    // The slack of two seconds covers the truncation of both clocks to whole seconds. From
    // 23:59:00 to 00:01:00 plain is -86280, so the 120 s of the monotonic clock are used.
    if (plain >= 0 && plain <= 32767 && std::llabs(real - plain) <= 2) {
        s.SEKUNDENDAUER = in_16_bits;
    } else {
        s.SEKUNDENDAUER = static_cast<std::int32_t>(real < INT32_MAX ? real : INT32_MAX);
    }
    s.MINUTENDAUER = static_cast<std::int32_t>(TRUNC(s.SEKUNDENDAUER / 60.0));
}

void evaluation_screen(Console& con, DrillState& s) {
    con.WINDOW(3, 2, 77, 25);
    con.TEXTCOLOR(14);
    con.TEXTBACKGROUND(6);
    con.CLRSCR();
    con.GOTOXY(25, 3);
    WRITE(con, "B E W E R T U N G");
    WRITELN(con);
    con.GOTOXY(23, 4);
    WRITE(con, "---------------------");
    WRITELN(con);
    con.DELAY(100);
    con.GOTOXY(10, 7);
    WRITE(con, "Du hast ", s.GELOEST, " Aufgaben bearbeitet.");
    WRITELN(con);
    con.DELAY(100);
    con.GOTOXY(10, 9);
    WRITE(con, "Von den ", s.GELOEST, " Aufgaben waren ", s.KORREKT, " richtig und ", s.FEHLER,
          " falsch.");
    WRITELN(con);
    con.DELAY(100);
    con.GOTOXY(10, 13);
    WRITE(con, "Bei einer Leistungskontrolle würde Deine Leistung mit ");
    WRITELN(con);
    con.GOTOXY(10, 15);
    NOTE(s.FEHLER, s.KORREKT, s.GELOEST, s.ZENSUR, s.PROZENT);
    WRITE(con, s.ZENSUR, " Punkten von 10 möglichen Punkten bewertet.");
    WRITELN(con);
    con.DELAY(500);
    con.GOTOXY(10, 18);
    WRITE(con, "Na ", s.VORNAME, ". Möchtest Du noch weitere Aufgaben lösen ?");
    WRITELN(con);
    con.GOTOXY(10, 20);
    WRITE(con, "Gib entweder ein  j  oder ein  n  ein ! ");
    // Read after the pauses above, so their 0.8 s count, while the wait for the J or N key that
    // follows is not yet included.
    working_time(s, con.GETTIME(), con.tick_ms());
    con.TEXTCOLOR(1);
    con.GOTOXY(10, 22);
    WRITE(con, "Arbeitszeit: ", s.MINUTENDAUER, " min ",
          Padded{s.SEKUNDENDAUER - 60 * s.MINUTENDAUER, 2}, " s");
    WRITELN(con);
}

} // namespace prozent
