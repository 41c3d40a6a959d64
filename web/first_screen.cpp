// Run once when the page is built (under node): the drill up to its first pause, and the
// screen it shows then, as the page paints it. The page shows that screen as soon as its
// script runs, before the drill has been compiled; the drill's own first screen then
// changes nothing.
//
// Prints {"cursor":[x,y],"cells":[[count,look],...],"reading":[...],"spoken":[...],
// "narrowColumns":n}: the 80 x 25 cells row by row, in runs of one look (see look.hpp), the
// screen's reading form, a word a row, and its rows as a screen reader reads them (see
// reading_words.hpp), and the width of the drill's narrow forms, which the page's text view
// makes room for.
#include "console/console.hpp"
#include "drill/drill.hpp"
#include "web/look.hpp"
#include "web/reading_words.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace prozent;

class FirstPause : public Display, public Keyboard, public Clock, public Bell {
  public:
    void present(const Screen& screen) override {
        grid_ = screen.grid();
        const ScreenReading form = read_screen(screen);
        reading_ = reading_words(form);
        spoken_ = spoken_rows(screen, form);
        cursor_x_ = screen.cursor_x();
        cursor_y_ = screen.cursor_y();
    }
    void delay(int /*ms*/) override {
        print();
        std::exit(0);
    }
    Key read_key() override { fail("waits for a key"); }
    void ring() override { fail("rings"); }
    std::uint64_t tick_ms() override { return 0; }
    TimeOfDay time_of_day() override { return {}; }

  private:
    [[noreturn]] static void fail(const char* what) {
        std::fprintf(stderr, "first_screen: the drill %s before its first pause\n", what);
        std::exit(1);
    }

    void print() const {
        std::string out = "{\"cursor\":[" + std::to_string(cursor_x_) + "," +
                          std::to_string(cursor_y_) + "],\"cells\":[";
        std::uint32_t run_look = look(grid_[0][0]);
        int count = 0;
        const auto end_run = [&](bool last) {
            out += "[" + std::to_string(count) + "," + std::to_string(run_look) + "]";
            out += last ? "" : ",";
        };
        for (const auto& row : grid_) {
            for (const Cell& cell : row) {
                const std::uint32_t cell_look = look(cell);
                if (cell_look != run_look) {
                    end_run(false);
                    run_look = cell_look;
                    count = 0;
                }
                ++count;
            }
        }
        end_run(true);
        out += "],\"reading\":[";
        for (int y = 0; y < kRows; ++y) {
            out += std::to_string(reading_[y]) + (y + 1 < kRows ? "," : "");
        }
        out += "],\"spoken\":[";
        for (std::size_t i = 0; i < spoken_.size(); ++i) {
            out += std::to_string(spoken_[i]) + (i + 1 < spoken_.size() ? "," : "");
        }
        out += "],\"narrowColumns\":" + std::to_string(kNarrowColumns) + "}\n";
        std::fputs(out.c_str(), stdout);
        std::fflush(stdout);
    }

    Grid grid_{};
    ReadingWords reading_{};
    std::vector<std::uint32_t> spoken_;
    int cursor_x_ = 1, cursor_y_ = 1;
};

} // namespace

int main() {
    FirstPause devices;
    Console con(devices, devices, devices, devices);
    DrillState state;
    run_drill(con, state);
    std::fputs("first_screen: the drill ended without a pause\n", stderr);
    return 1;
}
