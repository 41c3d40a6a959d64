/*
 * Checks how a command line is turned into a decision: start the drill with certain choices, or
 * print something and end with an exit code. Most tests hand their arguments to one helper, which
 * builds an argv around them, and then compare the returned texts, flags and code; no drill runs.
 * The help text is searched for phrases in both its UTF-8 and its ASCII form. The last two tests
 * are about echoing a refused argument: one compares exact escaped forms, the other feeds in odd
 * bytes and checks properties of the whole error line. The tests share only constants and helpers,
 * so their order does not matter.
 */
#include "terminal/arguments.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace prozent {
namespace {

// Both values turn up again in the expected texts below, the version in the version output and at
// the start of the help, the path on a help line of its own; change them together.
constexpr About kAbout{"1.0.0", "/opt/schule/share/prozent/prozent.html"};

// Puts the program name in front, as a real argv has it. The pointers lead into args, which
// outlives the call, and no null pointer closes the array, so the count alone marks its end.
Answer answer(const std::vector<std::string>& args, bool utf8 = true) {
    std::vector<const char*> argv{"prozent"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    return answer_arguments(static_cast<int>(argv.size()), argv.data(), kAbout, utf8);
}

// Columns of UTF-8 text: every character one.
std::size_t columns(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so „ with its three bytes counts
    // as one column.
    std::size_t n = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80) ++n;
    }
    return n;
}

// Of --help and --version the first one given wins, yet an unknown argument in any place beats
// both: "--help x" is refused because of x. With several unknown ones the first is named. Options
// match only in full and in their exact case, so --vers and --HELP are refused, and an empty
// argument counts as unknown, not as absent.
TEST(Arguments, WhatEachCommandLineDoes) {
    struct Case {
        std::vector<std::string> args;
        bool drill;
        int code;
        bool help;           // stdout is the help
        std::string out;     // otherwise exactly this on stdout
        std::string refused; // the argument named on stderr, as shown
    };
    const Case cases[] = {
        {{}, true, 0, false, "", ""},
        {{"--help"}, false, 0, true, "", ""},
        {{"-h"}, false, 0, true, "", ""},
        {{"--version"},
         false,
         0,
         false,
         "prozent 1.0.0\nCopyright 2026 the prozent authors; Lizenz: MIT\n",
         ""},
        {{"--version", "--help"},
         false,
         0,
         false,
         "prozent 1.0.0\nCopyright 2026 the prozent authors; Lizenz: MIT\n",
         ""},
        {{"-h", "--version"}, false, 0, true, "", ""},
        {{"--hilfe"}, false, 2, false, "", "--hilfe"},
        {{"--HELP"}, false, 2, false, "", "--HELP"},
        {{"--vers"}, false, 2, false, "", "--vers"},
        {{"-help"}, false, 2, false, "", "-help"},
        {{"-"}, false, 2, false, "", "-"},
        {{"--"}, false, 2, false, "", "--"},
        {{""}, false, 2, false, "", ""},
        {{"5"}, false, 2, false, "", "5"},
        {{"--help", "x"}, false, 2, false, "", "x"},
        {{"a", "b"}, false, 2, false, "", "a"},
    };
    for (const Case& c : cases) {
        const std::string name = c.args.empty() ? "(none)" : c.args.front();
        const Answer a = answer(c.args);
        EXPECT_EQ(a.run_drill, c.drill) << name;
        EXPECT_EQ(a.exit_code, c.code) << name;
        if (c.help) {
            // One phrase is enough to recognise the help here; its wording has tests of its own
            // below.
            EXPECT_NE(a.out.find("Aufruf: prozent"), std::string::npos) << name;
        } else {
            EXPECT_EQ(a.out, c.out) << name;
        }
        if (c.code == 2) {
            EXPECT_EQ(a.err,
                      "prozent: Unbekanntes Argument „" + c.refused + "“. Hilfe: prozent --help\n")
                << name;
        } else {
            EXPECT_EQ(a.err, "") << name;
        }
    }
}

