/*
 * Drives repeated attempts to regain the session: reconnect closes and reopens the connection and
 * arms the timer for its next run, onConnected sends the login, and the login answer ends the loop
 * through stopReconnect. The hold-on layer and the outage start last across attempts, so the
 * confirm box depends on the whole outage. The free functions hold the single current manager and
 * join the end of session keeping to the application's login hook.
 */
#include "app/data/reconnectManager.h"

#include <nlohmann/json.hpp>

#include "app/data/timeManager.h"
#include "app/layer/reconnectLayer.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "config.h"
#include "engine/Director.h"
#include "platform/Clock.h"
#include "platform/Log.h"

reconnectManager::reconnectManager() {
    loginRes_ = net().addEvent(MSG_TYPE::LOGIN_RES, [this](const fw::EventRecord&) { stopReconnect(); });
}

reconnectManager::~reconnectManager() { dropLayer(); }

void reconnectManager::dropLayer() {
    if (!layer_) return;
    eng::Ptr<reconnectLayer> keep(layer_);  // alive until it has left its parent
    // Cleared before the removal, so a reconnectLayerExit or dropLayer call made during it finds
    // nothing left to do.
    layer_ = nullptr;
    keep->removeFromParent();
}

void reconnectManager::reconnect() {
    netManager& session = net();
    // Subscribed before connect, so that a connection completing at once is not missed.
    sucEventHandler_ = session.addEventListener(netManager::EVENT_CONNECTED, [this](const fw::EventRecord&) { onConnected(); });
    session.close();
    session.connect();

    loop_ = eng::ScopedTimer(eng::scheduler().schedule([this](double) { reconnect(); }, kLoopPeriod));

    const double now = plat::clock().monotonic();
    // A negative value means no outage is running. Later attempts keep the first start: begun at
    // 100, the attempt at 130 reaches the 30 seconds and offers the box.
    if (outageStart_ < 0) outageStart_ = now;
    if (!layer_) {
        // Without a running scene no layer is made, and the next attempt tries again.
        if (eng::Scene* scene = eng::director().getRunningScene()) {
            auto layer = reconnectLayer::create();
            layer->showHoldOnLayer();
            scene->addChild(layer, kHoldOnZOrder);
            layer_ = layer.get();
        }
    }
    if (now - outageStart_ >= kConfirmAfterSeconds) offerConfirm();
}

void reconnectManager::onConnected() {
    sucEventHandler_.reset();  // one login per completed connect
    // The new connection starts the silence count afresh, so the watchdog does not start another
    // attempt before the first answer had time to arrive.
    net().resetNetOutTime();
    net().send(MSG_TYPE::LOGIN_REQ, customerLoginRequest());
}

void reconnectManager::offerConfirm() {
    // Past the limit each attempt comes here, so a box already on screen must not be offered
    // again.
    if (!layer_ || layer_->isConfirmShown()) return;
    layer_->offerConfirm(
        [this] {
            net().close();
            reconnect();
        },
        [] {
            net().close();
            returnToLoginScene();  // also stops the clock's tick
        });
}

void reconnectManager::stopReconnect() {
    loop_.reset();
    outageStart_ = -1;
    dropLayer();
}

void reconnectManager::addCustomReconnect(const void* owner, double seconds, std::function<void()> resend) {
    if (hasCustomReconnect(owner)) return;
    // Written as a negation so that NaN also falls back to the default, along with zero and
    // negative values.
    if (!(seconds > 0)) seconds = kDefaultResendSeconds;
    resends_[owner] = eng::ScopedTimer(eng::scheduler().schedule([fn = std::move(resend)](double) { if (fn) fn(); }, seconds));
}

void reconnectManager::stopCustomReconnect() { resends_.clear(); }

bool reconnectManager::hasCustomReconnect() const {
    // Entries are tested for activity because a slot may still hold a timer that no longer runs.
    for (const auto& [owner, timer] : resends_)
        if (timer.active()) return true;
    return false;
}

bool reconnectManager::hasCustomReconnect(const void* owner) const {
    auto it = resends_.find(owner);
    return it != resends_.end() && it->second.active();
}

void reconnectManager::reconnectLayerExit(const reconnectLayer* layer) {
    // An exit report from an older layer must not make the manager forget the current one; null
    // forgets whichever is held.
    if (!layer || layer == layer_) layer_ = nullptr;
}

namespace {
std::unique_ptr<reconnectManager>& slot() {
    static std::unique_ptr<reconnectManager> r;
    return r;
}
std::function<void()>& loginHook() {
    static std::function<void()> h;
    return h;
}
}  // namespace

reconnectManager* currentReconnectManager() { return slot().get(); }

reconnectManager& createReconnectManager() {
    // The old manager is destroyed before the new one is built, so two never listen for the login
    // answer together.
    slot().reset();
    slot() = std::make_unique<reconnectManager>();
    return *slot();
}

void resetReconnectManager() { slot().reset(); }

void stopSessionKeeping() {
    if (auto* t = currentTimeManager()) t->stopTick();
    if (auto* r = currentReconnectManager()) {
        r->stopReconnect();
        r->stopCustomReconnect();
    }
}

void returnToLoginScene() {
    // Stopped before the hook runs, so no reconnect or resend timer carries on into the login
    // scene.
    stopSessionKeeping();
    if (auto& hook = loginHook()) {
        hook();
    } else {
        PLOG_WARN("reconnect") << "no login scene to return to";
    }
}

void setEnterLoginSceneHook(std::function<void()> hook) { loginHook() = std::move(hook); }
