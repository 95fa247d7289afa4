#pragma once
// The login scene's sessions and web requests: switches and notice, directory tries every 3 s
// until the first answer, the world list, login() with its checks, authentication, the zone
// session, the role object and its loading chain. The scene owns one flow and draws what the
// flow reports through its view hooks; the flow holds no widget.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/LoginSceneModel.h"
#include "engine/Scheduler.h"
#include "framework/EventComponent.h"
#include "platform/Http.h"

class netManager;
class mainPlayer;

namespace login {

// Auth types of AUTH_REQ.
enum AuthType { QUICK = 1, REGIS = 2, LOGIN = 3, PARTNER = 4 };

struct FlowOptions {
    bool serverHide;      // SERVER_HIDE
    bool testVersion;     // CONFIG_TEST_VERSION
    std::string dirHost;  // CONFIG_DIRSVR_IP
    int dirPort;          // CONFIG_DIRSVR_PORT
    std::string switchUrl;
    std::string noticeUrl;
    static FlowOptions fromConfig();
};
// The options every new login scene starts with; tests point them at their loopback servers.
FlowOptions& flowOptions();

// The directory as the screen shows it before its first answer.
enum class DirState { Fetching, Unreachable, Answered };

// What the flow asks of its screen.
struct FlowView {
    std::function<void(const std::vector<WorldRecord>& listed)> buildWorldList;
    std::function<void(DirState)> showDirectory;
    std::function<void(const WorldRecord&)> showCurrentWorld;  // default world or a selection
    std::function<void(const std::string& text)> showLoading;
    std::function<void()> hideLoading;
    std::function<void(const std::string& text)> toast;
    std::function<void()> backToWorldList;  // after a failed auth or zone step
    std::function<void()> showNewRole;
    // A reconnect logged the new role in again: the layer sends again what it was waiting for.
    std::function<void()> resumeNewRole;
    std::function<void()> showNotice;
    std::function<void()> enterMain;
};

class LoginFlow {
public:
    LoginFlow(FlowView view, FlowOptions options);
    ~LoginFlow();
    LoginFlow(const LoginFlow&) = delete;
    LoginFlow& operator=(const LoginFlow&) = delete;

    // Construction step: the switch request (then the notice).
    void startWebRequests(int64_t versionCode);
    // Entering the scene: the stored identity, the first directory try and the 3 s retry timer.
    void enter();
    // Leaving: the answer handlers go, the timer stops, pending web requests are dropped.
    void exit();

    void selectWorld(int64_t worldId);
    void login();
    // A press that needs the world list before the directory has answered: a toast says why.
    void explainWaiting();
    DirState dirState() const { return dirState_; }

    const std::map<int64_t, WorldRecord>& worldInfo() const { return worldInfo_; }
    const WorldRecord* selectedWorld() const { return selected_ ? &*selected_ : nullptr; }
    std::string getWorldName(int64_t id) const;
    bool listBuilt() const { return listBuilt_; }
    int64_t clickTime() const { return clickTime_; }
    size_t openDirectoryTries() const;
    const FlowOptions& options() const { return options_; }

private:
    struct Try;
    void directoryTry();
    void setDirState(DirState s);
    void onDirRes(const nlohmann::json& res);
    void onSwitchAnswer(long status, const std::string& body);
    void onAuthConnected();
    void onAuthRes(const nlohmann::json& res);
    void onZoneConnected();
    void onLoginRes(const nlohmann::json& res);
    void resumeChain();
    void failStep(const char* what);
    std::shared_ptr<netManager> newSession(const std::string& host, int port, std::function<void()> onConnected);
    void dropCurrentSession();

    FlowView view_;
    FlowOptions options_;
    int64_t versionCode_ = 0;
    std::map<int64_t, WorldRecord> worldInfo_;
    std::optional<WorldRecord> selected_;
    bool listBuilt_ = false;
    DirState dirState_ = DirState::Fetching;
    int64_t clickTime_ = 0;

    std::vector<std::unique_ptr<Try>> tries_;
    eng::ScopedTimer retry_;
    // The current auth or zone step's session and its subscriptions; its connected event starts
    // the step once (the reconnect connects the zone session again with a login of its own).
    fw::Subscription connected_;
    fw::SubscriptionBag step_;
    fw::SubscriptionBag playerEvents_;
    fw::Subscription progressSub_;
    plat::ScopedHttpRequest web_;
    bool stepDone_ = false;
    std::string loadingText_;
    int chainStep_ = 0;     // the last answer of the loading chain, 0 before the first
    bool newRole_ = false;  // the role is choosing its name and camp
};

}  // namespace login
