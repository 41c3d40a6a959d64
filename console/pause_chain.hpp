// When the drill's pauses end, on a front end's clock (milliseconds). Pauses that follow
// one another closely (an animation) run on one chain of deadlines, so that the drawing
// between them does not add up; after anything longer (a key read, a stop) the chain
// starts afresh from now. The terminal and the page each give their rules (PauseRules):
// how close counts as following, and what the chain does about a wake that came late.
//
// Where a front end shows the drill's first screen itself before the drill has started
// (the page), the first pause counts from that paint. Should the drill start later than
// its first pause was due (a slow device), it goes on from then. The step after the first
// pause counts from when the drill asks for it (its first run of drawing may take long),
// so that the short steps stay whole; the time lost by then is made up on the long pauses
// (as a late wake is, where the rules say so), so that the title still lasts its time from
// when it was seen.
#pragma once

#include <algorithm>
#include <limits>

namespace prozent {

struct PauseRules {
    // A pause that starts within this much after the one before ended continues its chain.
    double chain_slack_ms = 0;
    // Where the pause before ended: when the front end says the drill woke (woke()), or
    // else at its deadline.
    bool slack_from_wake = false;
    // A wake this much or more after its deadline (a page in the background, whose timers
    // the browser holds back) breaks the chain: the animation goes on from now, not in a
    // rush.
    double late_wake_ms = std::numeric_limits<double>::infinity();
    // A late wake is made up on the next pause, but never by more than half of it, so that
    // the steps of an animation stay apart; what that leaves is made up on the long pauses,
    // by half of each at most. Without: the chain keeps its deadlines, whatever is late.
    bool keep_steps_apart = false;
    // Pauses at least this long make up for what the chain is behind.
    int long_pause_ms = 0;
};

class PauseChain {
  public:
    // `shown_at`: when the front end painted the drill's first screen, or -1 (none painted).
    explicit PauseChain(const PauseRules& rules, double shown_at = -1)
        : rules_(rules), shown_at_(shown_at), origin_(shown_at) {}

    // The first screen turns out to have been seen at `at`, before `shown_at` (the browser
    // tells that late): until the chain first breaks, its pauses count from then.
    void seen(double at) {
        if (origin_ < 0 || at < 0 || at >= origin_) return;
        const double earlier = origin_ - at;
        origin_ = at;
        if (shown_at_ >= 0) {
            shown_at_ = at;
        } else if (late_from_ >= 0) {
            late_from_ -= earlier;
        } else {
            behind_ += earlier;
        }
    }

    // When to wake the drill from a pause of `ms` that it asks for at `now`. What it draws
    // after the wake shows `lead` ms later (the page's measure): the title's long pauses end
    // that much ahead, so that the step after each shows at its time, counted from when the
    // first screen was seen. The title's rows keep their steps as drawn (the lead, first
    // known during them, would cut one short), and pauses after the title count from when
    // the drill drew.
    double due(int ms, double now, double lead = 0) {
        ahead_ = from_paint() && ms >= rules_.long_pause_ms ? lead : 0;
        return deadline(ms, now + ahead_) - ahead_;
    }

    // Whether the chain still counts from the first screen's paint (no key read yet).
    bool from_paint() const { return origin_ >= 0; }

    // The front end woke the drill at `now` after its pause.
    void woke(double now) { woke_ = now + ahead_; }

    // Anything but a pause (a key read, the offer to start again): the next pause starts
    // afresh.
    void broken() {
        chained_ = false;
        shown_at_ = -1;
        origin_ = -1;
        late_from_ = -1;
    }

  private:
    // When the step after a pause of `ms`, asked for when what the drill drew shows at
    // `now`, is to show.
    double deadline(int ms, double now) {
        if (shown_at_ >= 0) return first_due(ms, now);
        const bool held_back = woke_ >= due_ + rules_.late_wake_ms;
        const double ended = rules_.slack_from_wake ? woke_ : due_;
        const bool chained = chained_ && now < ended + rules_.chain_slack_ms && !held_back;
        if (late_from_ >= 0 && !held_back) {
            due_ = now + ms;
            behind_ = std::max(0.0, due_ - (late_from_ + ms));
        } else if (!chained) {
            due_ = now + ms;
            behind_ = 0;
        } else if (!rules_.keep_steps_apart) {
            due_ += ms;
        } else {
            const double on_time = due_ + ms;
            due_ = std::max(on_time, now + ms / 2.0);
            behind_ += due_ - on_time;
            if (behind_ > 0 && ms >= rules_.long_pause_ms) {
                const double made_up = std::min(behind_, std::max(0.0, due_ - (now + ms / 2.0)));
                due_ -= made_up;
                behind_ -= made_up;
            }
        }
        late_from_ = -1;
        chained_ = true;
        return due_;
    }

    // The first pause: due from the paint, or at once should the drill come later.
    double first_due(int ms, double now) {
        const double on_time = shown_at_ + ms;
        shown_at_ = -1;
        chained_ = true;
        due_ = std::max(on_time, now);
        late_from_ = on_time;
        return due_;
    }

    PauseRules rules_;
    double shown_at_;
    double origin_;         // when the first screen was seen, until the chain first breaks
    double due_ = 0;        // where the last pause was due to end
    double woke_ = 0;       // when what the drill drew after it showed
    double ahead_ = 0;      // how far ahead of its deadline the last pause ended
    double behind_ = 0;     // how far the chain is behind its deadlines, not yet made up
    double late_from_ = -1; // after the first pause: when it was due to end
    bool chained_ = false;
};

} // namespace prozent
