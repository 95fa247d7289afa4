/*
 * Gives the hold-on layer three functions: one builds its layout and prepares a hidden confirm
 * box, the other two show and hide that box. They find the box by its child name, so they share
 * one box per layer, and whichever runs first creates it.
 */
#include "app/AppHooks.h"

#include "app/MyApp.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/reconnectLayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Widget.h"

namespace {

constexpr const char* kConfirmBoxName = "ReconnectConfirm";

// Timelines play once; the hold-on animation starts over at the next frame after each run.
void loopHoldOn(fw::ui::Widget* root) {
    // The restart goes through an action, so the timeline is not started again from inside its own
    // callback.
    fw::ui::playTimeline(root, reconnectLayer::kAnimation,
                         [root] { root->runAction(eng::callFunc([root] { loopHoldOn(root); })); });
}

ConfirmBoxLayer* confirmBoxOf(reconnectLayer& layer) {
    if (auto* box = dynamic_cast<ConfirmBoxLayer*>(layer.getChildByName(kConfirmBoxName))) return box;
    auto box = ConfirmBoxLayer::create();
    box->setName(kConfirmBoxName);
    box->hideConfirmBoxLayer();
    // The raw pointer returned below relies on the layer holding the box as its child.
    layer.addChild(box, 10);
    return box.get();
}

void buildHoldOn(reconnectLayer& layer) {
    auto& a = app();
    if (auto root = a.loadCCSJsonFile(reconnectLayer::kLayout)) {
        // The layout covers the whole screen, the hold-on sign sits at its centre.
        const eng::Size win = eng::director().getWinSize();
        root->setContentSize(win);
        if (auto* sign = a.findWidget(root, "HoldOnBox", reconnectLayer::kLayout))
            sign->setPosition(win.width / 2, win.height / 2);
        layer.addChild(root);
        loopHoldOn(root.get());
    }
    // This runs even when the layout failed to load, so the confirm box can still be offered.
    confirmBoxOf(layer);  // prepared, hidden until offered
}

}  // namespace

void installAppHooks() {
    auto& h = reconnectLayer::hooks();
    h.buildLayout = buildHoldOn;
    h.showConfirm = [](reconnectLayer& layer, const std::string& text, std::function<void()> ok,
                       std::function<void()> cancel) {
        confirmBoxOf(layer)->showConfirmMessageBox(text, std::move(ok), std::move(cancel));
    };
    h.hideConfirm = [](reconnectLayer& layer) { confirmBoxOf(layer)->hideConfirmBoxLayer(); };
}
