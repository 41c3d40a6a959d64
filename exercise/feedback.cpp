/*
 * Tells the learner whether an answer was right and counts it. AUFGABE calls one of the two
 * screens per task, and each raises its own counter, KORREKT or FEHLER. RICHTIG moves on after a
 * short pause; FALSCH lays several windows over each other, writes the worked solution for the
 * kind of task and waits for Enter. Both set their window first, because EINLESEN leaves its small
 * entry field active.
 */
#include "console/text.hpp"
#include "exercise/exercise.hpp"
#include "exercise/worked.hpp"

#include <string>

namespace prozent {

namespace {

// The head line of a wrong answer, which the worked solution covers as soon as it is
// written: its words come first.
std::u32string head_line(const ShortString& name) {
    return U"Schade " + std::u32string(name.view()) + U". Dein Ergebnis ist leider falsch.";
}

} // namespace

void RICHTIG(Console& con, DrillState& s) {
    con.WINDOW(3, 2, 77, 25);
    con.TEXTCOLOR(15);
    con.TEXTBACKGROUND(2);
    con.CLRSCR();
    con.GOTOXY(10, 15);
    WRITELN(con, "Alles klar, ", s.VORNAME, ". Deine Lösung ist richtig.");
    s.KORREKT = s.KORREKT + 1;
    con.DELAY(800);
    con.TEXTCOLOR(15);
    con.TEXTBACKGROUND(3);
    con.CLRSCR();
}

void FALSCH(Console& con, DrillState& s, std::int32_t p, std::int32_t g) {
    // Head.
    con.WINDOW(3, 2, 77, 25);
    con.TEXTCOLOR(143);
    con.TEXTBACKGROUND(4);
    con.CLRSCR();
    con.GOTOXY(5, 5);
    const std::u32string head = head_line(s.VORNAME);
    WRITELN(con, head);
    s.FEHLER = s.FEHLER + 1;
    con.WINDOW(10, 10, 70, 14);
    con.TEXTCOLOR(10);
    con.TEXTBACKGROUND(1);
    con.CLRSCR();
    con.GOTOXY(2, 2);
    WRITELN(con, "Das richtige Ergebnis lautet: ");

    // Worked solution.
    con.CLRSCR();
    con.WINDOW(4, 3, 76, 24);
    con.TEXTCOLOR(14);
    con.TEXTBACKGROUND(1);
    con.CLRSCR();
    const WorkedSteps& table = worked_steps(s.kind);
    // Both operands are known here whichever one was asked for, so the solution can end with the
    // value sought.
    const TaskNumbers numbers = task_numbers(s.kind, p, g);
    for (const std::string& row : solution_rows(table, numbers)) WRITELN(con, row);
    con.describe(1, 20,
                 {solution_words(table, numbers, head), solution_narrow(table, numbers),
                  solution_linear(table, numbers)});

    // Closing.
    con.SOUND(4000);
    con.DELAY(50);
    con.NOSOUND();
    con.TEXTCOLOR(3);
    con.GOTOXY(7, 21);
    // 61 stars at 88 ms take about 5.4 s, and the pauses below bring the wait before the prompt to
    // roughly 6.5 s. The bar fills columns 7 to 67 of a window 73 wide, so it stays on one row.
    for (s.Z = 1; s.Z <= 61; ++s.Z) {
        con.DELAY(88);
        WRITE(con, '*');
    }
    con.DELAY(100);
    con.DELAY(1000);
    con.WINDOW(10, 24, 70, 24);
    con.TEXTCOLOR(8);
    con.TEXTBACKGROUND(7);
    WRITELN(con, " Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen ! ");
    READLN(con);
    // The one-row prompt window is still active, so the clearing reaches no further; VORSPANN or
    // evaluation_screen sets the full window again.
    con.TEXTCOLOR(15);
    con.TEXTBACKGROUND(3);
    con.CLRSCR();
}

} // namespace prozent
