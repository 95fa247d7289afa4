#pragma once
// A stack of back-key closers. Screens push a closer when they are shown; the "frameExit" event
// runs and drops the top one.
#include <functional>
#include <vector>

#include "framework/EventComponent.h"

class backKeyPadEventManager : public fw::EventComponent {
public:
    using Closer = std::function<void()>;

    backKeyPadEventManager();

    // Returns the new depth of the stack.
    size_t addListener(Closer closer);
    bool isBackToExitGame() const { return listenerLists_.size() == 1; }
    void clearToRootListener();
    // Publishes "frameExit" with `id`. The top closer runs (and is dropped) when id is 0, or when
    // a closer exists at position id (1-based); otherwise, and on an empty stack, nothing happens.
    void dispatchExitEvent(int id = 0);
    size_t depth() const { return listenerLists_.size(); }

private:
    void onFrameExit(int id);

    std::vector<Closer> listenerLists_;
    fw::Subscription exitListener_;
};
