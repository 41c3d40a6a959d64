// The real program against what real terminals do to it: no terminal at all, signals,
// stop and fg, a terminal that goes away, windows of every size and resized, 8 colours
// and a character set without umlauts.
#include "drill_screens.hpp"

#include <csignal>
#include <ostream>
#include <sys/resource.h>

namespace pty_harness {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kNotice = "Bitte das Fenster auf mindestens 80 x 24 Zeichen vergrößern.";

void expect_terminal_as_found(const Session& s) {
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_EQ(s.row_text(1), "$ prozent") << s.screen_text();
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_TRUE(s.attributes_reset());
    const termios now = s.modes();
    EXPECT_NE(now.c_lflag & ICANON, 0u);
    EXPECT_NE(now.c_lflag & ECHO, 0u);
    EXPECT_EQ(now.c_lflag, s.initial_modes().c_lflag);
    EXPECT_EQ(now.c_iflag, s.initial_modes().c_iflag);
}

// All text the terminal shows, rows joined by one space.
std::string visible_text(const Session& s) {
    std::string all;
    for (int row = 1; row <= s.rows(); ++row) {
        std::string text = s.row_text(row);
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        if (!all.empty()) all += ' ';
        all += text.substr(start);
    }
    return all;
}

// Nothing shows in these cells, not even a colour.
void expect_blank(const Session& s, int x1, int y1, int x2, int y2) {
    for (int row = y1; row <= y2; ++row) {
        for (int column = x1; column <= x2; ++column) {
            const CellView cell = s.cell(column, row);
            EXPECT_TRUE(cell.ch == U' ' && cell.bg == kDefaultColour)
                << "cell " << column << "," << row << " '" << cell.utf8() << "' on " << cell.bg;
        }
    }
}

// --- Without a terminal that can show the drill: one line on stderr that names the
// cause, exit code 2.

struct NoTerminalCase {
    const char* name;
    friend void PrintTo(const NoTerminalCase& c, std::ostream* os) { *os << c.name; }
    bool stdin_is_terminal;
    bool stdout_is_terminal;
    std::optional<std::string> term;
    const char* cause;
};

class NoTerminal : public ::testing::TestWithParam<NoTerminalCase> {};

TEST_P(NoTerminal, OneGermanLineNamingTheCauseAndExitCode2) {
    const NoTerminalCase& c = GetParam();
    Options options = drill_options();
    options.stdin_is_terminal = c.stdin_is_terminal;
    options.stdout_is_terminal = c.stdout_is_terminal;
    options.stderr_is_terminal = false;
    options.set_env("TERM", c.term);
    Session s(options);
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 2);
    const std::string error = s.stderr_bytes();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_TRUE(error.ends_with("\n")) << error;
    EXPECT_TRUE(error.starts_with("prozent: ")) << error;
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    EXPECT_EQ(s.stdout_bytes(), "");
    EXPECT_EQ(s.bytes_received(), 0u) << s.output();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoTerminal,
    ::testing::Values(NoTerminalCase{"StdinNotATerminal", false, true, "xterm-256color",
                                     "Die Eingabe kommt nicht von einem Terminal"},
                      NoTerminalCase{"StdoutNotATerminal", true, false, "xterm-256color",
                                     "Die Ausgabe geht nicht an ein Terminal"},
                      NoTerminalCase{"NeitherATerminal", false, false, "xterm-256color",
                                     "Die Eingabe kommt nicht von einem Terminal"},
                      NoTerminalCase{"NeitherWithTermDumb", false, false, "dumb",
                                     "Die Eingabe kommt nicht von einem Terminal"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Where the whole screen cannot run, the drill starts in lines: its first line names
// the cause and the way to the whole screen; Ctrl-C ends it with the line it stood on.

struct LinesOnTheirOwnCase {
    const char* name;
    friend void PrintTo(const LinesOnTheirOwnCase& c, std::ostream* os) { *os << c.name; }
    std::optional<std::string> term;
    int columns, rows;
    const char* first_line;
};

class LinesOnTheirOwn : public ::testing::TestWithParam<LinesOnTheirOwnCase> {};

TEST_P(LinesOnTheirOwn, FirstLineTellsWhyAndHowToGetTheWholeScreen) {
    const LinesOnTheirOwnCase& c = GetParam();
    Options options = drill_options();
    options.earlier_output.clear();
    options.set_env("TERM", c.term);
    options.columns = c.columns;
    options.rows = c.rows;
    options.stderr_is_terminal = false;
    Session s(options);
    // What was written, its colours left out.
    const auto text = [&s] {
        std::string plain = s.output();
        for (std::size_t at = plain.find('\x1b'); at != std::string::npos;
             at = plain.find('\x1b', at)) {
            plain.erase(at, plain.find('m', at) + 1 - at);
        }
        return plain;
    };
    ASSERT_TRUE(s.wait_until([&] { return text().ends_with("Vorname: "); })) << text();
    EXPECT_EQ(text().rfind(c.first_line, 0), 0u) << text();
    EXPECT_FALSE(s.alternate_screen());
    s.type("Jo");
    ASSERT_TRUE(s.wait_until([&] { return text().ends_with("Vorname: Jo"); })) << text();
    s.control('c');
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
    EXPECT_TRUE(text().ends_with("Vorname: Jo\r\n")) << text();
    EXPECT_TRUE(s.attributes_reset());
    if (!c.term || c.term->empty() || *c.term == "dumb") {
        EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << s.output();
    }
    EXPECT_EQ(s.stderr_bytes(), "");
    EXPECT_EQ(s.modes().c_lflag, s.initial_modes().c_lflag);
    EXPECT_EQ(s.modes().c_iflag, s.initial_modes().c_iflag);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinesOnTheirOwn,
    ::testing::Values(
        LinesOnTheirOwnCase{"TermDumb", "dumb", 80, 25,
                            "Zeilenmodus, weil TERM=dumb keine Cursorsteuerung hat. Den ganzen "
                            "Bildschirm\r\nzeigt prozent in einem Terminal, das ANSI-Steuerzeichen "
                            "versteht (etwa\r\nTERM=xterm-256color).\r\n"},
        LinesOnTheirOwnCase{"TermEmpty", "", 80, 25, "Zeilenmodus, weil TERM nicht gesetzt ist."},
        LinesOnTheirOwnCase{"TermUnset", std::nullopt, 80, 25,
                            "Zeilenmodus, weil TERM nicht gesetzt ist."},
        LinesOnTheirOwnCase{"Narrow", "xterm-256color", 79, 40,
                            "Zeilenmodus, weil das Terminal nur 79 x 40 Zeichen groß ist."},
        LinesOnTheirOwnCase{"Low", "xterm-256color", 200, 23,
                            "Zeilenmodus, weil das Terminal nur 200 x 23 Zeichen groß ist. Den "
                            "ganzen Bildschirm zeigt prozent ab 80 x 24 Zeichen (Fenster "
                            "vergrößern und neu starten).\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A terminal that terminfo does not know (kitty, alacritty and foot over SSH to a
// server without their entries): the ANSI subset with 16 colours, the title as anywhere.

class UnknownTerminal : public ::testing::TestWithParam<const char*> {};

TEST_P(UnknownTerminal, StartsWithSixteenColours) {
    Options options = drill_options();
    options.set_env("TERM", GetParam());
    options.set_env("TERMINFO", "/nonexistent"); // their entries, should this machine have them
    options.set_env("TERMINFO_DIRS", "/nonexistent");
    options.stderr_is_terminal = false;
    Session s(options);
    WAIT_FOR(s, 12, 18, "Vorname: ");
    EXPECT_TRUE(s.alternate_screen());
    EXPECT_TRUE(shows(s, 29, 8, "Typ 1 - Prozentwert gesucht", {4, 11}, Palette::Sixteen));
    EXPECT_TRUE(shows(s, 20, 10, "Erstellt als freies Übungsprogramm für Schulen", {10, 3},
                      Palette::Sixteen));
    s.control('c');
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
    expect_terminal_as_found(s);
    EXPECT_EQ(s.stderr_bytes(), "");
}

INSTANTIATE_TEST_SUITE_P(Terms, UnknownTerminal,
                         ::testing::Values("xterm-kitty", "alacritty", "foot", "no-such-terminal"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// --- Signals that end the program: at once, the terminal as it was found.

struct EndingSignalCase {
    const char* name;
    friend void PrintTo(const EndingSignalCase& c, std::ostream* os) { *os << c.name; }
    int signo; // 0: Ctrl-C typed on the terminal
    int status;
};

class EndingSignal : public ::testing::TestWithParam<EndingSignalCase> {};

TEST_P(EndingSignal, EndsAtOnceAndLeavesTheTerminalAsFound) {
    const EndingSignalCase& c = GetParam();
    const rlimit no_core{0, 0}; // Ctrl-\ would leave a core file behind
    setrlimit(RLIMIT_CORE, &no_core);
    Session s(drill_options());
    // During the pause after the subtitle, with colours set on the terminal.
    WAIT_FOR(s, 29, 8, "Typ 1 - Prozentwert gesucht");
    EXPECT_TRUE(s.alternate_screen());
    if (c.signo == 0) {
        s.control('c');
    } else if (c.signo == SIGQUIT) {
        s.control('\\');
    } else {
        s.send_signal(c.signo);
    }
    const auto status = s.wait_exit(2s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, c.status);
    expect_terminal_as_found(s);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndingSignal,
                         ::testing::Values(EndingSignalCase{"CtrlC", 0, 130},
                                           EndingSignalCase{"Sigterm", SIGTERM, 143},
                                           EndingSignalCase{"Sighup", SIGHUP, 129},
                                           EndingSignalCase{"CtrlBackslash", SIGQUIT, 131}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Ctrl-Z gives the terminal back; fg draws the whole screen again.

TEST(StopAndContinue, CtrlZRestoresTheTerminalAndFgDrawsTheScreenAgain) {
    Session s(drill_options());
    WAIT_FOR(s, 12, 18, "Vorname: ");
    s.type("Jö");
    WAIT_FOR(s, 21, 18, "Jö");

    s.control('z');
    ASSERT_TRUE(s.wait_stopped()) << s.screen_text();
    expect_terminal_as_found(s);

    s.resume();
    WAIT_FOR(s, 12, 18, "Vorname: Jö");
    EXPECT_TRUE(s.alternate_screen());
    EXPECT_TRUE(shows(s, 1, 1, std::string(80, ' '), {7, 0}));
    EXPECT_TRUE(shows(s, 12, 3, std::string(62, '*'), {15, 3}));
    EXPECT_TRUE(shows(s, 29, 8, "Typ 1 - Prozentwert gesucht", {4, 11}));
    EXPECT_TRUE(shows(s, 20, 10, "Erstellt als freies Übungsprogramm für Schulen", {10, 3}));
    EXPECT_TRUE(shows(s, 12, 16, "Gib bitte Deinen Vornamen ein und drücke anschließend <ENTER> !",
                      {15, 3}));
    EXPECT_TRUE(shows(s, 12, 18, "Vorname: Jö", {15, 3}));
    EXPECT_TRUE(shows(s, 66, 25, "Stufe 01", {7, 3}));
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_column() == 23 && s.cursor_row() == 18; }));

    // Keys work as before: no echo from the terminal, the drill goes on.
    s.type("rg\r");
    WAIT_FOR(s, 8, 6, "* Hallo Jörg ! *");
    s.send_signal(SIGTERM);
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 143);
    expect_terminal_as_found(s);
}

// Without a shell (xterm -e) the process group is orphaned and cannot stop: Ctrl-Z
// must leave the drill on the screen, keys working.
TEST(StopAndContinue, CtrlZWithoutAShellKeepsTheDrillGoing) {
    Options options = drill_options();
    options.session_leader = true;
    Session s(options);
    WAIT_FOR(s, 12, 18, "Vorname: ");
    s.type("Jö");
    WAIT_FOR(s, 21, 18, "Jö");

    const std::size_t before = s.output().size();
    s.control('z');
    s.type("rg"); // typed at once: read before or after the Ctrl-Z, never lost
    // Done when the program has taken the terminal back (raw mode, the alternate screen
    // entered again) and shows both keys.
    ASSERT_TRUE(s.wait_until([&] {
        return s.output().find("\x1b[?1049h", before) != std::string::npos &&
               (s.modes().c_lflag & (ICANON | ECHO)) == 0 && s.text(12, 18, 13) == "Vorname: Jörg";
    })) << s.screen_text();
    EXPECT_TRUE(s.alternate_screen());
    EXPECT_TRUE(shows(s, 12, 3, std::string(62, '*'), {15, 3}));
    EXPECT_TRUE(shows(s, 29, 8, "Typ 1 - Prozentwert gesucht", {4, 11}));
    EXPECT_TRUE(shows(s, 12, 18, "Vorname: Jörg", {15, 3}));
    EXPECT_EQ(s.modes().c_lflag & (ICANON | ECHO), 0u);
    s.enter();
    WAIT_FOR(s, 8, 6, "* Hallo Jörg ! *");

    s.control('c');
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
    expect_terminal_as_found(s);
}

// --- The terminal goes away while SIGHUP is ignored (as under nohup).

struct HangUpCase {
    const char* name;
    friend void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }
    bool in_a_pause; // otherwise while waiting for a key
};

class HangUp : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUp, EndsWithinASecondWithoutSpinning) {
    Options options = drill_options();
    options.ignore_sighup = true;
    Session s(options);
    WAIT_FOR(s, 12, 18, "Vorname: ");
    s.send_signal(SIGHUP); // ignored: the drill goes on
    s.type("Jo");
    WAIT_FOR(s, 21, 18, "Jo");
    if (GetParam().in_a_pause) {
        // Each introduction line is followed by half a second of pause.
        s.enter();
        WAIT_FOR(s, 8, 17, "Mache einen sinnvollen Überschlag !");
    }
    const auto cpu_before = s.cpu_time();
    s.hang_up();
    const auto status = s.wait_exit(1s);
    ASSERT_TRUE(status.has_value()) << "still running a second after the terminal went away";
    EXPECT_EQ(*status, 1);
    EXPECT_LT(s.cpu_time() - cpu_before, 100ms) << "busy while the terminal was gone";
}

INSTANTIATE_TEST_SUITE_P(Cases, HangUp,
                         ::testing::Values(HangUpCase{"WhileWaitingForAKey", false},
                                           HangUpCase{"DuringAPause", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Windows of every size, and resized.

// Nothing shows in the terminal's cells outside the drill's screen placed at `origin`,
// not even a colour.
void expect_blank_around(const Session& s, Origin origin) {
    const int left = origin.left, top = origin.top;
    if (top > 0) expect_blank(s, 1, 1, s.columns(), top);
    if (top + 25 < s.rows()) expect_blank(s, 1, top + 26, s.columns(), s.rows());
    if (left > 0) expect_blank(s, 1, 1, left, s.rows());
    if (left + 80 < s.columns()) expect_blank(s, left + 81, 1, s.columns(), s.rows());
}

// The default size of most terminals: the whole drill one row up, without its first row,
// which holds nothing but blanks.
TEST(WindowSize, TheWholeOpeningIn80x24) {
    Options options = drill_options();
    options.rows = 24;
    Session s(options);
    const Origin up{0, -1};
    const Placed at(s, up);

    WAIT_AT(s, up, 12, 18, "Vorname: ");
    WAIT_AT(s, up, 66, 25, "Stufe 01");
    EXPECT_TRUE(shows(s, 3, 1, std::string(75, ' '), {15, 3})) << "the drill window's top row";
    expect_title_screen(at);
    EXPECT_EQ(s.cursor_column(), 21);
    EXPECT_EQ(s.cursor_row(), 17);

    s.type("Käthe\r");
    WAIT_AT(s, up, 8, 6, "* Hallo Käthe ! *");
    WAIT_AT(s, up, 12, 24, kIntroductionPrompt);
    expect_introduction(at, "Käthe");
    EXPECT_EQ(s.cursor_row(), 24);

    s.enter();
    WAIT_AT(s, up, 8, 17, "Wieviel Aufgaben möchtest Du lösen ?  ");
    WAIT_AT(s, up, 12, 24, " Max. 10 Aufgaben - Weiter mit <ENTER> ");
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_column() == 47 && s.cursor_row() == 16; }))
        << s.screen_text();

    s.control('c');
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
    expect_terminal_as_found(s);
}

TEST(WindowSize, NoticeWhileTooSmallTheDrillGoesOnAndTheScreenComesBackWhole) {
    Session s(drill_options());
    WAIT_FOR(s, 12, 18, "Vorname: ");

    // Too small after the start (at the start the drill runs in lines): the notice, word
    // by word inside 30 columns.
    s.resize(30, 10);
    ASSERT_TRUE(s.wait_until([&] { return visible_text(s) == kNotice; })) << s.screen_text();

    // Larger than needed: the screen centred, the terminal's own colours around it.
    s.resize(100, 30);
    const Origin centre{10, 2};
    WAIT_AT(s, centre, 12, 18, "Vorname: ");
    WAIT_AT(s, centre, 66, 25, "Stufe 01");
    EXPECT_TRUE(shows(Placed(s, centre), 1, 1, std::string(80, ' '), {7, 0}));
    expect_title_screen(Placed(s, centre));
    EXPECT_EQ(s.cursor_column(), 31);
    EXPECT_EQ(s.cursor_row(), 20);
    expect_blank_around(s, centre);

    // Too small after a resize: the notice; keys typed now queue for the drill, which
    // goes on underneath through the greeting and the introduction into a wrong answer.
    s.resize(70, 20);
    ASSERT_TRUE(s.wait_until([&] { return visible_text(s) == kNotice; })) << s.screen_text();
    s.type("Käthe\r\r1\r-1\r");
    ASSERT_TRUE(s.wait_until([&] { return s.bells() >= 1; }, 20s)) << s.screen_text();
    EXPECT_EQ(visible_text(s), kNotice);

    // Large enough again: the whole current screen, the worked solution.
    s.resize(80, 25);
    WAIT_FOR(s, 4, 4, " gegeben:             p = ");
    WAIT_FOR(s, 4, 5, "                      G = ");
    Task task;
    ASSERT_EQ(std::sscanf(s.text(30, 4, 3).c_str(), "%d", &task.p), 1);
    ASSERT_EQ(std::sscanf(s.text(30, 5, 3).c_str(), "%d", &task.G), 1);
    expect_worked_solution(s, task);
    EXPECT_TRUE(shows(s, 1, 1, std::string(80, ' '), {7, 0}));
    WAIT_FOR(s, 10, 24, kEnterPrompt);
    expect_enter_prompt(s);
    s.enter();
    WAIT_FOR(s, 12, 23, "Arbeitszeit: ");
    EXPECT_TRUE(shows(s, 12, 8, "Du hast 1 Aufgaben bearbeitet.", {14, 6}));
    EXPECT_TRUE(shows(s, 12, 10, "Von den 1 Aufgaben waren 0 richtig und 1 falsch.", {14, 6}));
    EXPECT_TRUE(shows(s, 12, 19, "Na Käthe. Möchtest Du noch weitere Aufgaben lösen ?", {14, 6}));

    s.control('c');
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
}

// Resized while an answer is being typed: each time the whole task screen at its new
// place, the answer so far in the entry field and the cursor after it; keys typed under
// the notice still reach the entry field, in order. The star bar of the worked solution
// goes on at the place of the next size.
TEST(WindowSize, ResizedInTheMiddleOfATask) {
    Session s(drill_options());
    WAIT_FOR(s, 12, 18, "Vorname: ");
    s.type("Jo\r\r1\r");
    Task task;
    WAIT_FOR_TASK(s, task);
    const std::string answer = task.answer(100); // 1 kg off: wrong
    ASSERT_GE(answer.size(), 4u);
    s.type(answer.substr(0, 1));

    struct Size {
        int columns, rows;
    };
    constexpr Size kSizes[] = {{80, 24}, {120, 40}};
    std::size_t typed = 1;
    for (const Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
        s.resize(size.columns, size.rows);
        const Origin origin = origin_in(s);
        Task shown;
        WAIT_FOR_TASK_AT(s, origin, shown, answer.substr(0, typed));
        expect_task_screen(Placed(s, origin), task, Palette::Sixteen, answer.substr(0, typed));
        expect_blank_around(s, origin);
        s.type(answer.substr(typed, 1));
        ++typed;
    }

    s.resize(70, 20);
    ASSERT_TRUE(s.wait_until([&] { return visible_text(s) == kNotice; })) << s.screen_text();
    s.type(answer.substr(typed));
    ASSERT_TRUE(s.wait_until([&] { return s.unread_input() == 0; })) << "keys not read";
    EXPECT_EQ(visible_text(s), kNotice);

    s.resize(80, 25);
    Task shown;
    WAIT_FOR_TASK_AT(s, Origin{}, shown, answer);
    expect_task_screen(s, task, Palette::Sixteen, answer);
    EXPECT_TRUE(shows(s, 1, 1, std::string(80, ' '), {7, 0}));

    // Wrong: the worked solution; its star bar is resized half-way.
    s.enter();
    WAIT_FOR(s, 10, 23, "*****");
    s.resize(80, 24);
    const Origin up{0, -1};
    const Placed at(s, up);
    WAIT_AT(s, up, 10, 24, kEnterPrompt);
    expect_worked_solution(at, task);
    expect_enter_prompt(at);
    EXPECT_EQ(at.cursor_column(), 10);
    EXPECT_EQ(at.cursor_row(), 24);
    s.enter();
    WAIT_AT(s, up, 12, 23, "Arbeitszeit: ");
    EXPECT_TRUE(shows(at, 12, 10, "Von den 1 Aufgaben waren 0 richtig und 1 falsch.", {14, 6}));

    s.control('c');
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
}

// --- Fewer colours and characters than the drill uses.

struct LimitedTerminalCase {
    const char* name;
    friend void PrintTo(const LimitedTerminalCase& c, std::ostream* os) { *os << c.name; }
    const char* term;
    const char* lang;
    Palette palette;
    bool umlauts;
};

class LimitedTerminal : public ::testing::TestWithParam<LimitedTerminalCase> {};

TEST_P(LimitedTerminal, EveryTextReadableInItsPlace) {
    const LimitedTerminalCase& c = GetParam();
    Options options = drill_options();
    options.set_env("TERM", c.term);
    options.set_env("LANG", c.lang);
    Session s(options);
    WAIT_FOR(s, 12, 18, "Vorname: ");
    WAIT_FOR(s, 66, 25, "Stufe 01");
    s.type("Jo");
    WAIT_FOR(s, 21, 18, "Jo");

    const Palette p = c.palette;
    EXPECT_TRUE(shows(s, 1, 1, std::string(80, ' '), {7, 0}, p));
    EXPECT_TRUE(shows(s, 12, 3, std::string(62, '*'), {15, 3}, p));
    EXPECT_TRUE(shows(s, 12, 8, "*                ", {15, 3}, p));
    EXPECT_TRUE(shows(s, 29, 8, "Typ 1 - Prozentwert gesucht", {4, 11}, p));
    EXPECT_TRUE(shows(s, 56, 8, "                 *", {15, 3}, p));
    EXPECT_TRUE(shows(s, 20, 10,
                      c.umlauts ? "Erstellt als freies Übungsprogramm für Schulen"
                                : "Erstellt als freies Ubungsprogramm fur Schulen",
                      {10, 3}, p));
    EXPECT_TRUE(shows(s, 66, 10, "       *", {15, 3}, p));
    EXPECT_TRUE(shows(s, 12, 16,
                      c.umlauts ? "Gib bitte Deinen Vornamen ein und drücke anschließend <ENTER> !"
                                : "Gib bitte Deinen Vornamen ein und drucke anschliesend <ENTER> !",
                      {15, 3}, p));
    EXPECT_TRUE(shows(s, 75, 16, "   ", {15, 3}, p));
    EXPECT_TRUE(shows(s, 66, 25, "Stufe 01", {7, 3}, p));
    EXPECT_TRUE(shows(s, 12, 18, "Vorname: Jo", {15, 3}, p));

    // Readable: wherever there is text, it differs from its background.
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const CellView cell = s.cell(column, row);
            if (cell.ch == U' ') continue;
            EXPECT_TRUE(cell.fg != cell.bg || cell.bold)
                << "cell " << column << "," << row << " '" << cell.utf8() << "'";
        }
    }

    s.control('c');
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
}

// --- A name in any script, typed in UTF-8 with its characters cut across writes: greeted as
// typed, a wide character refused; in the C locale shown in plain letters, yet kept whole.

struct NameCase {
    const char* name;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
    const char* lang;
    const char* shown; // the name as the screen shows it
};

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, GreetedAsTyped) {
    const NameCase& c = GetParam();
    Options options = drill_options();
    options.set_env("LANG", c.lang);
    Session s(options);
    WAIT_FOR(s, 12, 18, "Vorname: ");
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_column() == 21; }));
    // "Ayşe Олена 李", the wide character refused, then Backspace over the Cyrillic а.
    for (const char* part : {"Ay\xC5",
                             "\x9F"
                             "e \xD0",
                             "\x9E\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB0\xE6\x9D", "\x8E",
                             "\x7F"
                             "a"}) {
        s.type(part);
    }
    s.enter();
    WAIT_FOR(s, 8, 6, "* Hallo " + std::string(c.shown) + " ! *");
    s.enter();
    WAIT_FOR(s, 8, 9, "Na, " + std::string(c.shown) + " !");
    s.control('c');
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
}

INSTANTIATE_TEST_SUITE_P(Cases, Names,
                         ::testing::Values(NameCase{"Utf8", "C.UTF-8", "Ayşe Оленa"},
                                           NameCase{"CLocale", "C", "Ayse ????a"}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Cases, LimitedTerminal,
                         ::testing::Values(LimitedTerminalCase{"Xterm8Colours", "xterm", "C.UTF-8",
                                                               Palette::Eight, true},
                                           LimitedTerminalCase{"Linux8Colours", "linux", "C.UTF-8",
                                                               Palette::Eight, true},
                                           LimitedTerminalCase{"CLocale", "xterm-256color", "C",
                                                               Palette::Sixteen, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pty_harness
