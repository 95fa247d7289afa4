#pragma once
// The screen tour (tools/tour/game/*.tour) played in-process: each group's script in order in one
// world from a cold start, as the tour plays them in one client run, against servers that answer
// as the desktop test server does. The login groups leave the client at the home and every later
// group starts and ends there, so a run asked for a shot behind it starts a fresh world, plays the
// login groups and goes on with the group it needs (as the tour's TOUR_GROUPS does); a group that
// fails is left for the home, and the next one plays on from there.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LoginWorld.h"
#include "host/InputScript.h"
#include "support/TempDir.h"

namespace eng {
class SdlRenderer;
}
namespace host {
class ScriptPlayer;
}

namespace e2e {

// The login scene's world on the real director, the shipped resources and a writable folder of
// its own; fresh app and screen state.
struct TourWorld {
    LoginWorld world;
    support::TempDir writable;

    TourWorld();
    ~TourWorld();
};

struct TourGroup {
    std::string name;
    std::vector<host::ScriptStep> steps;
    std::vector<std::string> shots;
    // A run of its own (after the login groups, in a fresh world) against a server started with
    // these settings; none: a group of the main run.
    std::optional<std::vector<std::pair<const char*, const char*>>> server;
};

// The groups in the tour's order, the dated runs last.
const std::vector<TourGroup>& tourGroups();
bool isLoginGroup(const TourGroup& g);

class DesktopServer;

class TourRun {
public:
    TourRun();
    ~TourRun();
    TourRun(const TourRun&) = delete;
    TourRun& operator=(const TourRun&) = delete;

    // Plays on to shot `shot` of group `group` and holds there; false (and why) when it was not
    // reached.
    bool reach(size_t group, size_t shot, std::string* why);
    LoginWorld& world() { return world_->world; }
    eng::SdlRenderer* renderer() { return renderer_.get(); }

    // Each shot as the script takes it, with the shot's file path (before its PNG, if any).
    std::function<void(const std::string& path)> onShot;

private:
    static constexpr long kFrameBound = 60L * 60 * 20;
    static constexpr size_t kMainRun = static_cast<size_t>(-1);

    void stop();
    static size_t runOf(size_t group);
    void start(size_t group);
    void nextGroup();
    void play(size_t group);
    void releaseShot();
    bool fail(const std::string& error, std::string* why);

    std::unique_ptr<TourWorld> world_;
    std::unique_ptr<DesktopServer> server_;
    std::unique_ptr<eng::SdlRenderer> renderer_;
    std::unique_ptr<host::ScriptPlayer> player_;
    size_t group_ = 0, resume_ = 0, shotInGroup_ = 0, playing_ = kMainRun;
    std::optional<std::pair<size_t, size_t>> at_;  // the shot the script waits on: group, shot
    std::function<void(bool)> release_;
    std::map<size_t, std::string> failed_;  // group: why
};

}  // namespace e2e
