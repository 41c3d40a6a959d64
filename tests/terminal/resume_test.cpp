// A stop in line mode: the terminal ends the open line when it is given away and then only
// tells that it is ours again; the line devices write the line being answered once more,
// with what was typed so far, before anything else.
#include "console/text.hpp"
#include "support/virtual_console.hpp"
#include "terminal/lines.hpp"
#include "terminal/resume.hpp"

#include <gtest/gtest.h>

#include <string>

namespace prozent {
namespace {

using testing::BellRecorder;
using testing::ScriptedKeyboard;
using testing::VirtualClock;

// A terminal's output that a stop can take away: the stop ends its open line, as the
// real terminal does when it gives itself back to the shell.
class StoppableOutput : public LineOutput, public Resumable {
  public:
    void write(std::string_view bytes) override { text += bytes; }
    int width() override { return 80; }
    std::uint64_t resumed() const override { return resumes; }
    void stop_and_continue() {
        if (!text.empty() && text.back() != '\n') text += '\n';
        ++resumes;
    }
    std::string text;
    std::uint64_t resumes = 0;
};

// The clock of a terminal that is stopped during the pause of `stopped_at` ms.
class StoppingClock : public VirtualClock {
  public:
    StoppingClock(StoppableOutput& output, int stopped_at) : output_(output), at_(stopped_at) {}
    void delay(int ms) override {
        VirtualClock::delay(ms);
        if (ms == at_) output_.stop_and_continue();
    }

  private:
    StoppableOutput& output_;
    int at_;
};

struct StopRun {
    explicit StopRun(int stopped_at = 0) : clock(output, stopped_at) { watch.watch_for(devices); }
    StoppableOutput output;
    StoppingClock clock;
    ScriptedKeyboard keys{clock};
    BellRecorder bell{clock};
    ResumeWatch watch{keys, clock, output};
    LineDevices devices{{Depth::None, Palette::Pc, encode_utf8}, watch, watch, bell, output};
    Console con{devices, devices, devices, devices};
};

TEST(Resume, StoppedWhileALineIsTypedItIsWrittenAgainAtOnce) {
    StopRun run;
    run.keys.type("Jö");
    bool stopped = false;
    run.keys.refill = [&run, &stopped](ScriptedKeyboard& k) {
        if (stopped) return;
        stopped = true;
        run.output.stop_and_continue();
        k.key(kResumed); // the terminal's wait ends without a key
        k.line("rg");
    };
    run.con.WINDOW(3, 2, 77, 25);
    run.con.GOTOXY(8, 16);
    WRITE(run.con, "Vorname: ");
    ShortString name;
    READLN(run.con, name);
    run.devices.finish();
    EXPECT_EQ(run.output.text, "Vorname: Jö\nVorname: Jörg\n");
    EXPECT_EQ(name.view(), U"Jörg") << "no key of the learner's came of the stop";
}

TEST(Resume, StoppedDuringAPauseTheAnsweredLineComesAgainBeforeWhatFollows) {
    StopRun run(300);
    run.keys.type("j");
    run.con.GOTOXY(1, 10);
    WRITE(run.con, "Noch eine Serie ? ");
    EXPECT_EQ(run.con.READKEY(), U'j');
    run.con.DELAY(300);
    run.con.GOTOXY(1, 12);
    WRITELN(run.con, "Weiter");
    run.devices.finish();
    EXPECT_EQ(run.output.text, "Noch eine Serie ? j\nNoch eine Serie ? j\nWeiter\n");
}

TEST(Resume, NothingHappensWithoutAStop) {
    StopRun run;
    run.keys.line("Ida");
    WRITE(run.con, "Vorname: ");
    ShortString name;
    READLN(run.con, name);
    run.con.DELAY(300);
    run.devices.finish();
    EXPECT_EQ(run.output.text, "Vorname: Ida\n");
}

} // namespace
} // namespace prozent
