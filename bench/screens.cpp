// Frame cost of real screens, reached as a player reaches them (against the in-process login
// servers of the end-to-end tests), drawn at 640x960 through the SDL renderer's software target
// with its fast paths (1:1 copies, kept copies of scaled and turned images, redrawing only what
// changed: "sdl"), through its triangle path alone, as every quad was drawn before
// ("sdl_triangles"), and through the null renderer ("null"). Counters: ms a frame, the share of
// a 60 Hz frame and (software) the memory the kept copies of images hold. A new screen is one
// entry in screens(): its name and the steps that reach it.
// BM_CampaignFightReplay replays a whole campaign fight (from the push of the fight view to its
// grade screen, formation chosen) headless at 60 frames per game second and reports how many
// times faster than real time it runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameMain.h"
#include "LoginWorld.h"
#include "../tools/testserver/LoginServer.h"
#include "app/AppHooks.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "support/ScreenDoubles.h"
#include "app/layer/FundLayer.h"
#include "app/layer/GameNoticeLayer.h"
#include "app/layer/baselayer/MallLayer.h"
#include "app/layer/DimensionAltar.h"
#include "app/layer/CommentLayer.h"
#include "app/layer/MailLayer.h"
#include "app/layer/RegActivityLayer.h"
#include "app/layer/WheelSurfLayer.h"
#include "app/layer/battleAmong/BattleAmongMainLayer.h"
#include "app/layer/legion/LegionSignUpLayer.h"
#include "app/layer/baselayer/TaskLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/chooseLayout.h"
#include "app/layer/missionFiniRankLayer.h"
#include "app/views/attackScene.h"
#include "app/views/chatDebugEntry.h"
#include "app/scenes/ActivityScene.h"
#include "app/scenes/ForgeScene.h"
#include "app/data/exploreManager.h"
#include "app/data/mainPlayer.h"
#include "app/scenes/ExploreScene.h"
#include "app/scenes/GiftScene.h"
#include "app/data/battleAmongManager.h"
#include "app/data/legionMgr.h"
#include "app/scenes/BattleAmongScene.h"
#include "app/scenes/LegionScene.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/ManorScene.h"
#include "app/views/MainLayer.h"
#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/Input.h"
#include "engine/SdlRenderer.h"
#include "framework/ui/TextFloor.h"
#include "framework/ui/Widget.h"
#include "host/ScriptPlayer.h"
#include "platform/Audio.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "support/TempDir.h"

namespace {

// The login scene's world, as the end-to-end tests set it up.
struct ScreenWorld {
    e2e::LoginWorld world;
    support::TempDir writable;

