// The line mode on the virtual clock: the real drill written as a transcript of lines,
// what it prints at each moment, its echo, wrapping and colours, and the pauses it keeps.
#include "drill/drill.hpp"
#include "exercise/exercise.hpp"
#include "support/virtual_console.hpp"
#include "terminal/lines.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace prozent {
namespace {

using testing::BellRecorder;
using testing::chars;
using testing::OutOfKeys;
using testing::right_answer;
using testing::ScriptedKeyboard;
using testing::VirtualClock;

// What the line mode wrote, each piece at its virtual time.
class Transcript : public LineOutput {
  public:
    Transcript(VirtualClock& clock, int width) : clock_(clock), width_(width) {}
    void write(std::string_view bytes) override {
        pieces.push_back({clock_.now(), std::string(bytes)});
    }
    int width() override { return width_; }
    void set_width(int width) { width_ = width; }

    struct Piece {
        std::uint64_t at;
        std::string bytes;
    };
    std::vector<Piece> pieces;
    std::string all() const {
        std::string text;
        for (const Piece& piece : pieces) text += piece.bytes;
        return text;
    }
    // When `text` was first written; UINT64_MAX when never.
    std::uint64_t written_at(std::string_view text) const {
        std::string so_far;
        for (const Piece& piece : pieces) {
            so_far += piece.bytes;
            if (so_far.find(text) != std::string::npos) return piece.at;
        }
        return UINT64_MAX;
    }

  private:
    VirtualClock& clock_;
    int width_;
};

// The drill on the virtual clock with the line mode between it and the keys, clock and bell.
struct LineRun {
    explicit LineRun(int width = 80, Depth depth = Depth::None)
        : out(clock, width), devices({depth, Palette::Pc, encode_utf8}, keys, clock, bell, out) {}
    VirtualClock clock;
    ScriptedKeyboard keys{clock};
    BellRecorder bell{clock};
    Transcript out;
    LineDevices devices;
    Console con{devices, devices, devices, devices};
    DrillState state;
};

// The lines of a transcript as a terminal shows them: a character taken back with
// backspace, space, backspace gone, SGR and BEL left out.
std::vector<std::string> shown_lines(const std::string& bytes) {
    std::vector<std::string> lines{""};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        std::string& line = lines.back();
        if (c == '\x1b') {
            i = bytes.find('m', i);
        } else if (bytes.compare(i, 3, "\b \b") == 0) {
            while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) {
                line.pop_back();
            }
            if (!line.empty()) line.pop_back();
            i += 2;
        } else if (c == '\n') {
            lines.emplace_back();
        } else if (c != '\a') {
            line += c;
        }
    }
    return lines;
}