// The choices are set only when the drill starts: "--zeilen --help" leaves in_lines false although
// the option was given. Repeating an option changes nothing, and order does not matter between the
// two.
TEST(Arguments, ZeilenAndKontrastAloneStartTheDrill) {
    struct Case {
        std::vector<std::string> args;
        bool drill, lines, contrast;
        int code;
    };
    const Case cases[] = {
        {{"--zeilen"}, true, true, false, 0},
        {{"--zeilen", "--zeilen"}, true, true, false, 0},
        {{}, true, false, false, 0},
        {{"--kontrast"}, true, false, true, 0},
        {{"--kontrast", "--zeilen"}, true, true, true, 0},
        {{"--zeilen", "--help"}, false, false, false, 0},
        {{"--version", "--zeilen"}, false, false, false, 0},
        {{"--kontrast", "--help"}, false, false, false, 0},
        {{"--zeilen", "x"}, false, false, false, 2},
        {{"--kontrast", "x"}, false, false, false, 2},
        {{"--Zeilen"}, false, false, false, 2},
        {{"--lines"}, false, false, false, 2},
        {{"--contrast"}, false, false, false, 2},
    };
    for (const Case& c : cases) {
        std::string name;
        // All arguments go into the label, because several rows begin with the same option.
        for (const std::string& arg : c.args) name += arg + " ";
        const Answer a = answer(c.args);
        EXPECT_EQ(a.run_drill, c.drill) << name;
        EXPECT_EQ(a.choices.in_lines, c.lines) << name;
        EXPECT_EQ(a.choices.contrast, c.contrast) << name;
        EXPECT_EQ(a.exit_code, c.code) << name;
        if (c.drill) {
            EXPECT_EQ(a.out + a.err, "") << name;
        }
    }
}

// The help says how the line mode is chosen and when it starts by itself, and no longer
// that the whole screen is required.
TEST(Arguments, HelpTellsTheLineMode) {
    for (const bool utf8 : {true, false}) {
        std::string help = answer({"--help"}, utf8).out;
        // These two searches need the line breaks and the column layout, so they come before the
        // breaks are replaced.
        EXPECT_NE(help.find("\n        prozent --zeilen     "), std::string::npos) << help;
        EXPECT_NE(help.find("\n        prozent --kontrast   "), std::string::npos) << help;
        // A phrase may be wrapped anywhere in the help; with blanks for line breaks it is found
        // wherever the wrap falls.
        std::replace(help.begin(), help.end(), '\n', ' ');
        for (const char* words : {"Zeilenmodus", "--zeilen", "PROZENT_ZEILEN=1", "NO_COLOR=1",
                                  "PROZENT_KONTRAST=1", "4,5 : 1", "COLORTERM=truecolor",
                                  "ab 80 x 24 Zeichen", "TERM nicht gesetzt", "Braillezeilen"}) {
            EXPECT_NE(help.find(words), std::string::npos) << words;
        }
        EXPECT_EQ(help.find("muss mindestens"), std::string::npos);
        EXPECT_EQ(help.find("darf nicht"), std::string::npos);
    }
}

