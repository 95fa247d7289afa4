/*
 * Loads a screen's layout into a hidden root widget, plays its enter and exit timelines, and turns
 * model events and button clicks into plain callbacks. Construction only builds the widgets;
 * subscriptions start in onEnter through the onLayerEnter hook and end in onExit, so a layer that
 * is added again subscribes afresh. The model is looked up on demand through the current player,
 * and without one listen does nothing.
 */
#include "app/layer/battleAmong/BattleAmongBaseLayer.h"

#include "app/MyApp.h"
#include "app/data/battleAmongManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/stren/GrowthUi.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Widget.h"

BattleAmongBaseLayer::BattleAmongBaseLayer(BattleAmongScene* scene, std::string layout)
    : parent(scene), layout_(std::move(layout)) {
    setContentSize(eng::director().getWinSize());
    auto root = app().loadCCSJsonFile(layout_);
    // An empty widget takes the place of a layout that fails to load, so the scaling, show and
    // hide steps can use uiWidget without a check.
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    app().setWidgetScale(uiWidget);
    uiWidget->setVisible(false);
    addChild(root);
}

fw::ui::Widget* BattleAmongBaseLayer::widget(const std::string& name) const {
    return uiWidget ? app().findWidget(uiWidget, name, layout_) : nullptr;
}

battleAmongManager* BattleAmongBaseLayer::manager() const {
    const auto& p = currentMainPlayer();
    return p ? p->getBattleAmongManager() : nullptr;
}

void BattleAmongBaseLayer::showLayerWithAction() {
    fw::ui::playTimeline(uiWidget, "UIEnter");
    uiWidget->setVisible(true);
}

void BattleAmongBaseLayer::hideLayerWithAction(std::function<void()> callback) {
    // Kept alive until the action's end: the callback usually removes this layer.
    eng::Ptr<BattleAmongBaseLayer> keep(this);
    auto done = [keep, callback] {
        if (callback) callback();
    };
    // A false result means no timeline will call done, so it is called here; otherwise the
    // callback would be lost.
    if (!fw::ui::playTimeline(uiWidget, "UIExit", done)) done();
}

void BattleAmongBaseLayer::onEnter() {
    eng::Layer::onEnter();
    onLayerEnter();
}

void BattleAmongBaseLayer::onExit() {
    // Without this, the next onEnter would add a second copy of the listeners.
    subs_.clear();
    eng::Layer::onExit();
}

void BattleAmongBaseLayer::listen(const char* event, std::function<void()> fn) {
    if (auto* m = manager()) subs_.add(m->addEventListener(event, [fn = std::move(fn)](const fw::EventRecord&) { fn(); }));
}

void BattleAmongBaseLayer::onPress(fw::ui::Widget* w, std::function<void()> fn) {
    if (!w) return;
    w->addClickEventListener([fn = std::move(fn)](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        fn();
    });
}

namespace battleamong {
void setText(fw::ui::Widget* w, const std::string& text) { growthui::setText(w, text); }
void lockFor(fw::ui::Widget* button, double seconds) { growthui::lockFor(button, seconds); }
}  // namespace battleamong
