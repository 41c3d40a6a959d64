// A scripted learner: answers each wait of the drill with the next step of a plan,
// looking at the screen where the answer depends on it.
#pragma once

#include "support/virtual_console.hpp"

#include <deque>
#include <functional>
#include <string>

namespace prozent::testing {

class Learner {
  public:
    using Step = std::function<void(ScriptedKeyboard&, const Screen&)>;

    explicit Learner(VirtualConsole& vc) {
        vc.keys.refill = [this, &vc](ScriptedKeyboard& keys) {
            if (steps_.empty()) return;
            Step step = std::move(steps_.front());
            steps_.pop_front();
            step(keys, vc.screen());
        };
    }
    Learner(const Learner&) = delete;
    Learner& operator=(const Learner&) = delete;

    // A line typed character by character and ended with Enter.
    Learner& line(const std::string& text) {
        steps_.emplace_back([text](ScriptedKeyboard& k, const Screen&) { k.line(text); });
        return *this;
    }
    Learner& enter() { return line(""); }
    Learner& key(char32_t ch) {
        steps_.emplace_back([ch](ScriptedKeyboard& k, const Screen&) { k.key({ch, 0}); });
        return *this;
    }
    // The exact value of the task on the screen.
    Learner& right() {
        steps_.emplace_back([](ScriptedKeyboard& k, const Screen& s) { k.line(right_answer(s)); });
        return *this;
    }
    // A wrong answer, then Enter under the worked solution.
    Learner& wrong() { return line("0").enter(); }
    Learner& step(Step s) {
        steps_.push_back(std::move(s));
        return *this;
    }
    bool done() const { return steps_.empty(); }

  private:
    std::deque<Step> steps_;
};

} // namespace prozent::testing