TEST(Arguments, HelpTellsVersionSizePageAndExitCodes) {
    for (const bool utf8 : {true, false}) {
        const std::string help = answer({"--help"}, utf8).out;
        // rfind from position 0 can match only at the very start, so this means "begins with".
        EXPECT_EQ(help.rfind("prozent 1.0.0 ", 0), 0u);
        EXPECT_NE(help.find("80 x 24"), std::string::npos);
        // What a teacher reads the points by: the tolerance, and that the evaluation counts
        // every task and the time since the start, not one series.
        std::string flowing = help;
        // Works on a copy, since the checks further down still need the real line breaks.
        std::replace(flowing.begin(), flowing.end(), '\n', ' ');
        EXPECT_NE(flowing.find("weniger als 0.2 kg von W"), std::string::npos);
        EXPECT_NE(flowing.find("alle Aufgaben seit dem Start des Programms"), std::string::npos);
        EXPECT_NE(flowing.find("nicht nur die der letzten Serie"), std::string::npos);
        EXPECT_NE(flowing.find("Arbeitszeit seit dem Start"), std::string::npos);
        // The page where it is installed, on a line of its own, and where a build from
        // source leaves it.
        const std::size_t installed = help.find("\n  /opt/schule/share/prozent/prozent.html\n");
        const std::size_t built = help.find("\nbuild-web/prozent.html ");
        // Both must be found before their order says anything: npos is the largest value, so a
        // missing second text would pass the comparison by itself.
        EXPECT_NE(installed, std::string::npos);
        EXPECT_NE(built, std::string::npos);
        EXPECT_LT(installed, built);
        EXPECT_NE(help.find("make web"), std::string::npos);
        EXPECT_NE(help.find("128 + n"), std::string::npos);
        EXPECT_NE(help.find("TERM"), std::string::npos);
        EXPECT_NE(help.find("MIT-Lizenz"), std::string::npos);
        EXPECT_EQ(help.find('{'), std::string::npos) << "a placeholder left";
        // The walk over the lines below counts on this last newline: with it, end + 1 reaches
        // help.size() and the loop ends.
        EXPECT_EQ(help.back(), '\n');
        // Every line fits an 80-column terminal.
        std::size_t start = 0;
        while (start < help.size()) {
            const std::size_t end = help.find('\n', start);
            EXPECT_LE(columns(help.substr(start, end - start)), 80u)
                << help.substr(start, end - start);
            start = end + 1;
        }
        if (utf8) {
            EXPECT_NE(help.find("Übungsprogramm"), std::string::npos);
            EXPECT_NE(help.find("p/100 · G"), std::string::npos);
        } else {
            EXPECT_NE(help.find("Uebungsprogramm"), std::string::npos);
            EXPECT_NE(help.find("p/100 * G"), std::string::npos);
            // Outside UTF-8 the help has to be plain printable ASCII, with the newline as the one
            // control character.
            for (const char c : help) {
                EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
            }
        }
    }
}

