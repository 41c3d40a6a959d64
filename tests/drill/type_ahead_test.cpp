// Keys typed ahead, during a pause, reach the drill together when the pause ends: the
// terminal's bytes for them arrive in one burst. None is lost, whatever they are.
#include "drill/drill.hpp"
#include "support/learner.hpp"
#include "support/virtual_console.hpp"
#include "terminal/keys.hpp"

#include <gtest/gtest.h>

#include <string>

namespace prozent {
namespace {

using testing::chars;
using testing::Learner;
using testing::OutOfKeys;
using testing::ScriptedKeyboard;
using testing::text_at;
using testing::VirtualConsole;

// Where the keys are typed ahead.
enum class Moment {
    TitleAnimation,    // read by the name entry; `expected` is the name greeted
    ConfirmationPause, // after a right answer, read by the next task; `expected` the answer
    EvaluationScreen,  // read by the continue-or-stop question; `expected` the key taken
};

struct TypeAhead {
    const char* name;
    Moment moment;
    std::string bytes; // as a UTF-8 terminal sends them
    std::string expected;
};

void PrintTo(const TypeAhead& c, std::ostream* os) {
    *os << c.name;
}

// The keys the bytes stand for, all at virtual time `at`, in one burst.
void burst(ScriptedKeyboard& keys, const std::string& bytes, std::uint64_t at) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.time_out();
    while (decoder.has_key()) keys.key(decoder.next_key(), at);
}

const TypeAhead kCases[] = {
    {"letters_escape_name", Moment::TitleAnimation, "Ab\x1bIda\r", "Ida"},
    {"backspace_two_escapes_name", Moment::TitleAnimation, "Abc\x7f\x1b\x1bUte\r", "Ute"},
    {"escape_name_with_O", Moment::TitleAnimation, "x\x1bOtto\r", "Otto"},
    {"escape_name_with_P", Moment::TitleAnimation, "x\x1bPaul\r", "Paul"},
    {"escape_umlaut", Moment::TitleAnimation, "x\x1bJ\xC3\xBCrgen\r", "Jürgen"},
    {"arrow_escape_name", Moment::TitleAnimation, "Ab\x1b[D\x1bJo\r", "Jo"},
    {"escape_first_digit", Moment::ConfirmationPause,
     "\x1b"
     "7\r",
     "7"},
    {"escape_point", Moment::ConfirmationPause, "\x1b.5\r", "0.5"},
    {"two_escapes_digit", Moment::ConfirmationPause,
     "\x1b\x1b"
     "3\r",
     "3"},
    {"escape_n", Moment::EvaluationScreen, "\x1bn", "n"},
    {"escape_x_escape_N", Moment::EvaluationScreen, "\x1bx\x1bN", "N"},
};

class TypedAhead : public ::testing::TestWithParam<TypeAhead> {};

TEST_P(TypedAhead, NoKeyIsLost) {
    const TypeAhead& c = GetParam();
    VirtualConsole vc;
    vc.record();
    DrillState s;
    Learner learner(vc);
    switch (c.moment) {
    case Moment::TitleAnimation:
        burst(vc.keys, c.bytes, 500);                  // the title box takes two seconds
        EXPECT_THROW(run_drill(vc.con, s), OutOfKeys); // waiting under the introduction
        EXPECT_EQ(testing::utf8(s.VORNAME.view()), c.expected);
        EXPECT_EQ(text_at(vc.screen(), 8, 6, static_cast<int>(chars(c.expected).size()) + 12),
                  "* Hallo " + c.expected + " ! *");
        return;
    case Moment::ConfirmationPause:
        learner.line("Anna").enter().line("2");
        learner.step([&](ScriptedKeyboard& k, const Screen& screen) {
            k.line(testing::right_answer(screen));
            burst(k, c.bytes, vc.clock.now() + 100); // the green screen stays 800 ms
        });
        learner.enter().key('n'); // under the worked solution, then stop
        EXPECT_EQ(run_drill(vc.con, s), 0);
        EXPECT_EQ(s.KORREKT, 1);
        EXPECT_EQ(s.FEHLER, 1); // no task has these answers
        EXPECT_EQ(s.ANTWORT, std::stod(c.expected));
        break;
    case Moment::EvaluationScreen:
        learner.line("Anna").enter().line("1").line("0");
        learner.step([&](ScriptedKeyboard& k, const Screen&) {
            k.enter();                               // under the worked solution
            burst(k, c.bytes, vc.clock.now() + 100); // the evaluation takes 800 ms
        });
        EXPECT_EQ(run_drill(vc.con, s), 0);
        EXPECT_EQ(std::string(1, static_cast<char>(s.ABBRUCH)), c.expected);
        EXPECT_EQ(s.GELOEST, 1);
        break;
    }
    EXPECT_TRUE(learner.done());
    EXPECT_EQ(vc.keys.queued(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Bursts, TypedAhead, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace prozent
