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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LoginWorld.h"
#include "TourRun.h"
#include "app/MyApp.h"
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
#include "platform/Http.h"
#include "platform/Json.h"

namespace {

// The login scene's world, as the end-to-end tests set it up.
struct ScreenWorld : e2e::TourWorld {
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
void timeFrames(benchmark::State& state, e2e::LoginWorld& world, eng::SdlRenderer* r) {
    eng::director().setRenderer(r);
    eng::director().mainLoop(1.0 / 60);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) {
        plat::pollHttp();
        world.step(1.0 / 60);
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
        timeFrames(state, world->world, r.get());
    }
    eng::setFontService(nullptr);
}

// The screen tour (tools/tour/game/*.tour, e2e::TourRun): every shot of it is a screen here. One
// run for the program, ended before the program's statics go (the world's scenes use them).
std::unique_ptr<e2e::TourRun>& tourRun() {
    static std::unique_ptr<e2e::TourRun> run;
    if (!run) {
        run = std::make_unique<e2e::TourRun>();
        // TOUR_TEXT_FLOOR=1: every shown text of the shot below the readable floor.
        if (std::getenv("TOUR_TEXT_FLOOR"))
            run->onShot = [](const std::string& path) {
                if (auto* scene = eng::director().getRunningScene())
                    for (const auto& t : fw::ui::textsBelowFloor(*scene))
                        std::fprintf(stderr, "small text %s: %s '%s' %.1f\n", path.c_str(), t.path.c_str(), t.text.c_str(), t.height);
            };
    }
    return run;
}

void tourFrames(benchmark::State& state, size_t group, size_t shot, Target target) {
    std::string why;
    auto& run = *tourRun();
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
    const auto& groups = e2e::tourGroups();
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
    tourRun().reset();
    benchmark::Shutdown();
    return 0;
}
