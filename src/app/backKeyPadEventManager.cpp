/*
 * Keeps a stack of closing functions and runs the top one when a frame-exit event arrives.
 * dispatchExitEvent() sends the event, and the listener added in the constructor passes its id to
 * onFrameExit().
 */
#include "app/backKeyPadEventManager.h"

#include <nlohmann/json.hpp>

#include "config.h"

backKeyPadEventManager::backKeyPadEventManager() {
    exitListener_ = addEventListener(EVENT_CODE::KEYPAD_FRAME_EXIT, [this](const fw::EventRecord& e) {
        const auto id = e.find("id");
        onFrameExit(id != e.end() && id->is_number_integer() ? id->get<int>() : 0);
    });
}

size_t backKeyPadEventManager::addListener(Closer closer, uint64_t* id) {
    if (id) *id = nextId_;
    listenerLists_.push_back({nextId_++, std::move(closer)});
    // Returns the new entry's position counted from 1, which shifts with removals; the id does
    // not.
    return listenerLists_.size();
}

void backKeyPadEventManager::removeListener(uint64_t id) {
    std::erase_if(listenerLists_, [id](const Entry& e) { return e.id == id; });
}

void backKeyPadEventManager::clearToRootListener() {
    if (listenerLists_.size() > 1) listenerLists_.resize(1);
}

void backKeyPadEventManager::dispatchExitEvent(int id) {
    dispatchEvent({{"name", EVENT_CODE::KEYPAD_FRAME_EXIT}, {"id", id}});
}

void backKeyPadEventManager::onFrameExit(int id) {
    if (listenerLists_.empty()) return;
    const bool atId = id >= 1 && static_cast<size_t>(id) <= listenerLists_.size();
    if (id != 0 && !atId) return;
    // The entry is taken off before its closer runs, so the closer may itself add or remove
    // listeners.
    Closer top = std::move(listenerLists_.back().closer);
    listenerLists_.pop_back();
    if (top) top();
}
