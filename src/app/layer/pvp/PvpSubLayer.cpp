/*
 * Gives the arena sub-screens their layout, widget lookup, button wiring and query resend. The
 * constructor loads the layout under root_, and the lookups start from there. The resend timer
 * lives in the reconnect manager under this layer's address, so both leaving the screen and
 * destroying it stop it.
 */
#include "app/layer/pvp/PvpSubLayer.h"

#include "app/MyApp.h"
#include "app/data/mainPlayer.h"
#include "app/data/pvpManager.h"
#include "app/data/reconnectManager.h"
#include "app/net/netManager.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"

// A layout that fails to load is replaced by an empty widget, so root_ is never null and lookups
// simply find nothing. The child list owns it.
pvpSubLayer::pvpSubLayer(PvpScene* scene, const char* layout) : scene_(scene), layout_(layout) {
    auto root = app().loadCCSJsonFile(layout_);
    if (!root) root = fw::ui::Widget::create();
    root_ = root.get();
    app().setWidgetScale(root_);
    root_->setSwallowTouches(false);
    addChild(root);
}

pvpSubLayer::~pvpSubLayer() { stopResend(); }

std::function<bool()>& pvpSubLayer::connected() {
    static std::function<bool()> fn = [] { return net().getIsConnected(); };
    return fn;
}

// Null while there is no player, so callers test it before each use.
pvpManager* pvpSubLayer::manager() {
    const auto& player = currentMainPlayer();
    return player ? player->getPvpManager() : nullptr;
}

fw::ui::Widget* pvpSubLayer::widget(const std::string& name) const { return widgetIn(root_, name); }

fw::ui::Widget* pvpSubLayer::widgetIn(eng::Node* parent, const std::string& name) const {
    return parent ? app().findWidget(parent, name, layout_) : nullptr;
}

eng::ActionPtr pvpSubLayer::getUiMoveInAniCallFunc() {
    return eng::callFunc([this] { fw::ui::playTimeline(root_, "UIAniIn"); });
}

eng::ActionPtr pvpSubLayer::getUiMoveOutAniCallFunc() {
    return eng::callFunc([this] { fw::ui::playTimeline(root_, "UIAniOut"); });
}

// The handlers capture the layer, so they are dropped as soon as it leaves.
void pvpSubLayer::onExit() {
    subs_.clear();
    // Nobody would stop it once the screen has stopped listening for the answer.
    stopResend();
    eng::Layer::onExit();
}

void pvpSubLayer::startResend(std::function<void()> send) {
    if (auto* r = currentReconnectManager())
        r->addCustomReconnect(this, kResendSeconds, [send = std::move(send)] {
            // The test is fetched on each round, so a replaced one counts at once; a round without
            // a session sends nothing.
            if (connected()()) send();
        });
}

void pvpSubLayer::stopResend() {
    if (auto* r = currentReconnectManager()) r->stopCustomReconnect(this);
}

// A button the layout lacks is passed over without an error.
void pvpSubLayer::onPress(const std::string& name, const char* sound, std::function<void()> fn) {
    if (auto* w = widget(name))
        w->addClickEventListener([sound, fn = std::move(fn)](fw::ui::Widget*) {
            app().playSound(sound);
            fn();
        });
}

// Null or a widget of another type is ignored, so lookup results can be passed in untested.
void pvpSubLayer::setText(fw::ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(text);
}

void pvpSubLayer::setImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(w)) i->loadTexture(path);
}
