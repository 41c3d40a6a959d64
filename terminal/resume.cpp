/*
 * Filters kResumed out of the keys and, after it or a pause, has the open line written again if
 * the resume count moved.
 */
#include "terminal/resume.hpp"

namespace prozent {

Key ResumeWatch::read_key() {
    while (true) {
        const Key key = keys_.read_key();
        if (key != kResumed) return key;
        catch_up();
    }
}

void ResumeWatch::delay(int ms) {
    clock_.delay(ms);
    catch_up();
}

void ResumeWatch::catch_up() {
    const std::uint64_t resumed = terminal_.resumed();
    if (resumed == seen_) return;
    // Two stops within one pause bring one rewrite.
    seen_ = resumed;
    if (lines_ != nullptr) lines_->again();
}

} // namespace prozent
