/*
 * Runs a drill session from the first clock reading to the goodbye tones. run_drill calls start_up
 * and opening_screens once, then loops over series: ask for the number of tasks, work them,
 * evaluate, wait for J or N. The steps share one DrillState as well as the window and colours the
 * console was left in, so the order of calls matters.
 */
#include "drill/drill.hpp"

#include "exercise/exercise.hpp"

namespace prozent {

namespace {
std::int32_t second_of_day(const TimeOfDay& t) {
    return t.hour * 3600 + t.minute * 60 + t.second;
}

// One of the farewell's tones: the sound, its length, the sound off.
void tone(Console& con, int hz, int ms) {
    con.SOUND(hz);
    con.DELAY(ms);
    con.NOSOUND();
}
} // namespace

void start_up(Console& con, DrillState& s) {
    con.CLRSCR();
    con.WINDOW(3, 2, 77, 25);
    const TimeOfDay now = con.GETTIME();
    s.STUNDE = static_cast<std::uint16_t>(now.hour);
    s.MINUTE = static_cast<std::uint16_t>(now.minute);
    s.SEKUNDE = static_cast<std::uint16_t>(now.second);
    s.HH = static_cast<std::uint16_t>(now.hundredths);
    s.start_second_of_day = second_of_day(now);
    s.start_tick_ms = con.tick_ms();
    // 10:00:00 is second 36000, which wraps to -29536 in 16 bits; working_time uses
    // start_second_of_day to tell whether the 16-bit difference can be used.
    s.ANFZEIT = static_cast<std::int16_t>(s.start_second_of_day);
    con.TEXTCOLOR(15);
    con.TEXTBACKGROUND(3);
}

void task_count_dialogue(Console& con, DrillState& s) {
    while (true) {
        con.CLRSCR();
        con.GOTOXY(6, 8);
        WRITE(con, "Na, ", s.VORNAME, " !");
        con.GOTOXY(6, 16);
        WRITE(con, "Wieviel Aufgaben möchtest Du lösen ?  ");
        con.GOTOXY(10, 23);
        con.TEXTCOLOR(8);
        con.TEXTBACKGROUND(7);
        WRITELN(con, " Max. 10 Aufgaben - Weiter mit <ENTER> ");
        con.TEXTCOLOR(15);
        con.TEXTBACKGROUND(3);
        // Text that is not a number only repeats the entry; a number outside the range, such as
        // 12, leaves this loop and makes the outer one redraw the screen. The lower bound of 1
        // also keeps GELOEST above zero by the time NOTE divides by it.
        do {
            con.GOTOXY(45, 16);
            READLN(con, s.ZWISCHENDING);
            s.KONTROLLE = static_cast<std::int16_t>(VAL(s.ZWISCHENDING, s.ANZAHL));
        } while (s.KONTROLLE != 0);
        if (s.ANZAHL >= 1 && s.ANZAHL <= 10) return;
    }
}

void continue_or_stop_key(Console& con, DrillState& s) {
    do s.ABBRUCH = con.READKEY();
    while (UPCASE(s.ABBRUCH) != 'N' && UPCASE(s.ABBRUCH) != 'J');
}

void farewell(Console& con, DrillState& s) {
    con.TEXTCOLOR(15);
    con.TEXTBACKGROUND(13);
    con.CLRSCR();
    for (s.K = 4; s.K <= 20; ++s.K) {
        con.GOTOXY(s.K + 4, s.K);
        WRITE(con, "Tschüss ,", s.VORNAME, "  bis zum nächsten Mal.");
        WRITELN(con);
        con.DELAY(20);
    }
    con.DELAY(10);
    WRITELN(con);
    WRITELN(con);
    con.TEXTCOLOR(7);
    WRITE(con, " Last Update: 26.09.2009");
    WRITELN(con);
    con.DELAY(10);
    for (s.K = 1; s.K <= 3; ++s.K) {
        tone(con, 1000, 200);
        con.DELAY(10);
        tone(con, 230, 200);
        con.DELAY(10);
        tone(con, 230, 200);
        con.DELAY(10);
        tone(con, 80, 300);
    }
}

int run_drill(Console& con, DrillState& s) {
    start_up(con, s);
    opening_screens(con, s);
    s.ABBRUCH = 'J';
    // Reset once per run, not per series: two series of 5 are evaluated as 10 tasks.
    s.GELOEST = 0;
    s.FEHLER = 0;
    s.KORREKT = 0;
    while (true) {
        task_count_dialogue(con, s);
        con.CLRSCR();
        for (s.I = 1; s.I <= s.ANZAHL; ++s.I) {
            AUFGABE(con, s);
            // Raised only after the task, so HINWEIS01 sees the number finished before it, 0
            // during the first one. AUFGABE has raised KORREKT or FEHLER by then, which keeps
            // GELOEST equal to their sum.
            s.GELOEST = s.GELOEST + 1;
        }
        evaluation_screen(con, s);
        continue_or_stop_key(con, s);
        // evaluation_screen leaves its own colours set, and task_count_dialogue clears the screen
        // before choosing any.
        con.WINDOW(3, 2, 77, 25);
        con.TEXTCOLOR(15);
        con.TEXTBACKGROUND(3);
        if (UPCASE(s.ABBRUCH) == 'N') break;
    }
    farewell(con, s);
    con.CLRSCR();
    return 0;
}

} // namespace prozent