    ScreenWorld() {
        auto& fu = plat::FileUtils::instance();
        fu.setWritablePath(writable.path());
        fu.setSearchPaths({GAME_BUILD_RES_DIR, GAME_SOURCE_RES_DIR, std::string(GAME_SOURCE_RES_DIR) + "/Json"});
        eng::director().reset();
        eng::director().setDesignSize({640, 960});
        plat::installAudio(std::make_shared<plat::RecordingAudio>());
        screens::setDefaults(registerScreenDoubles);  // for what the bench does not install
        resetApp();
        gamemain::installSubsystems();
        installAppHooks();
        world.step = [this](double dt) {
            world.loop.clock().advance(dt);
            eng::director().mainLoop(dt);
        };
    }
    ~ScreenWorld() {
        eng::director().reset();
        resetApp();
        screens::resetRegistry();
        plat::resetAudio();
        plat::FileUtils::instance().setSearchPaths({});
    }
    loginScene* login() const { return dynamic_cast<loginScene*>(eng::director().getRunningScene()); }
    fw::ui::Widget* w(const std::string& name, eng::Node* root = nullptr) const {
        return fw::ui::seekWidget(root ? root : eng::director().getRunningScene(), name);
    }
    GameNoticeLayer* notice() const {
        for (const auto& c : eng::director().getRunningScene()->getChildren())
            if (auto* n = dynamic_cast<GameNoticeLayer*>(c.get())) return n;
        return nullptr;
    }
    bool tap(eng::Node* n) {
        if (!n) return false;
        const auto s = n->getContentSize();
        const auto p = n->convertToWorldSpace({s.width / 2, s.height / 2});
        eng::director().input().touchBegan(1, p);
        eng::director().input().touchEnded(1, p);
        world.step(0.1);
        return true;
    }
    // The login scene with its world list built and the notice fully popped in.
    bool toNotice() {
        app().enterLoginScene();
        world.step(0.1);
        return login() && world.runUntil([&] { return login()->flow().listBuilt() && notice(); }) &&
               world.runUntil([&] { return notice()->box()->getScale() == 1.0f; });
    }
    bool toWorldList() {
        return toNotice() && tap(notice()->okButton()) && tap(w("CurrentSvr")) && w("Panel_DirList")->isVisible();
    }
    bool toNewRole() {
        return toNotice() && tap(notice()->okButton()) && tap(w("LoginBtn")) &&
               world.runUntil([&] { return login()->newRoleLayer() != nullptr; }) && (world.run(1), true);
    }
    bool toHome() {
        world.existingRole();
        return toNotice() && tap(notice()->okButton()) && tap(w("LoginBtn")) &&
               world.runUntil([&] {
                   auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene());
                   return home && home->currentLayerName() == "MainLayer";
               }) &&
               (world.run(2), true);
    }
    // A content layer of the home scene, its opening answers in and its way in played.
    bool toHomeLayer(void (MyApp::*enter)(), const char* name) {
        return toHomeLayer([enter] { (app().*enter)(); }, name);
    }
    bool toHomeLayer(const std::function<void()>& enter, const char* name) {
        if (!toHome()) return false;
        enter();
        return world.runUntil([&] {
            auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene());
            return home && home->currentLayerName() == name;
        }) && (world.run(1.5), true);
    }
    bool toMall() { return toHomeLayer(&MyApp::enterMallLayer, "MallLayer"); }
    bool toMonthCard() { return toHomeLayer(&MyApp::enterMonthCardLayer, "MonthCardLayer"); }
    bool toSuperCard() { return toHomeLayer(&MyApp::enterSuperMonthCardLayer, "SuperMonthCardLayer"); }
    // The seven-day activity's task list, and the altar's board and ranking.
    bool toRegActivity() { return toHomeLayer([] { app().enterRegActivityLayer(1); }, "RegActivityLayer"); }
    bool toAltar() { return toHomeLayer(&MyApp::enterDimensionAltarLayer, "DimensionAltar"); }
    bool toAltarRank() { return toHomeLayer(&MyApp::enterDimensionAltarRankLayer, "DimensionRankLayer"); }
    bool toWheel() { return toHomeLayer(&MyApp::enterWheelSurfLayer, "WheelSurfLayer"); }
    bool toTasks() { return toHomeLayer(&MyApp::enterTaskLayer, "TaskLayer"); }
    bool toGrowthFund() { return toHomeLayer(&MyApp::enterFundLayer, "FundLayer"); }
    bool toMonthFund() { return toHomeLayer(&MyApp::enterMonthFundLayer, "MonthFundLayer"); }
    bool toWebEvent() { return toHomeLayer(&MyApp::enterDoubleElevenLayer, "DoubleElevenLayer"); }
    // The mailbox with the login's mails and the pushed one.
    bool toMailbox() {
        if (!toHome()) return false;
        app().enterMailLayer();
        world.run(1);
        auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene());
        return home && dynamic_cast<MailLayer*>(home->outLayer()) != nullptr;
    }
    // The stage map with its section's comments flying, then the comment panel and its editor.
    bool toBarrage() {
        if (!toHome()) return false;
        app().pushLevelSelScene(1, 11, 1, 0);
        world.run(4);
        return eng::director().getRunningScene()->getChildByName("barrageLayer") != nullptr;
    }
    bool toComments() {
        if (!toBarrage() || !tap(w("commentBtn"))) return false;
        world.run(1);
        auto* panel = eng::director().getRunningScene()->getChildByName<commentLayer>("commentLayer");
        return panel && panel->isVisible();
    }
    bool toCommentEditor() {
        if (!toComments()) return false;
        eng::director().getRunningScene()->getChildByName<commentLayer>("commentLayer")->openEditor();
        world.run(0.5);
        return true;
    }
    // The world chat over the home with the zone's recent list.
    bool toChat() {
        if (!toHome() || !openDebugChat()) return false;
        world.run(1);
        return eng::director().getRunningScene()->getChildByName("ChatLayer") != nullptr;
    }
    // The gift-code box over the settings, and the activity page (its art and toolbar).
    bool toGiftCode() {
        if (!toHome() || !tap(w("Mask")) || !tap(w("CDKey_btn"))) return false;
        world.run(0.5);
        return w("GetBtn") != nullptr;
    }
    bool toActivity() {
        if (!toHome()) return false;
        app().enterActivityScene();
        return world.runUntil([] { return dynamic_cast<ActivityScene*>(eng::director().getRunningScene()) != nullptr; }) &&
               (world.run(1), true);
    }
    // The sign-in calendar after its automatic sign-in and award strip, opened as the tour opens
    // it (its button sits in the daily welfare panel), and the gift centre on its level tab.
    bool toSignIn() {
        auto home = [] { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); };
        if (!toHome() || !(world.run(1.5), tap(w("Button_Daily"))) || !tap(w("Button_SignIn"))) return false;
        return world.runUntil([&] { return home() && home()->currentLayerName() == "SignInLayer" && w("SignInNode"); }) &&
               (world.run(5.4), true);
    }
    bool toGiftCentre() {
        return toHome() && tap(w("Button_Gift")) &&
               world.runUntil([] { return dynamic_cast<giftScene*>(eng::director().getRunningScene()) != nullptr; }) &&
               (world.run(2), true);
    }
    // The explore screen with the test role's library drawn, and its venture layer over it.
    bool toExplore() {
        if (!toHome()) return false;
        app().enterExploreScene();
        return world.runUntil([] {
                   return dynamic_cast<exploreScene*>(eng::director().getRunningScene()) &&
                          currentMainPlayer()->getExploreManager()->getEventNum() > 0;
               }) &&
               (world.run(2), true);
    }
    bool toVentures() { return toExplore() && tap(w("ventureBtn")) && (world.run(1), true); }
    // The legion's wishing well or shop over its buildings, their rows built.
    bool toLegionContent(void (legionScene::*show)()) {
        if (!toHome()) return false;
        app().enterLegionScene();
        world.run(1);
        auto* legion = dynamic_cast<legionScene*>(eng::director().getRunningScene());
        if (!legion) return false;
        (legion->*show)();
        world.run(1.5);
        return legion->outLayer() != nullptr;
    }
    bool toDonation() { return toLegionContent(&legionScene::showDonationLayer); }
    bool toLegionShop() { return toLegionContent(&legionScene::showLegionShop); }
    // The forge in make mode once its list has popped in, and its formula records filled.
    bool toForge() {
        if (!toHome()) return false;
        app().enterForgeScene();
        world.run(2);
        return dynamic_cast<forgeScene*>(eng::director().getRunningScene()) != nullptr;
    }
    bool toFormulas() {
        if (!toForge()) return false;
        dynamic_cast<forgeScene*>(eng::director().getRunningScene())->showformulaLayer();
        world.run(2);
        return true;
    }
    // The manor on its studio panel (the busiest: product list, costs, countdown).
    bool toManor() {
        if (!toHome()) return false;
        app().enterManorScene();
        auto* manor = dynamic_cast<ManorScene*>(app().rootScene());
        if (!manor) return false;
        world.run(1);
        manor->sellectPanel(2);
        world.run(1);
        return true;
    }
    // The official-rank window over the manor.
    bool toOfficialRanks() {
        if (!toManor()) return false;
        auto* manor = dynamic_cast<ManorScene*>(app().rootScene());
        manor->sellectPanel(5);
        return tap(manor->widget(5, "Button_OfficeSeal")) && manor->buyOfficialLayer() && (world.run(1), true);
    }
    MainLayer* homeLayer() const {
        auto* home = dynamic_cast<MainScene*>(app().rootScene());
        return home ? dynamic_cast<MainLayer*>(home->outLayer()) : nullptr;
    }
    // The wheel war's home through the home's fight panel, as the tour opens it, its teams in.
    bool toWheelWar() {
        world.serveWars();
        if (!toHome() || !homeLayer()) return false;
        tap(homeLayer()->widget("Button_Fight"));
        world.run(1.5);
        tap(homeLayer()->widget("Button_Battle"));
        return world.runUntil([] {
                   auto* s = dynamic_cast<BattleAmongScene*>(eng::director().getRunningScene());
                   return s && dynamic_cast<BattleAmongMainLayer*>(s->curLayer) &&
                          !currentMainPlayer()->getBattleAmongManager()->getTeamInfo(battleAmongManager::TEAM_INDEX::VANGUARD).empty();
               }) &&
               (world.run(1.5), true);
    }
    // The legion war's sign-up, the role leading the fixture's legion 101 (as the tour's legion
    // group leaves it).
    bool toLegionWar() {
        world.serveWars();
        if (!toHome() || !homeLayer()) return false;
        auto& me = world.legion->player();
        me.clan = 101;
        (*world.legion->legion(101))["Members"].push_back(
            {{"Uin", me.uin}, {"WorldId", me.world}, {"Name", currentMainPlayer()->getPlayerName()}, {"Position", 3}});
        currentMainPlayer()->getLegionMgr()->initLegionIdAndLevel(101, 5);
        tap(homeLayer()->widget("Button_Legion"));
        auto legion = [] { return dynamic_cast<legionScene*>(eng::director().getRunningScene()); };
        if (!world.runUntil([&] { return legion() && plat::jsonInt(currentMainPlayer()->getLegionMgr()->getCurPhaseInfo(), "Type") == 1; }))
            return false;
        world.run(1.2);
        tap(legion()->button("hallBuildBtn"));
        return world.runUntil([&] { return legion() && dynamic_cast<LegionSignUpLayer*>(legion()->outLayer()); }) &&
               (world.run(1.5), true);
    }
    template <class T>
    static T* childOf(eng::Node* n) {
        if (n)
            for (const auto& c : n->getChildren())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
};

