/*
 * Looks up the first transition whose event matches and whose from list holds the current state,
 * then switches state and calls the entry function; setup must supply the table first, since an
 * empty one refuses every event.
 */
#include "framework/StateMachine.h"

#include <algorithm>

#include "platform/Log.h"

namespace fw {

void StateMachine::setup(std::string initial, std::vector<Transition> transitions, EnterFn onEnter) {
    state_ = std::move(initial);
    transitions_ = std::move(transitions);
    onEnter_ = std::move(onEnter);
}

const StateMachine::Transition* StateMachine::find(std::string_view event) const {
    for (const auto& t : transitions_)
        if (t.event == event && std::find(t.from.begin(), t.from.end(), state_) != t.from.end()) return &t;
    return nullptr;
}

bool StateMachine::can(std::string_view event) const { return find(event) != nullptr; }

bool StateMachine::doEvent(std::string_view event) {
    const Transition* t = find(event);
    if (!t) {
        plat::LogLine(plat::LogLevel::Warn, tag_) << "event \"" << event << "\" not allowed in state " << state_;
        return false;
    }
    const std::string from = state_;
    // The state changes before the entry function runs, so current() already gives the new state
    // inside it.
    state_ = t->to;
    if (onEnter_) onEnter_(std::string(event), from, state_);
    return true;
}

}  // namespace fw
