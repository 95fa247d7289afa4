#pragma once
// A state-machine component with named events and states. An event allowed from the current
// state moves to its target and runs the entry step; any other event is ignored and logged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class StateMachine {
public:
    struct Transition {
        std::string event;
        std::vector<std::string> from;
        std::string to;
    };
    using EnterFn = std::function<void(const std::string& event, const std::string& from, const std::string& to)>;

    void setup(std::string initial, std::vector<Transition> transitions, EnterFn onEnter);
    // True when the event was allowed (the entry step has run).
    bool doEvent(std::string_view event);
    bool can(std::string_view event) const;
    const std::string& current() const { return state_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

private:
    const Transition* find(std::string_view event) const;
    std::string state_;
    std::string tag_ = "fsm";
    std::vector<Transition> transitions_;
    EnterFn onEnter_;
};

}  // namespace fw