// Game seconds from the fight's push to its grade screen, stepped at 60 Hz; false when it broke.
bool replayFight(ScreenWorld& w, double& gameSeconds) {
    const double start = w.world.loop.clock().monotonic();
    app().pushAttackView(11, 300101, 1, 1, 0);
    auto* view = dynamic_cast<attackScene*>(eng::director().getRunningScene());
    auto frame = [&] {
        w.world.loop.clock().advance(1.0 / 60);
        eng::director().mainLoop(1.0 / 60);
    };
    auto until = [&](const std::function<bool()>& pred) {
        for (int i = 0; i < 60 * 600 && !pred(); ++i) frame();
        return pred();
    };
    chooseLayout* chooser = nullptr;
    if (!view || !until([&] { return (chooser = ScreenWorld::childOf<chooseLayout>(view)) && chooser->isVisible(); }))
        return false;
    w.tap(fw::ui::seekWidget(chooser->layoutWidget(), "Button_1"));
    if (!until([&] { return view->state() == "STATE_CATCHSELECT"; })) return false;
    frame();
    w.tap(fw::ui::seekWidget(view->catchLayout(), "ContinueBtn"));
    if (!until([&] { return ScreenWorld::childOf<missionFiniRankLayer>(view) != nullptr; })) return false;
    gameSeconds = w.world.loop.clock().monotonic() - start;
    return true;
}

