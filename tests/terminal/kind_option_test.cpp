/*
 * Checks the option that picks one of three kinds of exercise, from the argument list through to
 * the help text. The first two tests send their rows through take(), which builds an argv as main
 * would get it, lets take_kind() remove the option from it, and hands back the answer with what is
 * left. Accepted rows compare the kind and the remaining arguments, refused rows the complete
 * error text. The last test goes through answer_arguments() instead and looks for the same kinds
 * in the help.
 */
#include "terminal/kind_option.hpp"

#include "terminal/arguments.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace prozent {
namespace {

struct Taken {
    KindAnswer answer;
    std::vector<std::string> rest; // the arguments left, without the program's name
};

// The pointers in argv point into owned, which ends with this call, so the remaining arguments are
// copied into strings before returning.
Taken take(const std::vector<std::string>& args, bool utf8 = true) {
    std::vector<std::string> owned{"prozent"};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(owned.size() + 1);
    // Taken only once owned is complete: a later insertion could move the strings and leave these
    // pointers dangling.
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    Taken taken{take_kind(static_cast<int>(owned.size()), argv.data(), utf8), {}};
    // Starts at 1 to pass over the program's name.
    for (int i = 1; i < taken.answer.argc; ++i) taken.rest.emplace_back(argv[i]);
    // On success the shortened argv must still end in a null pointer, as main's does: "prozent
    // --typ 2" goes from argc 3 to 1, so argv[1] has to be null. After a refusal nothing is asked
    // of it.
    if (taken.answer.err.empty()) {
        EXPECT_EQ(argv[taken.answer.argc], nullptr);
    }
    return taken;
}

TEST(KindOption, ChoosesTheKindAndLeavesTheOtherArguments) {
    struct Case {
        std::vector<std::string> args;
        Kind kind;
        std::vector<std::string> rest;
    };
    // When the option is repeated the last one wins, so "--typ 2 --typ=3" gives Prozentsatz, and
    // both are removed. Arguments around it keep their order: "x --typ 2 y" leaves "x y".
    const Case cases[] = {
        {{}, Kind::Prozentwert, {}},
        {{"--typ", "2"}, Kind::Grundwert, {}},
        {{"--typ=3"}, Kind::Prozentsatz, {}},
        {{"--typ", "1"}, Kind::Prozentwert, {}},
        {{"--zeilen", "--typ", "3"}, Kind::Prozentsatz, {"--zeilen"}},
        {{"--typ", "2", "--help"}, Kind::Grundwert, {"--help"}},
        {{"--typ", "2", "--typ=3"}, Kind::Prozentsatz, {}},
        {{"x", "--typ", "2", "y"}, Kind::Grundwert, {"x", "y"}},
        // Not this option: left for the command line's answer, which refuses it.
        {{"--typo"}, Kind::Prozentwert, {"--typo"}},
        {{"--Typ", "2"}, Kind::Prozentwert, {"--Typ", "2"}},
        {{"-typ=2"}, Kind::Prozentwert, {"-typ=2"}},
    };
    for (const Case& c : cases) {
        const Taken taken = take(c.args);
        // front() on an empty vector is undefined, and the first row has no arguments.
        const std::string name = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(taken.answer.err, "") << name;
        EXPECT_EQ(taken.answer.kind, c.kind) << name;
        EXPECT_EQ(taken.rest, c.rest) << name;
    }
}

TEST(KindOption, AnyOtherValueIsRefusedNamingTheThreeKinds) {
    struct Case {
        std::vector<std::string> args;
        std::string why;   // the first line, in a UTF-8 locale
        std::string ascii; // and in any other
    };
    // The value is matched as text, so "02" is refused although it reads as 2. Whatever follows
    // --typ is its value, even "--zeilen", and a valid choice earlier on does not rescue a wrong
    // one after it.
    const Case cases[] = {
        {{"--typ", "4"},
         "prozent: Einen Typ „4“ gibt es nicht. Es gibt:",
         "prozent: Einen Typ \"4\" gibt es nicht. Es gibt:"},
        {{"--typ=0"}, "prozent: Einen Typ „0“ gibt es nicht. Es gibt:", ""},
        {{"--typ", "x"}, "prozent: Einen Typ „x“ gibt es nicht. Es gibt:", ""},
        {{"--typ=02"}, "prozent: Einen Typ „02“ gibt es nicht. Es gibt:", ""},
        {{"--typ", "--zeilen"}, "prozent: Einen Typ „--zeilen“ gibt es nicht. Es gibt:", ""},
        {{"--typ", "\x1b[2J"},
         "prozent: Einen Typ „\\x1b[2J“ gibt es nicht. Es gibt:",
         R"(prozent: Einen Typ "\x1b[2J" gibt es nicht. Es gibt:)"},
        {{"--typ", "2", "--typ", "5"}, "prozent: Einen Typ „5“ gibt es nicht. Es gibt:", ""},
        {{"--typ"},
         "prozent: Nach --typ fehlt die Nummer des Typs. Es gibt:",
         "prozent: Nach --typ fehlt die Nummer des Typs. Es gibt:"},
        {{"--typ="}, "prozent: Nach --typ fehlt die Nummer des Typs. Es gibt:", ""},
        {{"--typ", ""}, "prozent: Nach --typ fehlt die Nummer des Typs. Es gibt:", ""},
    };
    const std::string kinds = "  --typ 1  Prozentwert gesucht (ohne --typ)\n"
                              "  --typ 2  Grundwert gesucht\n"
                              "  --typ 3  Prozentsatz gesucht\n";
    for (const Case& c : cases) {
        // Compared whole, so the list of kinds and its last newline are fixed too.
        EXPECT_EQ(take(c.args).answer.err, c.why + "\n" + kinds) << c.args.back();
        // An empty ascii means the row is checked in UTF-8 only.
        if (!c.ascii.empty()) {
            EXPECT_EQ(take(c.args, false).answer.err, c.ascii + "\n" + kinds) << c.args.back();
        }
    }
    // A long value is cut, so that the first line stays within 80 columns.
    const std::string err = take({"--typ", std::string(200, '7')}).answer.err;
    const std::string first = err.substr(0, err.find('\n'));
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): the opening
    // quote „ is three bytes but counts once.
    EXPECT_LE(
        std::count_if(first.begin(), first.end(),
                      [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }),
        80)
        << err;
}

TEST(KindOption, TheHelpNamesTheKindsAndTheirTolerances) {
    const char* const argv[] = {"prozent", "--help"};
    std::string help =
        answer_arguments(2, argv, {"1.0.0", "/usr/share/prozent/prozent.html"}, true).out;
    // Searched before the newlines are replaced below, because this check also fixes the line
    // start and its indentation of eight blanks.
    EXPECT_NE(help.find("\n        prozent --typ 2    Grundwert gesucht"), std::string::npos)
        << help;
    // With newlines turned into blanks, a phrase is still found where the help breaks it between
    // two words.
    std::replace(help.begin(), help.end(), '\n', ' ');
    for (const char* words :
         {"prozent --typ 1    Prozentwert gesucht", "prozent --typ 3    Prozentsatz gesucht",
          "ohne --typ gilt Typ 1", "--typ=2", "weniger als 0.2 kg von W",
          "weniger als 0.2 kg von G", "weniger als 0.2 % von p"}) {
        EXPECT_NE(help.find(words), std::string::npos) << words;
    }
}

} // namespace
} // namespace prozent
