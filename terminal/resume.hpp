// A stop (Ctrl-Z, then fg) in line mode: the terminal ends the line that stood open when
// it is given away, so the line being answered must be written once more when it is ours
// again. The terminal only tells that it was (a count, and a key that is none while it
// waited for one); the watch between it and the line devices has them write the line.
#pragma once

#include "console/devices.hpp"
#include "terminal/lines.hpp"

#include <cstdint>

namespace prozent {

// What a terminal's read_key gives in line mode when it was ours again after a stop while
// it waited: no key of the learner's.
inline constexpr Key kResumed{0, 0xFF};

// A terminal that a stop can take away.
class Resumable {
  public:
    virtual ~Resumable() = default;
    // How often the terminal was ours again after a stop.
    virtual std::uint64_t resumed() const = 0;
};

// The terminal's keys and pauses for the line devices: passed on, and after each wait the
// line being answered written again where the terminal was given back meanwhile.
class ResumeWatch : public Keyboard, public Clock {
  public:
    ResumeWatch(Keyboard& keys, Clock& clock, const Resumable& terminal)
        : keys_(keys), clock_(clock), terminal_(terminal), seen_(terminal.resumed()) {}

    // The line devices that read through this watch.
    void watch_for(LineDevices& lines) { lines_ = &lines; }

    Key read_key() override;
    void delay(int ms) override;
    std::uint64_t tick_ms() override { return clock_.tick_ms(); }
    TimeOfDay time_of_day() override { return clock_.time_of_day(); }

  private:
    void catch_up();

    Keyboard& keys_;
    Clock& clock_;
    const Resumable& terminal_;
    std::uint64_t seen_;
    LineDevices* lines_ = nullptr;
};

} // namespace prozent