void BM_CampaignFightReplay(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double game = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<ScreenWorld>();
        if (!world->toHome()) {
            state.SkipWithError("the home was not reached");
            return;
        }
        app().pushLevelSelScene(1, 11, 1, 0);
        world->world.run(1);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        double seconds = 0;
        if (!replayFight(*world, seconds)) {
            state.SkipWithError("the fight did not reach its grade screen");
            return;
        }
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        game += seconds;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["game_s"] = benchmark::Counter(game, benchmark::Counter::kAvgIterations);
    state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_CampaignFightReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Screen {
    const char* name;
    bool (ScreenWorld::*reach)();
};
const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"login_notice", &ScreenWorld::toNotice},
        {"world_list", &ScreenWorld::toWorldList},
        {"new_role", &ScreenWorld::toNewRole},
        {"mall", &ScreenWorld::toMall},
        {"month_card", &ScreenWorld::toMonthCard},
        {"super_card", &ScreenWorld::toSuperCard},
        {"growth_fund", &ScreenWorld::toGrowthFund},
        {"month_fund", &ScreenWorld::toMonthFund},
        {"web_event", &ScreenWorld::toWebEvent},
        {"mailbox", &ScreenWorld::toMailbox},
        {"world_chat", &ScreenWorld::toChat},
        {"gift_code", &ScreenWorld::toGiftCode},
        {"activity", &ScreenWorld::toActivity},
        {"stage_barrage", &ScreenWorld::toBarrage},
        {"comments", &ScreenWorld::toComments},
        {"comment_editor", &ScreenWorld::toCommentEditor},
        {"sign_in", &ScreenWorld::toSignIn},
        {"gift_centre", &ScreenWorld::toGiftCentre},
        {"explore", &ScreenWorld::toExplore},
        {"ventures", &ScreenWorld::toVentures},
        {"registration", &ScreenWorld::toRegActivity},
        {"altar_board", &ScreenWorld::toAltar},
        {"altar_ranking", &ScreenWorld::toAltarRank},
        {"legion_donation", &ScreenWorld::toDonation},
        {"legion_shop", &ScreenWorld::toLegionShop},
        {"legion_war_signup", &ScreenWorld::toLegionWar},
        {"wheel_war", &ScreenWorld::toWheelWar},
        {"lucky_wheel", &ScreenWorld::toWheel},
        {"tasks", &ScreenWorld::toTasks},
        {"forge", &ScreenWorld::toForge},
        {"forge_formulas", &ScreenWorld::toFormulas},
        {"manor", &ScreenWorld::toManor},
        {"official_ranks", &ScreenWorld::toOfficialRanks},
    };
    return all;
}

