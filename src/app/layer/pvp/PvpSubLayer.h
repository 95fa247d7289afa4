#pragma once
// What the arena scene's four sub-screens share: a scaled layout of their own, widget lookup by
// name, the move-in and move-out actions of the layout's "UIAniIn" and "UIAniOut", the resend
// timer of their query, and the subscriptions they hold while entered (only their own: other
// listeners of the arena model, such as the exploration's, stay).
#include <functional>
#include <string>

#include "engine/Actions.h"
#include "engine/Scene.h"
#include "framework/EventComponent.h"

class PvpScene;
class pvpManager;
namespace fw::ui {
class Widget;
}

class pvpSubLayer : public eng::Layer {
public:
    static constexpr double kResendSeconds = 2.0;

    pvpSubLayer(PvpScene* scene, const char* layout);
    ~pvpSubLayer() override;

    // Sends the screen's query (with its resend where it has one) and shows the screen.
    virtual void updateAndShow() = 0;
    virtual eng::ActionPtr getUiMoveInAniCallFunc();
    virtual eng::ActionPtr getUiMoveOutAniCallFunc();

    void onExit() override;

    fw::ui::Widget* root() const { return root_; }
    fw::ui::Widget* widget(const std::string& name) const;
    fw::ui::Widget* widgetIn(eng::Node* parent, const std::string& name) const;
    PvpScene* scene() const { return scene_; }
    static pvpManager* manager();
    // Whether the session is up; the resend timers test it (tests replace it).
    static std::function<bool()>& connected();

protected:
    // Repeats `send` every 2 s while the session is connected, until stopResend; one at a time.
    void startResend(std::function<void()> send);
    void stopResend();
    // A button that plays `sound` and runs `fn` on release.
    void onPress(const std::string& name, const char* sound, std::function<void()> fn);
    static void setText(fw::ui::Widget* w, const std::string& text);
    static void setImage(fw::ui::Widget* w, const std::string& path);

    fw::SubscriptionBag subs_;

private:
    PvpScene* scene_;
    std::string layout_;
    fw::ui::Widget* root_ = nullptr;
};
