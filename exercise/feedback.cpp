#include "console/text.hpp"
#include "console/unicode.hpp"
#include "exercise/exercise.hpp"
#include "exercise/extended.hpp"

#include <string>
#include <vector>

namespace prozent {

namespace {

// A number as the screen writes it, its point read as "Punkt", as it is typed.
std::u32string number_words(const std::string& text) {
    std::u32string words;
    for (const char ch : text) {
        if (ch == '.') {
            words += U" Punkt ";
        } else {
            words += static_cast<char32_t>(static_cast<unsigned char>(ch));
        }
    }
    return words;
}

// The worked solution read aloud: its fractions and signs in words, after the head line
// that the solution covers as soon as it is written. W once, with the two decimals asked for.
std::u32string worked_solution_words(const ShortString& name, std::int32_t p, std::int32_t g,
                                     long double W) {
    const std::u32string P = number_words(int_text(p));
    const std::u32string G = number_words(int_text(g));
    std::u32string words = U"Schade ";
    words += name.view();
    words += U". Dein Ergebnis ist leider falsch. ";
    words += U"Gegeben: p gleich " + P + U" Prozent, G gleich " + G + U" kg. Gesucht: W. ";
    words += U"Lösung. Schritt 1: W durch G gleich p durch 100 Prozent. ";
    words += U"Über Kreuz multiplizieren. ";
    words += U"Schritt 2: W mal 100 Prozent gleich G mal p. Geteilt durch 100 Prozent. ";
    words += U"Schritt 3: W gleich G mal p durch 100 Prozent. ";
    words += U"Schritt 4: W gleich " + G + U" kg mal " + P + U" Prozent durch 100 Prozent. ";
    words += U"Schritt 5: W gleich " + number_words(real_text(W, 2, 2)) + U" kg.";
    return words;
}

std::vector<std::u32string> code_point_lines(const std::vector<std::string>& lines) {
    std::vector<std::u32string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) out.push_back(code_points(line));
    return out;
}

// The worked solution on a small screen: each fraction still stacked, each comment on a line
// of its own, the bracketed value under the result; no line wider than kNarrowColumns.
std::vector<std::u32string> worked_solution_narrow(std::int32_t p, std::int32_t g, long double W) {
    const std::string P = int_text(p);
    const std::string G = int_text(g);
    const std::string product = G + " kg * " + P + " %";
    const std::string bar(product.size(), '-');
    return code_point_lines({
        "gegeben:  p = " + P + " %",
        "          G = " + G + " kg",
        "gesucht:  W",
        "",
        "Lösung:",
        "(1)  W    p",
        "     - = ---",
        "     G   100%",
        "| über Kreuz multiplizieren",
        "",
        "(2)  W * 100 % = G * p",
        "| : 100%",
        "",
        "         G * p",
        "(3)  W = -----",
        "         100%",
        "",
        "         " + product,
        "(4)  W = " + bar,
        "         100%",
        "",
        "(5)  W = " + real_text(W, 2, 2) + " kg",
        "         [" + real_text(W, 1, 8) + "]",
        "     ================",
    });
}

// The worked solution as a braille display or a line of text shows it: each step on one line.
std::vector<std::u32string> worked_solution_linear(std::int32_t p, std::int32_t g, long double W) {
    const std::string P = int_text(p);
    const std::string G = int_text(g);
    return code_point_lines({
        "gegeben: p = " + P + " %, G = " + G + " kg; gesucht: W",
        "(1) W/G = p/100%   | über Kreuz multiplizieren",
        "(2) W * 100 % = G * p   | : 100%",
        "(3) W = G * p / 100%",
        "(4) W = " + G + " kg * " + P + " % / 100%",
        "(5) W = " + real_text(W, 2, 2) + " kg   [" + real_text(W, 1, 8) + "]",
    });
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
    WRITELN(con, "Schade ", s.VORNAME, ". Dein Ergebnis ist leider falsch.");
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
    const long double W = percentage_value(p, g);
    WRITELN(con, " ");
    WRITELN(con, " gegeben:             p = ", p, " %                gesucht: W");
    WRITELN(con, "                      G = ", g, " kg");
    WRITELN(con);
    WRITELN(con, " Lösung: (1)          W    p  ");
    WRITELN(con, "                      - = ---       | über Kreuz multiplizieren");
    WRITELN(con, "                      G   100%");
    WRITELN(con);
    WRITELN(con, "         (2)  W * 100 % = G * p     | : 100% ");
    WRITELN(con);
    WRITELN(con, "                          G * p");
    WRITELN(con, "         (3)          W = -----");
    WRITELN(con, "                          100% ");
    WRITELN(con);
    WRITELN(con, "                            ", g, " kg * ", p, " %");
    WRITELN(con, "         (4)          W = -----------------");
    WRITELN(con, "                               100% ");
    WRITELN(con);
    WRITELN(con, "         (5)          W = ", Fixed{W, 2, 2}, " kg              [",
            Fixed{W, 11, 8}, ']');
    WRITELN(con, "                      ================");
    con.describe(1, 20,
                 {worked_solution_words(s.VORNAME, p, g, W), worked_solution_narrow(p, g, W),
                  worked_solution_linear(p, g, W)});

    // Closing.
    con.SOUND(4000);
    con.DELAY(50);
    con.NOSOUND();
    con.TEXTCOLOR(3);
    con.GOTOXY(7, 21);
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
    con.TEXTCOLOR(15);
    con.TEXTBACKGROUND(3);
    con.CLRSCR();
}

} // namespace prozent
