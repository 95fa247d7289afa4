#include "app/layer/ContentLayer.h"

#include <memory>

#include "app/MyApp.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Widget.h"

void ContentLayer::onLeaveAction(std::function<void()> action) { once(std::move(action))(); }

void ContentLayer::onEnter() {
    eng::Layer::onEnter();
    app().getLayerManager().setState(frameState());
}

std::function<void()> ContentLayer::once(std::function<void()> action) {
    auto slot = std::make_shared<std::function<void()>>(std::move(action));
    return [slot] {
        auto fn = std::move(*slot);
        *slot = nullptr;
        if (fn) fn();
    };
}

void ContentLayer::leaveByTimeline(fw::ui::Widget* root, std::function<void()> action) {
    auto done = once(std::move(action));
    if (!root || !fw::ui::playTimeline(root, "UIAniOut", done)) done();
}
