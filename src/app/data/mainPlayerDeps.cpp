/*
 * Connects the role code to the network, the interface and the clocks through one table of
 * functions, the Backend. The first use of backend() fills it with defaults that call net(), app()
 * and the time manager, and most free functions below just forward to its entries. A few, such as
 * the legion view and the price choice, go straight to the app or the host.
 */
#include "app/data/mainPlayerDeps.h"

#include "app/MyApp.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Twins.h"
#include "app/data/reconnectManager.h"
#include "app/data/timeManager.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "config.h"
#include "platform/Clock.h"
#include "platform/HostBridge.h"
#include "platform/Log.h"

namespace playerdeps {

namespace {
Backend makeDefault() {
    Backend b;
    b.onAnswer = [](int id, std::function<void(const nlohmann::json&)> fn) {
        return net().addEvent(id, [fn = std::move(fn)](const fw::EventRecord& e) {
            // Static, so that an event without "data" can still pass a valid reference. A handler
            // that needs the answer after it returns must copy it.
            static const nlohmann::json none = nlohmann::json::object();
            auto it = e.find("data");
            fn(it != e.end() ? *it : none);
        });
    };
    b.send = [](int id, const nlohmann::json& body) { net().send(id, body); };
    b.canSend = [] { return net().getIsConnected(); };
    b.showErrorTips = [](int64_t code) { app().showErrorTips(code); };
    b.showMsgTips = [](const std::string& text) { app().showMsgTips(text); };
    b.showSysTip = [](const std::string& text) { app().showToast(text, 100); };  // every tip, even an empty one
    b.startLoginServices = [](int64_t svrTime) {
        auto& clock = createTimeManager();
        // The server time is set before the tick starts, so the clock does not begin from an unset
        // time.
        clock.update(svrTime);
        clock.startTick();
        createReconnectManager();
    };
    b.startClockTick = [] {
        if (auto* clock = currentTimeManager()) clock->startTick();
    };
    b.isNewRole = [] { return app().isNewRole; };
    b.svrNow = [] {
        auto* clock = currentTimeManager();
        // Before the login services have created the time manager, the platform's own time stands
        // in.
        return clock ? clock->getSvrTime() : plat::clock().unixTime();
    };
    return b;
}
}  // namespace

// A mutable reference: an entry replaced here takes effect at the next call, but subscriptions
// already made keep their old route.
Backend& backend() {
    static Backend b = makeDefault();
    return b;
}

fw::Subscription onAnswer(int msgType, std::function<void(const nlohmann::json&)> handler) {
    return backend().onAnswer(msgType, std::move(handler));
}

// A message type without a template gives an empty object, so callers can set their fields either
// way.
nlohmann::json request(int msgType) { return getMsgInfo(msgType).value_or(nlohmann::json::object()); }

void send(int msgType, const nlohmann::json& body) { backend().send(msgType, body); }
// An unset canSend counts as able to send; the other forwarders call their entry untested, so
// those must be set.
bool canSend() { return !backend().canSend || backend().canSend(); }
void showErrorTips(int64_t code) { backend().showErrorTips(code); }
void showMsgTips(const std::string& text) { backend().showMsgTips(text); }
void startLoginServices(int64_t svrTime) { backend().startLoginServices(svrTime); }
void startClockTick() { backend().startClockTick(); }
std::string isNewRole() { return backend().isNewRole(); }
void showSysTip(const std::string& text) { backend().showSysTip(text); }
void pushLegionAttackView(int64_t spy) { app().pushLegionAttackView(spy); }
int64_t svrNow() { return backend().svrNow(); }

bool isDesktop() {
    const auto p = plat::hostBridge().platform();
    return p == plat::HostPlatform::Windows || p == plat::HostPlatform::Mac;
}
bool iosPrices() {
    db::ChargePlatform p;
    // isDesktop() is also true on a Mac, so `windows` here covers both desktop systems.
    p.windows = isDesktop();
    p.ios = plat::hostBridge().platform() == plat::HostPlatform::Ios;
    p.showChargeIos = SHOW_CHARGE_IOS;
    p.gameChannel = GAME_CHANNEL();
    // The configuration defines no JX channel id, so iOS keeps the plain tables.
    return db::useIosPrices(p);
}

// Empty text when money id 3 has no description.
std::string diamondDesc() { return std::string(db::moneyItemDesc(3).value_or("")); }

}  // namespace playerdeps
