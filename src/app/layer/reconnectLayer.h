#pragma once
// The hold-on layer of a reconnect: takes every touch and lets none through, shows the hold-on
// layout with its animation, and holds the reconnect confirm box, hidden until offered.
// The layout and the confirm box come from the application's loader and widgets, installed as
// hooks, so this layer needs only the engine.
#include <functional>
#include <string>

#include "engine/Scene.h"

class reconnectLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/Reconnect/Reconnect.json";
    static constexpr const char* kAnimation = "ReconnectAni";

    struct Hooks {
        // Adds the hold-on layout (kLayout, kAnimation playing) to the layer.
        std::function<void(reconnectLayer&)> buildLayout;
        // Shows the layer's confirm box with the text; ok and cancel run on the buttons.
        std::function<void(reconnectLayer&, const std::string& text, std::function<void()> ok,
                           std::function<void()> cancel)>
            showConfirm;
        std::function<void(reconnectLayer&)> hideConfirm;
    };
    static Hooks& hooks();

    static eng::Ptr<reconnectLayer> create() { return eng::make<reconnectLayer>(); }
    reconnectLayer();

    void showHoldOnLayer();  // shows the layout, hides the confirm box
    void offerConfirm(std::function<void()> ok, std::function<void()> cancel);
    bool isHoldOnShown() const { return holdOnShown_; }
    bool isConfirmShown() const { return confirmShown_; }
    // The confirm box's buttons (also what the hooks' box calls).
    void confirmOk();
    void confirmCancel();

    bool onTouchBegan(eng::Touch& t) override;
    void onExit() override;

private:
    bool holdOnShown_ = false;
    bool layoutBuilt_ = false;
    bool confirmShown_ = false;
    std::function<void()> ok_, cancel_;
};
