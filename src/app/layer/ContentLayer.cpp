/*
 * Gives content layers a common way to enter, leave and load their layout. Leaving is built on
 * once(), whose wrapper may be handed to a timeline and also called directly without running the
 * action twice. Entering reports the state of the derived layer to the layer manager.
 */
#include "app/layer/ContentLayer.h"

#include <memory>

#include "app/MyApp.h"
#include "engine/Director.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Widget.h"

void ContentLayer::onLeaveAction(std::function<void()> action) { once(std::move(action))(); }

void ContentLayer::onEnter() {
    eng::Layer::onEnter();
    app().getLayerManager().setState(frameState());
}

// The action lives in a shared slot because std::function is copied freely: all copies of the
// wrapper empty the same slot.
std::function<void()> ContentLayer::once(std::function<void()> action) {
    auto slot = std::make_shared<std::function<void()>>(std::move(action));
    return [slot] {
        // Taken out of the slot before the call, so an action that calls the wrapper again finds
        // nothing to run.
        auto fn = std::move(*slot);
        *slot = nullptr;
        if (fn) fn();
    };
}

void ContentLayer::leaveByTimeline(fw::ui::Widget* root, std::function<void()> action) {
    auto done = once(std::move(action));
    // A missing root or timeline runs the action here, so the caller's swap still happens.
    if (!root || !fw::ui::playTimeline(root, "UIAniOut", done)) done();
}

fw::ui::Widget* ContentLayer::addLayout(const std::string& path) {
    auto root = app().loadCCSJsonFile(path);
    if (!root) return nullptr;
    addChild(root);
    return root.get();
}

fw::ui::Widget* ContentLayer::addScaledLayout(const std::string& path) {
    auto root = app().loadCCSJsonFile(path);
    if (!root) root = fw::ui::Widget::create();
    const auto win = eng::director().getWinSize();
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(win.width / 2, win.height / 2);
    app().setWidgetScale(root.get());
    addChild(root);
    return root.get();
}

void ContentLayer::onRelease(fw::ui::Widget* w, const char* sound, std::function<void()> fn) {
    if (!w) return;
    w->addClickEventListener([sound, fn = std::move(fn)](fw::ui::Widget*) {
        if (sound) app().playSound(sound);
        fn();
    });
}
