#include "TourRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../../tools/testserver/LoginServer.h"
#include "GameMain.h"
#include "app/AppHooks.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/SdlRenderer.h"
#include "framework/ui/Widget.h"
#include "host/ScriptPlayer.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/FileUtils.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "support/ScreenDoubles.h"

namespace e2e {

TourWorld::TourWorld() {
    auto& fu = plat::FileUtils::instance();
    fu.setWritablePath(writable.path());
    fu.setSearchPaths({GAME_BUILD_RES_DIR, GAME_SOURCE_RES_DIR, std::string(GAME_SOURCE_RES_DIR) + "/Json"});
    eng::director().reset();
    eng::director().setDesignSize({640, 960});
    plat::installAudio(std::make_shared<plat::RecordingAudio>());
    screens::setDefaults(registerScreenDoubles);  // for what the run does not install
    resetApp();
    gamemain::installSubsystems();
    installAppHooks();
    world.step = [this](double dt) {
        world.loop.clock().advance(dt);
        eng::director().mainLoop(dt);
    };
}

TourWorld::~TourWorld() {
    eng::director().reset();
    resetApp();
    screens::resetRegistry();
    plat::resetAudio();
    plat::FileUtils::instance().setSearchPaths({});
}

namespace {

std::optional<TourGroup> readGroup(const std::string& file, std::string name) {
    std::string error;
    auto steps = host::readInputScript(file, &error);
    if (!steps) {
        std::fprintf(stderr, "tour script not read: %s\n", error.c_str());
        return std::nullopt;
    }
    TourGroup g{std::move(name), std::move(*steps), {}, std::nullopt};
    for (const auto& st : g.steps)
        if (st.action == host::ScriptStep::Action::Shot) g.shots.push_back(std::filesystem::path(st.text).stem().string());
    return g;
}

}  // namespace

const std::vector<TourGroup>& tourGroups() {
    static const std::vector<TourGroup> groups = [] {
        const std::string dir = std::string(GAME_SOURCE_DIR) + "/tools/tour/";
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(dir + "game"))
            if (e.path().extension() == ".tour") files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        std::vector<TourGroup> all;
        for (const auto& f : files)
            if (auto g = readGroup(f, std::filesystem::path(f).stem().string())) all.push_back(std::move(*g));
        // The dated runs, on the server clocks scripts/tour starts them with. (The world chat and
        // the activity page, opened by developer entries, are not played.)
        const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> dated[] = {
            {"wheelwar", {{"TESTSERVER_CLOCK", "2018-07-20 10:00:00"}}},
            {"altar", {{"TESTSERVER_CLOCK", "2018-07-16 10:00:00"}, {"TESTSERVER_REG_DAY", "37"}}},
        };
        for (const auto& [name, server] : dated)
            if (auto g = readGroup(dir + name + ".tour", name)) {
                g->server = server;
                all.push_back(std::move(*g));
            }
        return all;
    }();
    return groups;
}

bool isLoginGroup(const TourGroup& g) { return g.name.rfind("10-", 0) == 0 || g.name.rfind("15-", 0) == 0; }

// The directory, auth and zone of a world answered from the desktop test server's own tables (its
// configuration, fixtures and routing), on the loop's clock: the tour's scripts expect what a
// desktop run sees. Its web services listen on ports of their own choosing, unused here.
class DesktopServer {
public:
    explicit DesktopServer(LoginWorld& world) {
        const std::string path = std::string(GAME_SOURCE_DIR) + "/tools/testserver/config.json";
        nlohmann::json config;
        if (auto text = plat::FileUtils::readFile(path)) config = nlohmann::json::parse(*text, nullptr, false);
        if (!config.is_object()) {
            std::fprintf(stderr, "%s does not read\n", path.c_str());
            return;
        }
        config["auth"]["port"] = world.auth.port();
        config["zone"]["port"] = world.zone.port();
        config["login"]["webPort"] = 0;
        config["comment"]["port"] = 0;
        testserver::HandlerTable directory, auth, zone;
        server_ = testserver::LoginServer::start(config, path, directory, auth, zone, [] { return plat::clock().unixTime(); });
        if (!server_) return;
        route(world.dir, std::move(directory));
        route(world.auth, std::move(auth));
        route(world.zone, std::move(zone));
    }
    bool running() const { return server_ != nullptr; }

private:
    static void route(support::FakeGameServer& to, testserver::HandlerTable table) {
        to.clearHandlers();
        for (auto& [id, handler] : table)
            to.on(id, [handler = std::move(handler)](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
                for (const auto& out : handler(r.body)) s.send(out.id, out.body, {}, r.connection);
            });
    }
    std::unique_ptr<testserver::LoginServer> server_;
};

namespace {

// TOUR_DEBUG=1: the running scene's tree when a group fails, to see what the script missed.
void dump(eng::Node* n, int depth) {
    if (!n || depth > 8) return;
    auto* wd = dynamic_cast<fw::ui::Widget*>(n);
    std::fprintf(stderr, "%*s%s v%d o%d e%d\n", depth * 2, "", n->getName().c_str(), n->isVisible(), int(n->getDisplayedOpacity()), wd ? int(wd->isEnabled()) : -1);
    for (const auto& c : n->getChildren()) dump(c.get(), depth + 1);
}

}  // namespace