TEST(Arguments, OddBytesAreShownEscaped) {
    struct Case {
        std::string argument;
        std::string utf8;  // shown in a UTF-8 locale
        std::string ascii; // shown in any other
    };
    // The longest beginnings that leave room for the mark of a cut, one column for … and three for
    // "...". Either way the shown text fills exactly kShownArgumentColumns.
    const std::string cut(kShownArgumentColumns - 1, 'x');
    const std::string cut_ascii(kShownArgumentColumns - 3, 'x');
    const Case cases[] = {
        {"--hilfe", "--hilfe", "--hilfe"},
        {"Käthe", "Käthe", R"(K\xc3\xa4the)"},
        {"\x1b[2J\x1b]0;x\x07", R"(\x1b[2J\x1b]0;x\x07)", R"(\x1b[2J\x1b]0;x\x07)"},
        {"a\nb\rc\td", R"(a\x0ab\x0dc\x09d)", R"(a\x0ab\x0dc\x09d)"},
        {"\x7f", R"(\x7f)", R"(\x7f)"},
        {"\x9b"
         "31m",
         R"(\x9b31m)", R"(\x9b31m)"}, // C1 CSI as a byte
        {"\xc2\x9b"
         "31m",
         R"(\u009b31m)", R"(\xc2\x9b31m)"}, // C1 CSI as a character
        {"\xe2\x80\xae"
         "gpj.exe",
         R"(\u202egpj.exe)", R"(\xe2\x80\xaegpj.exe)"}, // right-to-left
        {"a\xe2\x80\x8b"
         "b",
         R"(a\u200bb)", R"(a\xe2\x80\x8bb)"}, // zero width
        {"\xff\xfe", R"(\xff\xfe)", R"(\xff\xfe)"},
        {"\xc0\xaf", R"(\xc0\xaf)", R"(\xc0\xaf)"},                         // overlong /
        {"\xed\xa0\x80", R"(\xed\xa0\x80)", R"(\xed\xa0\x80)"},             // a surrogate
        {"\xf4\x90\x80\x80", R"(\xf4\x90\x80\x80)", R"(\xf4\x90\x80\x80)"}, // beyond U+10FFFF
        {"ab\xe2\x82", R"(ab\xe2\x82)", R"(ab\xe2\x82)"},                   // cut short
        {R"(C:\temp)", R"(C:\\temp)", R"(C:\\temp)"},
        {std::string(kShownArgumentColumns, 'x'), std::string(kShownArgumentColumns, 'x'),
         std::string(kShownArgumentColumns, 'x')},
        {std::string(10000, 'x'), cut + "…", cut_ascii + "..."},
        {std::string(kShownArgumentColumns - 2, 'x') + "\x1b",
         std::string(kShownArgumentColumns - 2, 'x') + "…",
         cut_ascii + "..."}, // escapes stay whole
        {std::string(kShownArgumentColumns, 'x') + "\x1b", cut + "…", cut_ascii + "..."},
        {std::string(kShownArgumentColumns - 4, 'x') + "\xe2\x80\xae",
         std::string(kShownArgumentColumns - 4, 'x') + "…",
         std::string(kShownArgumentColumns - 4, 'x') + "..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown_argument(c.argument, true), c.utf8);
        EXPECT_EQ(shown_argument(c.argument, false), c.ascii);
    }
}

// Whatever the argument, the error line is one line with no control character in it, of
// a width an 80-column terminal shows whole.
TEST(Arguments, NoArgumentReachesTheTerminalRaw) {
    std::vector<std::string> arguments;
    // Each byte comes alone, after the lead byte C2, and forty times over. After C2 the values 80
    // to BF complete a character, among them the C1 controls, while the others leave a broken
    // sequence. The forty copies test the width, as escapes make them four times as long. Byte 0
    // ends the C string in answer(), so it arrives as an empty argument, or as C2 alone.
    for (int b = 0; b < 256; ++b) {
        arguments.emplace_back(1, static_cast<char>(b));
        arguments.push_back("\xc2" + std::string(1, static_cast<char>(b)));
        arguments.emplace_back(40, static_cast<char>(b));
    }
    for (char32_t code : {0x85, 0x9b, 0x2028, 0x2066, 0xfeff}) {
        std::string utf8;
        // Encodes the code point by hand: 0x9b becomes C2 9B, 0x2028 becomes E2 80 A8. Two and
        // three bytes are enough, as the listed codes all lie below 0x10000.
        if (code < 0x800) {
            utf8 = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
        } else {
            utf8 = {static_cast<char>(0xE0 | (code >> 12)),
                    static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (code & 0x3F))};
        }
        arguments.push_back(utf8);
    }
    for (const bool utf8 : {true, false}) {
        for (const std::string& argument : arguments) {
            const std::string err = answer({argument}, utf8).err;
            // Must stop the test here: for an empty text, size() - 1 wraps round to npos, which is
            // also what find returns, and the next check would pass.
            ASSERT_FALSE(err.empty());
            // The first newline is also the last character, so the message is a single, finished
            // line.
            EXPECT_EQ(err.find('\n'), err.size() - 1);
            // columns() counts the closing newline too, hence 80 visible columns and one more.
            EXPECT_LE(columns(err), 81u) << err;
            // Leaves out the last character, the newline just checked, which the control character
            // test would reject.
            for (std::size_t i = 0; i + 1 < err.size(); ++i) {
                const auto c = static_cast<unsigned char>(err[i]);
                EXPECT_TRUE(c >= 0x20 && c != 0x7F) << err;
                if (!utf8) {
                    EXPECT_LT(c, 0x80) << err;
                }
                // In UTF-8 the C1 controls are C2 80 to C2 9F. Neither byte is below 0x20, so the
                // test above lets them through and the pair has to be looked at together.
                if (c == 0xC2 && i + 1 < err.size()) {
                    const auto next = static_cast<unsigned char>(err[i + 1]);
                    EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << "C1 control in " << err;
                }
            }
        }
    }
}

} // namespace
} // namespace prozent