std::size_t cells(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A learner: the name, Enter, two tasks, the first answered right, the second wrong and
// Enter under the worked solution, then n. Each task as the screen showed it.
struct Task {
    int p, g;
};
void learner(const Console& con, ScriptedKeyboard& keys, std::vector<Task>& tasks) {
    keys.line("Ayşe");
    keys.enter();
    keys.line("2");
    keys.refill = [&con, &tasks](ScriptedKeyboard& k) {
        const testing::TaskOnScreen t = testing::task_on_screen(con.screen());
        tasks.push_back({t.p, t.g});
        if (tasks.size() == 1) {
            k.line(right_answer(con.screen()));
        } else if (tasks.size() == 2) {
            k.line("1");
            k.enter();
        } else {
            k.type("n");
        }
    };
}

std::string task_lines(const Task& t, std::string_view answer) {
    return "P R O Z E N T R E C H N U N G :\n"
           "Hinweis:\n"
           "Bei Dezimalbrüchen ist das K O M M A durch einen P U N K T zu ersetzen !\n"
           "Runde auf zwei Stellen nach dem PUNKT !\n" +
           std::to_string(t.p) + " % von " + std::to_string(t.g) + " kg sind.....\n" +
           "Mein Ergebnis in kg: " + std::string(answer) + "\n";
}

std::string hundredths(int n) {
    return std::to_string(n / 100) + "." + std::to_string(n % 100 / 10) + std::to_string(n % 10);
}

TEST(LineMode, AWholeDrillAsLines) {
    LineRun run;
    std::vector<Task> tasks;
    learner(run.con, run.keys, tasks);
    EXPECT_EQ(run_drill(run.con, run.state), 0);
    run.devices.finish();
    ASSERT_EQ(tasks.size(), 3u);
    const Task& right = tasks[0];
    const Task& wrong = tasks[1];
    const std::string W = hundredths(wrong.p * wrong.g);
    const std::string expected = "Formale Aufgaben zur Prozentrechnung ab Kl.7\n"
                                 "Typ 1 - Prozentwert gesucht\n"
                                 "Erstellt als freies Übungsprogramm für Schulen\n"
                                 "Stufe 01\n"
                                 "Gib bitte Deinen Vornamen ein und drücke anschließend <ENTER> !\n"
                                 "Vorname: Ayşe\n"
                                 "Hallo Ayşe !\n"
                                 "Ich stelle Dir einige Grundaufgaben in Mathematik.\n"
                                 "Mache einen sinnvollen Überschlag !\n"
                                 "Nutze den Taschenrechner !\n"
                                 "Viel Erfolg !\n"
                                 "Weiter mit <ENTER> \n"
                                 "Na, Ayşe !\n"
                                 "Max. 10 Aufgaben - Weiter mit <ENTER>\n"
                                 "Wieviel Aufgaben möchtest Du lösen ? 2\n" +
                                 task_lines(right, hundredths(right.p * right.g)) +
                                 "Alles klar, Ayşe. Deine Lösung ist richtig.\n" +
                                 task_lines(wrong, "1") +
                                 "Schade Ayşe. Dein Ergebnis ist leider falsch.\n"
                                 "Das richtige Ergebnis lautet:\n"
                                 "gegeben: p = " +
                                 std::to_string(wrong.p) + " %, G = " + std::to_string(wrong.g) +
                                 " kg; gesucht: W\n"
                                 "(1) W/G = p/100%   | über Kreuz multiplizieren\n"
                                 "(2) W * 100 % = G * p   | : 100%\n"
                                 "(3) W = G * p / 100%\n"
                                 "(4) W = " +
                                 std::to_string(wrong.g) + " kg * " + std::to_string(wrong.p) +
                                 " % / 100%\n"
                                 "(5) W = " +
                                 W + " kg   [" + W + "000000]\n" +
                                 "Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen ! \n"
                                 "B E W E R T U N G\n"
                                 "Du hast 2 Aufgaben bearbeitet.\n"
                                 "Von den 2 Aufgaben waren 1 richtig und 1 falsch.\n"
                                 "Bei einer Leistungskontrolle würde Deine Leistung mit\n"
                                 "5 Punkten von 10 möglichen Punkten bewertet.\n"
                                 "Na Ayşe. Möchtest Du noch weitere Aufgaben lösen ?\n"
                                 "Gib entweder ein  j  oder ein  n  ein !\n"
                                 "Arbeitszeit: 0 min 13 s\n"
                                 "Gib entweder ein  j  oder ein  n  ein ! n\n"
                                 "Tschüss ,Ayşe  bis zum nächsten Mal.\n"
                                 "Last Update: 26.09.2009\n";
    EXPECT_EQ(run.out.all(), expected);
    EXPECT_EQ(run.bell.rings.size(), 1u + 12u);
}

TEST(LineMode, PrintsAtKeyWaitsLongPausesBlocksAndBellsAndKeepsEveryPause) {
    LineRun run;
    std::vector<Task> tasks;
    learner(run.con, run.keys, tasks);
    std::vector<std::size_t> written_at_bell;
    run.bell.hook = [&] { written_at_bell.push_back(run.out.all().size()); };
    run_drill(run.con, run.state);
    run.devices.finish();
    const Transcript& out = run.out;

    // The introduction's pauses of half a second print nothing: its lines come together
    // at the wait for Enter.
    EXPECT_EQ(out.written_at("Ich stelle Dir"), out.written_at("Weiter mit <ENTER>"));
    EXPECT_EQ(out.written_at("Viel Erfolg"), out.written_at("Weiter mit <ENTER>"));
    EXPECT_EQ(out.written_at("Hallo Ayşe"), out.written_at("Ich stelle Dir"));
    // The right answer's line at the start of its pause of 0.8 s, the next task after it.
    const std::uint64_t right = out.written_at("Alles klar, Ayşe.");
    EXPECT_EQ(out.written_at("Mein Ergebnis in kg: " + hundredths(tasks[0].p * tasks[0].g) + "\n"),
              right);
    EXPECT_EQ(
        out.written_at("Runde auf zwei Stellen nach dem PUNKT !\n" + std::to_string(tasks[1].p)),
        right + 800 + 200 + 200);
    // The worked solution as soon as its forms are attached, before the alert; the star
    // bar prints nothing; the prompt after the bar's pauses.
    ASSERT_EQ(run.bell.rings.size(), 13u);
    const std::uint64_t alert = run.bell.rings[0];
    EXPECT_EQ(out.written_at("(5) W = "), alert);
    EXPECT_NE(out.all().substr(0, written_at_bell[0]).find("(5) W = "), std::string::npos);
    EXPECT_EQ(out.written_at("Drücke bitte"), alert + 50 + std::uint64_t{61} * 88 + 100 + 1000);
    // The farewell with its first sound, once.
    const std::uint64_t goodbye = out.written_at("Tschüss ,Ayşe");
    EXPECT_EQ(goodbye, run.bell.rings[1]);
    EXPECT_EQ(out.all().substr(0, written_at_bell[1]).find("Last Update"),
              out.all().find("Last Update"));

    // Every pause kept: the run takes as long as on the screen.
    testing::VirtualConsole screen;
    std::vector<Task> same;
    learner(screen.con, screen.keys, same);
    DrillState state;
    run_drill(screen.con, state);
    EXPECT_EQ(run.clock.now(), screen.clock.now());
    EXPECT_EQ(run.bell.rings, screen.bell.rings);
}

// Line input's editing as the transcript shows it: Backspace takes back with backspace,
// space, backspace; Escape starts the line afresh after its prompt; a refused entry asks
// again on a new line. Once in the task count's window, once in the one-row entry field.
TEST(LineMode, EchoTakesBackStartsAfreshAndAsksAgain) {
    struct Case {
        const char* name;
        bool field;
        std::string expected;
    };
    const std::string count = "Wieviel Aufgaben möchtest Du lösen ? ";
    const std::string dialogue = "Na, Ayşe !\nMax. 10 Aufgaben - Weiter mit <ENTER>\n" + count;
    const Case cases[] = {
        {"count", false,
         dialogue + "xy\b \b\n" + count + "abc\n" + count + "11\n" + dialogue + "2\n"},
        {"field", true,
         "Mein Ergebnis in kg: xy\b \b\nMein Ergebnis in kg: abc\nMein Ergebnis in kg: 11\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineRun run;
        run.state.VORNAME.assign(chars("Ayşe"));
        run.keys.type("xy\b\x1b"
                      "abc\r11\r2\r");
        run.con.WINDOW(3, 2, 77, 25);
        if (c.field) {
            EFENSTER2(run.con);
            WRITE(run.con, "Mein Ergebnis in kg:   ");
            EINLESEN(run.con, run.state);
        } else {
            task_count_dialogue(run.con, run.state);
        }
        run.devices.finish();
        EXPECT_EQ(run.out.all(), c.expected);
    }
}

// A key read on its own (j or n after the evaluation) is echoed after its question, which
// comes again on a line of its own after the working time; a key the drill ignores goes
// again when it asks anew.
TEST(LineMode, TheQuestionLastAndItsKeyEchoed) {
    LineRun run;
    run.state.VORNAME.assign(chars("Ayşe"));
    run.state.GELOEST = 2;
    run.state.KORREKT = 1;
    run.state.FEHLER = 1;
    run.keys.type("x5\r?n");
    evaluation_screen(run.con, run.state);
    char32_t key = 0;
    while (UPCASE(key) != U'N') key = run.con.READKEY();
    run.devices.finish();
    const std::string question = "Gib entweder ein  j  oder ein  n  ein !";
    const std::string all = run.out.all();
    const std::size_t time = all.find(question + "\nArbeitszeit: ");
    ASSERT_NE(time, std::string::npos) << all;
    EXPECT_TRUE(all.ends_with(" s\n" + question + " x\b \b5\b \b?\b \bn\n")) << all;
    const std::vector<std::string> lines = shown_lines(all);
    EXPECT_EQ(lines[lines.size() - 2], question + " n");
}

TEST(LineMode, LinesAndTypedTextWrapAtTheWidth) {
    for (const int width : {40, 45, 60}) {
        SCOPED_TRACE(width);
        LineRun run(width);
        std::vector<Task> tasks;
        learner(run.con, run.keys, tasks);
        run.devices.say(chars("Zeilenmodus, weil TERM=dumb keine Cursorsteuerung hat."));
        run_drill(run.con, run.state);
        run.devices.finish();
        const std::vector<std::string> lines = shown_lines(run.out.all());
        for (const std::string& line : lines) EXPECT_LE(cells(line), width) << line;
        // Broken at blanks only: every line of the whole-width transcript comes back
        // when the lines are joined again.
        std::string joined;
        for (const std::string& line : lines) joined += line.empty() ? "\n" : line + " ";
        for (const char* text : {"Zeilenmodus, weil TERM=dumb keine Cursorsteuerung hat.",
                                 "Erstellt als freies Übungsprogramm für Schulen",
                                 "(1) W/G = p/100%   | über Kreuz multiplizieren",
                                 "Von den 2 Aufgaben waren 1 richtig und 1 falsch."}) {
            EXPECT_NE(joined.find(text), std::string::npos) << text << "\n" << run.out.all();
        }
    }
    // The typed text too, and an unknown width counts as 80.
    for (const int width : {20, 0}) {
        SCOPED_TRACE(width);
        LineRun run(width);
        const std::string typed(100, 'x');
        run.keys.line(typed);
        run.con.WINDOW(3, 2, 77, 25);
        run.con.GOTOXY(8, 16);
        WRITE(run.con, "Vorname: ");
        READLN(run.con, run.state.VORNAME);
        run.devices.finish();
        const std::size_t shown = width == 0 ? 80 : static_cast<std::size_t>(width);
        const std::vector<std::string> lines = shown_lines(run.out.all());
        std::string all;
        for (const std::string& line : lines) {
            EXPECT_LE(cells(line), shown);
            all += line;
        }
        EXPECT_EQ(all, "Vorname: " + typed);
        EXPECT_EQ(cells(lines[0]), shown);
    }
}

// Each run of colour as SGR, back to the default at each line's end; none at all without
// colours. White on cyan, red on light cyan, dark grey on light grey.
TEST(LineMode, ColoursAsSgrRuns) {
    struct Case {
        Depth depth;
        std::string name_prompt, subtitle, enter_prompt;
    };
    const Case cases[] = {
        {Depth::Ansi16, "\x1b[0;97;46mVorname:\x1b[0m ",
         "\x1b[0;31;106mTyp 1 - Prozentwert gesucht\x1b[0m\n",
         "\x1b[0;90;47mWeiter mit <ENTER>\x1b[0m \n"},
        {Depth::Ansi8, "\x1b[0;1;37;46mVorname:\x1b[0m ",
         "\x1b[0;31;46mTyp 1 - Prozentwert gesucht\x1b[0m\n",
         "\x1b[0;1;30;47mWeiter mit <ENTER>\x1b[0m \n"},
        {Depth::None, "Vorname: ", "Typ 1 - Prozentwert gesucht\n", "Weiter mit <ENTER> \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.depth));
        LineRun run(80, c.depth);
        run.keys.line("Jo");
        run.keys.enter();
        DrillState& s = run.state;
        start_up(run.con, s);
        opening_screens(run.con, s);
        run.devices.finish();
        const std::string all = run.out.all();
        EXPECT_NE(all.find(c.name_prompt), std::string::npos) << all;
        EXPECT_NE(all.find(c.subtitle), std::string::npos) << all;
        EXPECT_NE(all.find(c.enter_prompt), std::string::npos) << all;
        if (c.depth == Depth::None) {
            EXPECT_EQ(all.find('\x1b'), std::string::npos);
        }
        // Never a colour across a line's end.
        for (std::size_t at = all.find('\n'); at != std::string::npos;
             at = all.find('\n', at + 1)) {
            const std::size_t sgr = all.rfind("\x1b[", at);
            const std::size_t line = all.rfind('\n', at - 1);
            if (sgr != std::string::npos && (line == std::string::npos || sgr > line)) {
                EXPECT_EQ(all.substr(sgr, all.find('m', sgr) + 1 - sgr), "\x1b[0m");
            }
        }
    }
}

// A locale without umlauts: each character the terminal's set lacks as its plain stand-in,
// typed ones too.
TEST(LineMode, CharactersTheTerminalLacksAsTheirStandIns) {
    VirtualClock clock;
    ScriptedKeyboard keys{clock};
    BellRecorder bell{clock};
    Transcript text(clock, 80);
    LineDevices devices({Depth::None, Palette::Pc, encode_ascii}, keys, clock, bell, text);
    Console con{devices, devices, devices, devices};
    DrillState s;
    keys.line("Ayşe Ł");
    keys.enter();
    start_up(con, s);
    opening_screens(con, s);
    devices.finish();
    const std::string all = text.all();
    EXPECT_NE(all.find("Erstellt als freies Ubungsprogramm fur Schulen\n"), std::string::npos);
    EXPECT_NE(all.find("Vorname: Ayse L\nHallo Ayse L !\n"), std::string::npos) << all;
    EXPECT_TRUE(std::all_of(all.begin(), all.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

// After a stop the terminal's line was ended: the line being answered comes once more,
// with what was typed so far, and the echo goes on after it.
TEST(LineMode, AgainAfterAStop) {
    LineRun run;
    run.keys.type("Jö");
    bool stopped = false;
    run.keys.refill = [&run, &stopped](ScriptedKeyboard& k) {
        if (stopped) return;
        stopped = true;
        run.out.write("\n"); // the terminal ended the line as it was given away
        run.devices.again();
        k.line("rg");
    };
    run.con.WINDOW(3, 2, 77, 25);
    run.con.GOTOXY(8, 16);
    WRITE(run.con, "Vorname: ");
    READLN(run.con, run.state.VORNAME);
    run.devices.finish();
    EXPECT_EQ(run.out.all(), "Vorname: Jö\nVorname: Jörg\n");
}

} // namespace
} // namespace prozent
