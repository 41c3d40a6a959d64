/*
 * Shows the title, asks for the learner's name, greets with it and waits for Enter before the
 * first series. opening_screens sets no window and first clears with the colours it finds, so
 * start_up has to run before it. The name goes to VORNAME and its length to LAENGE, from which
 * star_row fits the frame to the greeting.
 */
#include "drill/drill.hpp"

namespace prozent {

namespace {
// One star row around the greeting, growing star by star.
void star_row(Console& con, DrillState& s, int row) {
    // Draws LAENGE + 12 stars, the width of the greeting line: 8 characters before the name and 4
    // after it. A name of 4 letters gives 16 stars, in columns 6 to 21.
    for (s.M = 0; s.M <= s.LAENGE + 11; ++s.M) {
        con.GOTOXY(s.M + 6, row);
        WRITE(con, "*");
        WRITELN(con);
        con.DELAY(20);
    }
}

// An introduction line: the cursor waits at its place during the pause.
void intro_line(Console& con, int row, std::string_view text) {
    con.GOTOXY(6, row);
    con.DELAY(500);
    WRITE(con, text);
    WRITELN(con);
}
} // namespace

void opening_screens(Console& con, DrillState& s) {
    // The title.
    con.CLRSCR();
    const std::string_view stars = "**************************************************************";
    const std::string_view side = "*                                                            *";
    const std::string_view box[] = {
        stars, side, "*       Formale Aufgaben zur Prozentrechnung ab Kl.7         *",
        side,  side, side,
        side,  side, side,
        stars};
    for (int row = 0; row < 10; ++row) {
        con.GOTOXY(10, row + 2);
        WRITE(con, box[row]);
        WRITELN(con);
        con.DELAY(100);
    }
    // Rows 7 and 9 are blank rows of the box, so the two texts land inside the frame, which must
    // already be drawn.
    con.GOTOXY(27, 7);
    con.TEXTCOLOR(132);
    WRITE(con, "Typ ", static_cast<int>(s.kind), " - ", kind_name(s.kind));
    WRITELN(con);
    con.DELAY(500);
    con.GOTOXY(18, 9);
    con.TEXTCOLOR(10);
    WRITE(con, "Erstellt als freies Übungsprogramm für Schulen");
    WRITELN(con);
    con.DELAY(500);
    con.TEXTCOLOR(7);
    // Row 24 is the last one of the window, which spans screen rows 2 to 25, so no line end
    // follows this text.
    con.GOTOXY(64, 24);
    WRITE(con, "Stufe 01");

    // The name entry.
    con.TEXTCOLOR(15);
    con.GOTOXY(10, 15);
    WRITE(con, "Gib bitte Deinen Vornamen ein und drücke anschließend <ENTER> !");
    WRITELN(con);
    con.GOTOXY(10, 17);
    WRITE(con, "Vorname: ");
    READLN(con, s.VORNAME);
    s.LAENGE = static_cast<std::uint8_t>(s.VORNAME.size());

    // The greeting.
    con.CLRSCR();
    star_row(con, s, 4);
    con.DELAY(50);
    con.GOTOXY(6, 5);
    WRITE(con, "* Hallo ", s.VORNAME, " ! *");
    WRITELN(con);
    con.DELAY(50);
    star_row(con, s, 6);

    // The introduction.
    con.TEXTCOLOR(15);
    intro_line(con, 14, "Ich stelle Dir einige Grundaufgaben in Mathematik.");
    intro_line(con, 16, "Mache einen sinnvollen Überschlag !");
    intro_line(con, 18, "Nutze den Taschenrechner !");
    intro_line(con, 20, "    Viel Erfolg !");

    // The wait for Enter.
    con.GOTOXY(10, 23);
    con.TEXTCOLOR(8);
    con.TEXTBACKGROUND(7);
    WRITE(con, " Weiter mit <ENTER>  ");
    WRITELN(con);
    READLN(con);
    // task_count_dialogue clears the screen with the colours it finds, so those of the prompt must
    // not stay set.
    con.TEXTCOLOR(15);
    con.TEXTBACKGROUND(3);
}

} // namespace prozent
