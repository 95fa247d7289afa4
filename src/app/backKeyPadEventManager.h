#pragma once
// A stack of back-key closers. Screens push a closer when they are shown and pop it when they go;
// the "frameExit" event runs and drops the top one.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/EventComponent.h"

class backKeyPadEventManager : public fw::EventComponent {
public:
    using Closer = std::function<void()>;

    backKeyPadEventManager();

    // Returns the new depth of the stack; `id`, when given, receives the closer's id.
    size_t addListener(Closer closer, uint64_t* id = nullptr);
    // Drops the closer of that id if it is still on the stack (its screen went first).
    void removeListener(uint64_t id);
    bool isBackToExitGame() const { return listenerLists_.size() == 1; }
    void clearToRootListener();
    // Publishes "frameExit" with `id`. The top closer runs (and is dropped) when id is 0, or when
    // a closer exists at position id (1-based); otherwise, and on an empty stack, nothing happens.
    void dispatchExitEvent(int id = 0);
    size_t depth() const { return listenerLists_.size(); }

private:
    void onFrameExit(int id);

    struct Entry {
        uint64_t id;
        Closer closer;
    };
    std::vector<Entry> listenerLists_;
    uint64_t nextId_ = 1;
    fw::Subscription exitListener_;
};
