/*
 * Covers the screen during a reconnect and offers the confirm box, with the drawing left to the
 * installed hooks. The hold-on display and the box take turns: showHoldOnLayer hides the box, and
 * confirmShown_ lets each offer be answered once.
 */
#include "app/layer/reconnectLayer.h"

#include "app/data/reconnectManager.h"
#include "engine/Director.h"
#include "message.h"

reconnectLayer::Hooks& reconnectLayer::hooks() {
    static Hooks h;
    return h;
}

reconnectLayer::reconnectLayer() {
    setName("reconnectLayer");
    setContentSize(eng::director().getWinSize());
    setTouchEnabled(true);
    setSwallowTouches(true);
}

bool reconnectLayer::onTouchBegan(eng::Touch&) { return true; }  // every touch, wherever it lands

// The layout is built on the first call only; later calls just bring the hold-on state back.
void reconnectLayer::showHoldOnLayer() {
    if (!layoutBuilt_ && hooks().buildLayout) hooks().buildLayout(*this);
    layoutBuilt_ = true;
    holdOnShown_ = true;
    if (confirmShown_ && hooks().hideConfirm) hooks().hideConfirm(*this);
    confirmShown_ = false;
}

void reconnectLayer::offerConfirm(std::function<void()> ok, std::function<void()> cancel) {
    // While a box is open a second offer is dropped, and the first offer's callbacks stay.
    if (confirmShown_) return;
    ok_ = std::move(ok);
    cancel_ = std::move(cancel);
    confirmShown_ = true;
    if (hooks().showConfirm)
        hooks().showConfirm(*this, msgText("MESSAGE_RECONNECT"), [this] { confirmOk(); }, [this] { confirmCancel(); });
}

void reconnectLayer::confirmOk() {
    if (!confirmShown_) return;
    confirmShown_ = false;
    // A copy is run, because the callback may offer again and so replace ok_ while it runs. The
    // flag is already cleared, so that new offer is accepted.
    if (auto fn = ok_) fn();
}

void reconnectLayer::confirmCancel() {
    if (!confirmShown_) return;
    confirmShown_ = false;
    if (auto fn = cancel_) fn();
}

void reconnectLayer::onExit() {
    eng::Layer::onExit();
    if (auto* r = currentReconnectManager()) r->reconnectLayerExit(this);
}