TourRun::TourRun() { eng::installTrueTypeFonts(); }

TourRun::~TourRun() {
    stop();
    eng::setFontService(nullptr);
}

bool TourRun::reach(size_t group, size_t shot, std::string* why) {
    if (at_ && at_->first == group && at_->second == shot) return true;
    const auto& groups = tourGroups();
    for (size_t g : {size_t{0}, size_t{1}, group})  // a failed group fails again: not played twice
        if (auto f = failed_.find(g); f != failed_.end() && (g == group || isLoginGroup(groups[g]))) {
            *why = f->second;
            return false;
        }
    if (!world_ || runOf(group) != playing_ || group < group_ || (group == group_ && at_ && at_->second > shot)) start(group);
    for (long frame = 0; frame < kFrameBound; ++frame) {
        if (at_) {
            if (at_->first == group && at_->second == shot) return true;
            releaseShot();
        }
        if (const auto done = player_->frame()) {
            if (*done != 0) {
                const std::string error = groups[group_].name + ": " + player_->error();
                failed_[group_] = error;
                if (std::getenv("TOUR_DEBUG")) dump(eng::director().getRunningScene(), 0);
                if (isLoginGroup(groups[group_])) return fail(error, why);
                // The next group from the home, in the same world: later groups build on the
                // server's state (a legion joined), as in the tour.
                std::fprintf(stderr, "tour group failed, going on from the home: %s\n", error.c_str());
                const bool wanted = group_ == group;
                app().enterMainLayer();
                nextGroup();
                if (wanted) {
                    *why = error;
                    return false;
                }
                continue;
            }
            if (group_ == group) return fail(groups[group].name + ": shot " + std::to_string(shot) + " not reached", why);
            nextGroup();
            continue;
        }
        plat::pollHttp();
        world_->world.step(1.0 / 60);
    }
    return fail(groups[group_].name + ": no shot within " + std::to_string(kFrameBound / 60) + " game seconds", why);
}

void TourRun::stop() {
    at_.reset();
    release_ = nullptr;
    player_.reset();
    eng::director().setRenderer(nullptr);
    world_.reset();  // its fake servers hold the desktop server's handlers
    server_.reset();
    renderer_.reset();
}

// The run a group plays in: the main one, or its own.
size_t TourRun::runOf(size_t group) { return tourGroups()[group].server ? group : kMainRun; }

// A fresh world at the login, the login groups first, then `group`.
void TourRun::start(size_t group) {
    stop();
    world_ = std::make_unique<TourWorld>();
    playing_ = runOf(group);
    const auto& settings = tourGroups()[group].server;
    if (settings)
        for (const auto& [key, value] : *settings) ::setenv(key, value, 1);
    server_ = std::make_unique<DesktopServer>(world_->world);
    if (settings)
        for (const auto& [key, value] : *settings) ::unsetenv(key);
    renderer_ = eng::SdlRenderer::createOffscreen(640, 960);
    app().enterLoginScene();
    resume_ = group;
    group_ = 0;
    play(0);
}

void TourRun::nextGroup() {
    const auto& groups = tourGroups();
    size_t next = group_ + 1;
    if (next < groups.size() && isLoginGroup(groups[next])) return play(next);
    next = std::max(next, resume_);
    // The main run's groups, or a run's own one; past them the player has nothing to play.
    if (next < groups.size() && runOf(next) != playing_ && next != resume_) next = groups.size();
    play(next);
}

void TourRun::play(size_t group) {
    group_ = group;
    at_.reset();
    release_ = nullptr;
    shotInGroup_ = 0;
    if (group >= tourGroups().size()) {
        player_ = std::make_unique<host::ScriptPlayer>(std::vector<host::ScriptStep>{}, "", nullptr);
        return;
    }
    // TOUR_SHOTS=DIR: a PNG of each shot there too, to compare with the desktop tour's.
    const char* shots = std::getenv("TOUR_SHOTS");
    player_ = std::make_unique<host::ScriptPlayer>(
        tourGroups()[group].steps, shots ? shots : "", [this, shots](const std::string& path, std::function<void(bool)> done) {
            at_ = {group_, shotInGroup_++};
            release_ = std::move(done);
            if (onShot) onShot(path);
            if (!shots) return;
            eng::director().setRenderer(renderer_.get());
            eng::director().mainLoop(0);
            if (!renderer_->savePng(path)) std::fprintf(stderr, "tour shot not written: %s\n", path.c_str());
            eng::director().setRenderer(nullptr);
        });
}

void TourRun::releaseShot() {
    at_.reset();
    if (auto done = std::exchange(release_, nullptr)) done(true);
}

bool TourRun::fail(const std::string& error, std::string* why) {
    *why = error;
    stop();
    return false;
}

}  // namespace e2e
