#pragma once
// Keeps the zone session alive: reconnects the same session object every 2 s behind one hold-on
// layer, logs in again with the stored identity once per completed connect, and stops at the first
// login answer. Also offers the screens one resend timer for answers that must not be lost.
#include <functional>
#include <map>

#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "framework/EventComponent.h"

class reconnectLayer;

class reconnectManager {
public:
    static constexpr double kLoopPeriod = 2.0;
    static constexpr double kDefaultResendSeconds = 10.0;
    static constexpr int kHoldOnZOrder = 999;
    // After this long without a login answer the hold-on layer offers its confirm box.
    static constexpr double kConfirmAfterSeconds = 30.0;

    // Registers the login-answer handler on the current session.
    reconnectManager();
    ~reconnectManager();

    void reconnect();
    void stopReconnect();
    bool isReconnecting() const { return loop_.active(); }

    // One resend slot per owner: a second start by an owner whose timer runs is ignored, and one
    // screen's timer never blocks or stops another's. The owner stops its own slot.
    void addCustomReconnect(const void* owner, double seconds, std::function<void()> resend);
    void addCustomReconnect(double seconds, std::function<void()> resend) { addCustomReconnect(nullptr, seconds, std::move(resend)); }
    void addCustomReconnect(std::function<void()> resend) { addCustomReconnect(kDefaultResendSeconds, std::move(resend)); }
    void stopCustomReconnect(const void* owner) { resends_.erase(owner); }
    void stopCustomReconnect();  // every slot
    bool hasCustomReconnect() const;
    bool hasCustomReconnect(const void* owner) const;

    reconnectLayer* getReconnectLayer() const { return layer_; }
    // The layer leaves the screen (also with its scene): forget it.
    void reconnectLayerExit(const reconnectLayer* layer = nullptr);

private:
    void onConnected();
    void offerConfirm();
    void dropLayer();  // takes the hold-on layer off the screen

    reconnectLayer* layer_ = nullptr;  // owned by its scene
    eng::ScopedTimer loop_;
    std::map<const void*, eng::ScopedTimer> resends_;
    fw::Subscription loginRes_;
    fw::Subscription sucEventHandler_;
    double outageStart_ = -1;  // monotonic seconds of the first attempt of this outage
};

reconnectManager* currentReconnectManager();
reconnectManager& createReconnectManager();  // replaces the previous one
void resetReconnectManager();

// Ends the clock's tick, the reconnect loop and the resend timer. The login scene is entered
// through this whenever the session keeping must end (also by the application's own logout).
void stopSessionKeeping();
// Stops the session keeping and enters the login scene through the application's hook.
void returnToLoginScene();
void setEnterLoginSceneHook(std::function<void()> hook);