enum class Target { Null, Sdl, SdlTriangles };

// Frames of the screen on show, timed; the renderer (none: the null renderer) draws one frame
// untimed first, as on a screen's first frame, where text images and textures are made.
void timeFrames(benchmark::State& state, ScreenWorld& world, eng::SdlRenderer* r) {
    eng::director().setRenderer(r);
    eng::director().mainLoop(1.0 / 60);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) {
        plat::pollHttp();
        world.world.step(1.0 / 60);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    state.counters["ms_per_frame"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
    state.counters["pct_of_60Hz"] = benchmark::Counter(ms / (1000.0 / 60) * 100, benchmark::Counter::kAvgIterations);
    if (r) state.counters["copies_MB"] = static_cast<double>(r->scaledCopyBytes()) / (1 << 20);
    eng::director().setRenderer(nullptr);
}

void frames(benchmark::State& state, Screen screen, Target target) {
    eng::installTrueTypeFonts();
    {
        auto world = std::make_unique<ScreenWorld>();
        if (!(world.get()->*screen.reach)()) {
            state.SkipWithError("the screen was not reached");
            return;
        }
        std::unique_ptr<eng::SdlRenderer> r;
        if (target != Target::Null) {
            r = eng::SdlRenderer::createOffscreen(640, 960);
            r->setFastPaths(target == Target::Sdl);
        }
        timeFrames(state, *world, r.get());
    }
    eng::setFontService(nullptr);
}

// The screen tour (tools/tour/game/*.tour): each group's script played in order in one in-process
// world from a cold start, as the tour plays them in one client run; every shot of it is a screen
// here. The login groups leave the client at the home and every later group starts and ends
// there, so a run asked for a shot behind it starts a fresh world, plays the login groups and goes
// on with the group it needs (as the tour's TOUR_GROUPS does); a group that fails is left for the
// home, and the next one plays on from there. The world's servers answer as the desktop test
// server does (DesktopServer).
struct TourGroup {
    std::string name;
    std::vector<host::ScriptStep> steps;
    std::vector<std::string> shots;
    // A run of its own (after the login groups, in a fresh world) against a server started with
    // these settings; none: a group of the main run.
    std::optional<std::vector<std::pair<const char*, const char*>>> server;
};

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
        // the activity page, opened by developer entries, are BM_Screen entries.)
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

// The directory, auth and zone of a world answered from the desktop test server's own tables (its
// configuration, fixtures and routing), on the loop's clock: the tour's scripts expect what a
// desktop run sees. Its web services listen on ports of their own choosing, unused here.
class DesktopServer {
public:
    explicit DesktopServer(e2e::LoginWorld& world) {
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

bool isLoginGroup(const TourGroup& g) { return g.name.rfind("10-", 0) == 0 || g.name.rfind("15-", 0) == 0; }

class TourRun {
public:
    static TourRun& instance() {
        if (!run_) run_.reset(new TourRun);
        return *run_;
    }
    // Before the program's statics go: the world's scenes use them.
    static void end() { run_.reset(); }
    ~TourRun() {
        stop();
        eng::setFontService(nullptr);
    }

    // Plays on to shot `shot` of group `group` and holds there; false (and why) when it was not
    // reached.
    bool reach(size_t group, size_t shot, std::string* why) {
        if (at_ && at_->first == group && at_->second == shot) return true;
        const auto& groups = tourGroups();
        for (size_t g : {size_t{0}, size_t{1}, group})  // a failed group fails again: not played twice
            if (auto f = failed_.find(g); f != failed_.end() && (g == group || isLoginGroup(groups[g]))) {
                *why = f->second;
                return false;
            }
        if (!world_ || runOf(group) != playing_ || group < group_ || (group == group_ && at_ && at_->second > shot))
            start(group);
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
    ScreenWorld& world() { return *world_; }
    eng::SdlRenderer* renderer() { return renderer_.get(); }

private:
    static constexpr long kFrameBound = 60L * 60 * 20;
    static constexpr size_t kMainRun = static_cast<size_t>(-1);
    static inline std::unique_ptr<TourRun> run_;

    TourRun() { eng::installTrueTypeFonts(); }
    void stop() {
        at_.reset();
        release_ = nullptr;
        player_.reset();
        eng::director().setRenderer(nullptr);
        world_.reset();  // its fake servers hold the desktop server's handlers
        server_.reset();
        renderer_.reset();
    }
    // The run a group plays in: the main one, or its own.
    static size_t runOf(size_t group) { return tourGroups()[group].server ? group : kMainRun; }
    // A fresh world at the login, the login groups first, then `group`.
    void start(size_t group) {
        stop();
        world_ = std::make_unique<ScreenWorld>();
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
    void nextGroup() {
        const auto& groups = tourGroups();
        size_t next = group_ + 1;
        if (next < groups.size() && isLoginGroup(groups[next])) return play(next);
        next = std::max(next, resume_);
        // The main run's groups, or a run's own one; past them the player has nothing to play.
        if (next < groups.size() && runOf(next) != playing_ && next != resume_) next = groups.size();
        play(next);
    }
    void play(size_t group) {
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
                // TOUR_TEXT_FLOOR=1: every shown text of the shot below the readable floor.
                if (std::getenv("TOUR_TEXT_FLOOR"))
                    if (auto* scene = eng::director().getRunningScene())
                        for (const auto& t : fw::ui::textsBelowFloor(*scene))
                            std::fprintf(stderr, "small text %s: %s '%s' %.1f\n", path.c_str(), t.path.c_str(), t.text.c_str(), t.height);
                if (!shots) return;
                eng::director().setRenderer(renderer_.get());
                eng::director().mainLoop(0);
                if (!renderer_->savePng(path)) std::fprintf(stderr, "tour shot not written: %s\n", path.c_str());
                eng::director().setRenderer(nullptr);
            });
    }
    void releaseShot() {
        at_.reset();
        if (auto done = std::exchange(release_, nullptr)) done(true);
    }
    // TOUR_DEBUG=1: the running scene's tree when a group fails, to see what the script missed.
    static void dump(eng::Node* n, int depth) {
        if (!n || depth > 8) return;
        auto* wd = dynamic_cast<fw::ui::Widget*>(n);
        std::fprintf(stderr, "%*s%s v%d o%d e%d\n", depth * 2, "", n->getName().c_str(), n->isVisible(), int(n->getDisplayedOpacity()), wd ? int(wd->isEnabled()) : -1);
        for (const auto& c : n->getChildren()) dump(c.get(), depth + 1);
    }
    bool fail(const std::string& error, std::string* why) {
        *why = error;
        stop();
        return false;
    }

    std::unique_ptr<ScreenWorld> world_;
    std::unique_ptr<DesktopServer> server_;
    std::unique_ptr<eng::SdlRenderer> renderer_;
    std::unique_ptr<host::ScriptPlayer> player_;
    size_t group_ = 0, resume_ = 0, shotInGroup_ = 0, playing_ = kMainRun;
    std::optional<std::pair<size_t, size_t>> at_;  // the shot the script waits on: group, shot
    std::function<void(bool)> release_;
    std::map<size_t, std::string> failed_;  // group: why
};

void tourFrames(benchmark::State& state, size_t group, size_t shot, Target target) {
    std::string why;
    auto& run = TourRun::instance();
    if (!run.reach(group, shot, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    timeFrames(state, run.world(), target == Target::Sdl ? run.renderer() : nullptr);
}

const bool registered = [] {
    const std::pair<Target, const char*> targets[] = {
        {Target::Null, "null"}, {Target::Sdl, "sdl"}, {Target::SdlTriangles, "sdl_triangles"}};
    for (const Screen& s : screens())
        for (auto [t, name] : targets)
            benchmark::RegisterBenchmark((std::string("BM_Screen/") + s.name + "/" + name).c_str(),
                                         [s, t = t](benchmark::State& st) { frames(st, s, t); })
                ->Unit(benchmark::kMillisecond);
    // Two game seconds a screen and target: the tour's next step comes on its own time after a shot.
    const auto& groups = tourGroups();
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t i = 0; i < groups[g].shots.size(); ++i)
            for (auto [t, name] : {targets[0], targets[1]})
                benchmark::RegisterBenchmark(("BM_Tour/" + groups[g].name + "/" + groups[g].shots[i] + "/" + name).c_str(),
                                             [g, i, t = t](benchmark::State& st) { tourFrames(st, g, i, t); })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(120);
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    TourRun::end();
    benchmark::Shutdown();
    return 0;
}
