#pragma once
// What every content layer of the wheel-war scene shares: the scene as its parent, its layout
// (hidden until "UIEnter" plays), the show and hide actions of the layer contract, the model, and
// the subscriptions it holds while it is on screen (dropped when it leaves, its own only).
#include <functional>
#include <string>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

class BattleAmongScene;
class battleAmongManager;
namespace fw::ui {
class Widget;
}

class BattleAmongBaseLayer : public eng::Layer {
public:
    BattleAmongBaseLayer(BattleAmongScene* scene, std::string layout);

    void showLayerWithAction();
    void hideLayerWithAction(std::function<void()> callback);

    void onEnter() override;
    void onExit() override;

    BattleAmongScene* parent = nullptr;
    fw::ui::Widget* uiWidget = nullptr;
    fw::ui::Widget* widget(const std::string& name) const;

protected:
    // Subscribes the layer's events and sends its query; runs each time it enters.
    virtual void onLayerEnter() {}
    battleAmongManager* manager() const;
    void listen(const char* event, std::function<void()> fn);
    // A click that plays the button sound first.
    void onPress(fw::ui::Widget* w, std::function<void()> fn);
    void onPress(const std::string& name, std::function<void()> fn) { onPress(widget(name), std::move(fn)); }

    std::string layout_;
    fw::SubscriptionBag subs_;
};

namespace battleamong {
void setText(fw::ui::Widget* w, const std::string& text);
// The button takes no touch for `seconds`.
void lockFor(fw::ui::Widget* button, double seconds);
}  // namespace battleamong
