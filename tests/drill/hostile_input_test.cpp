// Whatever a learner types, pastes or leans on: every prompt keeps waiting in its own
// state, the screen holds only printable characters, and the drill goes on counting right.
#include "drill/drill.hpp"
#include "support/learner.hpp"
#include "support/virtual_console.hpp"
#include "terminal/keys.hpp"

#include <gtest/gtest.h>

namespace prozent {
namespace {

using testing::Learner;
using testing::OutOfKeys;
using testing::ScriptedKeyboard;
using testing::text_at;
using testing::VirtualConsole;

// The name also becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores and wants no duplicates. The bytes are a std::string because one input is a NUL, at
// which a C string would end.
struct Hostile {
    const char* name;
    std::string bytes;
};

// Test names and messages show the input's name, not its bytes.
void PrintTo(const Hostile& input, std::ostream* os) {
    *os << input.name;
}

std::vector<Hostile> hostile_inputs() {
    std::string controls;
    // Starts at 1 because NUL has its own entry. An Enter in here would complete the prompt, and
    // the checks that a prompt is still waiting would fail.
    for (char c = 1; c < 0x20; ++c) {
        if (c != '\r' && c != '\n') controls += c; // those two are the Enter key
    }
    // Ten digits a thousand times make 10,000 keys, again with no Enter among them.
    std::string paste;
    for (int i = 0; i < 1000; ++i) paste += "1234567890";
    return {
        {"nul", std::string(1, '\0')},
        {"controls", controls},
        {"del", "\x7f\x7f"},
        {"c1_bytes", "\x80\x85\x8d\x90\x9b\x9d\x9f"},
        {"c1_in_utf8", "\xC2\x9B\xC2\x85\xC2\x90"},
        {"broken_utf8", "\xC3\xE2\x82\xF0\x9F\xBF"},
        {"overlong_utf8", "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF\xF8\x88\x80\x80\x80"},
        {"huge_parameters", "\x1b[" + std::string(4096, '9') + ";" + std::string(4096, '9') + "H"},
        {"bracketed_paste", "\x1b[200~x\x1b[201~"},
        {"window_title", "\x1b]0;title\x07\x1b]52;c;AAAA\x1b\\"},
        {"paste_10000", paste},
    };
}

// The keys a terminal delivers for these bytes.
void deliver(ScriptedKeyboard& keys, const std::string& bytes) {
    // The time-out after the feed says that no more bytes follow, so a sequence cut off at the
    // end, such as the last one in broken_utf8, is settled before the keys are collected.
    KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.time_out();
    while (decoder.has_key()) keys.key(decoder.next_key());
}

// Checks the whole screen and not just the prompt's row, since stray output could land anywhere.
// The ASSERT leaves this helper at the first bad cell, but the calling test goes on with its own
// checks.
void expect_printable(const Screen& screen, const char* prompt, const char* input) {
    for (int y = 1; y <= kRows; ++y) {
        for (int x = 1; x <= kColumns; ++x) {
            const char32_t ch = screen.at(x, y).ch;
            ASSERT_TRUE(cell_width(ch) == 1)
                << prompt << " / " << input << ": byte " << int(ch) << " at " << x << "," << y;
        }
    }
}

// Listed in the order in which a run reaches them; go_to relies on that order.
enum class Prompt { Name, EnterAfterIntro, Count, Answer, EnterUnderSolution, ContinueKey };

struct PromptCase {
    Prompt prompt;
    const char* name;
};

constexpr PromptCase kPrompts[] = {{Prompt::Name, "name"},
                                   {Prompt::EnterAfterIntro, "enter after intro"},
                                   {Prompt::Count, "count"},
                                   {Prompt::Answer, "answer"},
                                   {Prompt::EnterUnderSolution, "enter under solution"},
                                   {Prompt::ContinueKey, "j/n"}};

// The way to each prompt: a run of one series with a wrong answer.
void go_to(Learner& learner, Prompt prompt) {
    // The script is cumulative: each return stops it just before the named prompt is answered. For
    // Count that means the name and one Enter have been given, so the step added next by the test
    // meets the question for the number of tasks.
    if (prompt == Prompt::Name) return;
    learner.line("Anna");
    if (prompt == Prompt::EnterAfterIntro) return;
    learner.enter();
    if (prompt == Prompt::Count) return;
    learner.line("1");
    if (prompt == Prompt::Answer) return;
    learner.line("0");
    if (prompt == Prompt::EnterUnderSolution) return;
    learner.enter();
}

class HostileInput : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileInput, EveryPromptKeepsWaitingInItsState) {
    const Hostile& input = GetParam();
    for (const PromptCase& pc : kPrompts) {
        // A new console and state for each prompt, because every pass runs the drill from its
        // beginning and ends it with an exception.
        VirtualConsole vc;
        Screen last_shown;
        vc.display.hook = [&last_shown](const Screen& shown) { last_shown = shown; };
        DrillState s;
        Learner learner(vc);
        go_to(learner, pc.prompt);
        learner.step([&](ScriptedKeyboard& k, const Screen&) { deliver(k, input.bytes); });
        // OutOfKeys is thrown when the drill asks for a key the script lacks. It shows that the
        // input neither ended the drill nor left it anywhere but at a prompt; the switch below
        // then checks which one.
        EXPECT_THROW(run_drill(vc.con, s), OutOfKeys) << pc.name;

        const Screen& now = vc.screen();
        expect_printable(now, pc.name, input.name);
        switch (pc.prompt) {
        case Prompt::Name:
            EXPECT_EQ(text_at(now, 12, 18, 9), "Vorname: ");
            EXPECT_EQ(s.VORNAME.size(), 0u);
            break;
        case Prompt::EnterAfterIntro:
            EXPECT_EQ(s.VORNAME.view(), U"Anna");
            EXPECT_EQ(s.ANZAHL, 0);
            break;
        case Prompt::Count:
            EXPECT_EQ(text_at(now, 8, 17, 36), "Wieviel Aufgaben möchtest Du lösen ?");
            EXPECT_EQ(s.ANZAHL, 0);
            break;
        case Prompt::Answer:
            EXPECT_EQ(text_at(now, 11, 20, 20), "Mein Ergebnis in kg:");
            // The window is still the nine-cell entry field, so even 10,000 echoed digits have
            // stayed inside it, and nothing has been judged.
            EXPECT_EQ(now.window(), (Rect{33, 20, 41, 20}));
            EXPECT_EQ(now.cursor_y(), 20);
            EXPECT_EQ(s.KORREKT + s.FEHLER, 0);
            break;
        case Prompt::EnterUnderSolution:
            EXPECT_EQ(now.window(), (Rect{10, 24, 70, 24}));
            EXPECT_EQ(text_at(now, 4, 4, 9), " gegeben:");
            // The one mistake is the "0" typed by go_to, counted before the solution's Enter is
            // awaited.
            EXPECT_EQ(s.FEHLER, 1);
            EXPECT_EQ(s.GELOEST, 0); // the task is not over yet
            break;
        case Prompt::ContinueKey: {
            // Nothing on the evaluation screen changes while j or n is awaited.
            EXPECT_EQ(now.grid(), last_shown.grid());
            EXPECT_EQ(text_at(now, 12, 8, 30), "Du hast 1 Aufgaben bearbeitet.");
            break;
        }
        }
    }
}

TEST_P(HostileInput, TheDrillGoesOnAndCountsRight) {
    // The same input at every prompt, each time followed by what the learner meant.
    const Hostile& input = GetParam();
    VirtualConsole vc;
    DrillState s;
    Learner learner(vc);
    auto junk_then = [&](const std::string& line) {
        // The line is captured by value because the step runs later, inside run_drill, when
        // junk_then's argument is gone. The input outlives the run and can be held by reference.
        learner.step([&input, line](ScriptedKeyboard& k, const Screen&) {
            deliver(k, input.bytes);
            k.key({27, 0}); // Escape clears what was echoed
            k.line(line);
        });
    };
    junk_then("Anna");
    junk_then("");
    junk_then("2");
    // The operands are drawn during the run, so the right answer can be read from the screen only
    // once this step is reached.
    learner.step([&input](ScriptedKeyboard& k, const Screen& screen) {
        deliver(k, input.bytes);
        k.key({27, 0});
        k.line(testing::right_answer(screen));
    });
    junk_then("0");
    junk_then(""); // Enter under the solution
    // One key answers this question, so no Escape or Enter is needed. None of the inputs contains
    // a j or n that could answer it first.
    learner.step([&input](ScriptedKeyboard& k, const Screen&) {
        deliver(k, input.bytes);
        k.key({'n', 0});
    });
    EXPECT_EQ(run_drill(vc.con, s), 0);
    EXPECT_TRUE(learner.done());
    EXPECT_EQ(s.VORNAME.view(), U"Anna");
    EXPECT_EQ(s.GELOEST, 2);
    EXPECT_EQ(s.KORREKT, 1);
    EXPECT_EQ(s.FEHLER, 1);
    expect_printable(vc.screen(), "farewell", input.name);
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileInput, ::testing::ValuesIn(hostile_inputs()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace prozent
