/*
 * Runs one task: draw two numbers, show the question, read the answer and hand over to the
 * matching feedback screen. AUFGABE drives the steps and keeps operands and answer in DrillState.
 * EFENSTER2 has to open the task window before the prompt is written, since EINLESEN places its
 * entry field from the cursor position in that window.
 */
#include "exercise/exercise.hpp"

namespace prozent {

void VORSPANN(Console& con) {
    con.WINDOW(3, 2, 77, 25);
    con.TEXTCOLOR(15);
    con.TEXTBACKGROUND(3);
    con.CLRSCR();
}

void HINWEIS01(Console& con, const std::int32_t& GELOEST) {
    // The hint appears for the first 20 tasks and then on every fifth, with GELOEST at 20, 25, 30
    // and so on.
    if (GELOEST >= 20 && GELOEST % 5 != 0) return;
    con.TEXTCOLOR(10);
    con.GOTOXY(3, 3);
    WRITELN(con, "Hinweis:");
    con.GOTOXY(3, 5);
    WRITELN(con, "Bei Dezimalbrüchen ist das K O M M A durch einen P U N K T zu ersetzen !");
    con.DELAY(200);
    con.GOTOXY(3, 7);
    WRITELN(con, "Runde auf zwei Stellen nach dem PUNKT !");
    con.TEXTCOLOR(15);
}

void EFENSTER2(Console& con) {
    con.WINDOW(10, 16, 70, 21);
    con.TEXTCOLOR(15);
    con.TEXTBACKGROUND(5);
    con.CLRSCR();
    con.GOTOXY(2, 2);
}

void EINLESEN(Console& con, DrillState& s) {
    // Taken before WINDOW changes the origin. The offsets turn a position in the task window into
    // a screen position: a 23-character prompt from (2, 5) leaves the cursor at (25, 5), so the
    // field covers columns 33 to 41 of row 20.
    s.X = static_cast<std::uint8_t>(con.WHEREX());
    s.Y = static_cast<std::uint8_t>(con.WHEREY());
    while (true) {
        con.WINDOW(s.X + 8, s.Y + 15, s.X + 16, s.Y + 15);
        con.TEXTBACKGROUND(4);
        con.CLRSCR();
        READLN(con, s.ZWISCHENDING);
        s.KONTROLLE = static_cast<std::int16_t>(VAL(s.ZWISCHENDING, s.ANTWORT));
        // A number of 100000 or more is asked for again like a typing error; a negative one is
        // accepted as an entry and then judged wrong.
        if (s.KONTROLLE == 0 && s.ANTWORT < 100000) return;
    }
}

std::int16_t draw_p(Console& con) {
    int p = 0;
    // RANDOM(89) + 10 spans 10 to 98, and redrawing until the remainder by 5 is 1 leaves 18
    // values.
    do p = con.RANDOM(89) + 10;
    while (p % 5 != 1);
    return static_cast<std::int16_t>(p);
}

std::int16_t draw_g(Console& con) {
    int g = 0;
    do g = con.RANDOM(250) + 10;
    while (g % 5 != 1);
    return static_cast<std::int16_t>(g);
}

void AUFGABE(Console& con, DrillState& s) {
    con.RANDOMIZE();
    VORSPANN(con);
    con.GOTOXY(5, 10);
    WRITE(con, "P R O Z E N T R E C H N U N G : ");
    con.GOTOXY(5, 15);
    HINWEIS01(con, s.GELOEST);
    con.DELAY(200);
    s.OPERATOR1 = draw_p(con);
    s.OPERATOR2 = draw_g(con);
    EFENSTER2(con);
    std::string line;
    // For p = 26 and G = 151, W is 39.26. A whole product divided by 100 has at most two decimals,
    // so the W shown in the task line loses nothing.
    write_term(line, task_line(s.kind), task_numbers(s.kind, s.OPERATOR1, s.OPERATOR2));
    WRITELN(con, line);
    con.GOTOXY(2, 5);
    WRITE(con, answer_prompt(s.kind));
    EINLESEN(con, s);
    if (answer_right(s.kind, s.ANTWORT, s.OPERATOR1, s.OPERATOR2)) {
        RICHTIG(con, s);
    } else {
        FALSCH(con, s, s.OPERATOR1, s.OPERATOR2);
    }
}

} // namespace prozent
