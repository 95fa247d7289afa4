/*
 * Moves the client between root scenes and the views pushed over them, and handles audio, toasts
 * and the world-name cache. Entering a root scene pops the named views, makes the new scene
 * through the screen registry and hands it to the director. rootScene_ remembers it, and the home
 * shortcuts and the login call test its type before using it. viewName_ lists the named views on
 * the director's stack, so a push or pop must change both. run() sets up the search paths and
 * hooks before it enters the first scene.
 */
#include "app/MyApp.h"

#include <nlohmann/json.hpp>

#include "app/AppHooks.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/LegionScene.h"
#include "app/scenes/MainScene.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "framework/ui/Widget.h"
#include "platform/Audio.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Memory.h"
#include "platform/UserDefault.h"

namespace {

std::unique_ptr<MyApp>& appSlot() {
    static std::unique_ptr<MyApp> a;
    return a;
}

// A stored switch is off when its text reads as the number 0; a missing value is on.
bool switchedOff(const char* key) {
    // The whole text must parse as a number: "0" and "0.0" read as off, while "1", "0x" and "off"
    // read as on.
    const std::string v = plat::UserDefault::instance().getStringForKey(key);
    if (v.empty()) return false;
    char* end = nullptr;
    const double n = std::strtod(v.c_str(), &end);
    return end && *end == '\0' && n == 0;
}

}  // namespace

MyApp& app() {
    auto& a = appSlot();
    // The slot is filled only after the constructor returns, so nothing the constructor runs may
    // call app(): it would start building a second object.
    if (!a) a = std::make_unique<MyApp>();
    return *a;
}
bool hasApp() { return appSlot() != nullptr; }
void resetApp() { appSlot().reset(); }

MyApp::MyApp()
    : keyPadManager_(std::make_unique<backKeyPadEventManager>()), layerManager_(std::make_unique<layerManager>()) {}

MyApp::~MyApp() = default;

void addGameSearchPaths() {
    auto& fu = plat::FileUtils::instance();
    // This is a copy, so the loop can add paths while it walks the old ones. Each root must end in
    // a slash: "data/" gives "data/res/" and "data/res/Json/". The erase below needs at least one
    // path in the list.
    auto roots = fu.searchPaths();
    roots.erase(roots.begin());  // upd/ is searched first anyway
    for (const auto& root : roots) {
        fu.addSearchPath(root + "res/");
        fu.addSearchPath(root + "res/Json/");
    }
}

void MyApp::run() {
    addGameSearchPaths();
    installAppHooks();
    enterLoginScene();
}

void MyApp::releaseCache() {
    ++releaseCacheRuns_;
    // Frames go before textures, because a cached frame may still hold its texture and keep the
    // texture purge from dropping it.
    eng::spriteFrameCache().removeUnusedSpriteFrames();
    eng::textureCache().removeUnusedTextures();
    eng::textureCache().releaseUndrawnPixels();
    plat::releaseFreeMemory();
}

void MyApp::scheduleReleaseCache(eng::Node* target) {
    // The callback captures this object, so the application object must outlive the target's
    // pending action.
    target->runAction(eng::sequence(eng::delayTime(kReleaseCacheDelay), eng::callFunc([this] { releaseCache(); })));
}

eng::Ptr<eng::Scene> MyApp::enterMyScene(std::string_view name, const SceneArgs& args, double fade, eng::Color3B colour) {
    // The views are popped before the scene is made, so an unknown name still closes them and then
    // leaves the root scene running.
    popToRoot();
    auto scene = screens::makeScene(name, args);
    if (!scene) return nullptr;
    scene->setName(std::string(name));
    auto& d = eng::director();
    // Only a running scene can be replaced; the very first scene starts the director instead, and
    // its fade and colour are not used.
    if (d.getRunningScene())
        d.replaceScene(scene, fade, colour);
    else
        d.runWithScene(scene);
    scheduleReleaseCache(scene);
    return scene;
}

void MyApp::enterScene(std::string_view name, const SceneArgs& args, double fade, eng::Color3B colour) {
    // A failed entry keeps the old rootScene_. Calling enterMyScene directly does not update it at
    // all, so code that relies on the root's type must come through here.
    if (auto scene = enterMyScene(name, args, fade, colour)) rootScene_ = scene;
}

void MyApp::enterLoginScene() { enterScene("LoginScene"); }

void MyApp::enterMainScene() {
    // When home is already the root and no named view is open, the scene is kept with its state.
    // With a view open, a new home scene is built.
    if (homeScene() && viewName_.empty()) return;
    enterScene("MainScene", {}, kFadeSeconds);
}

void MyApp::enterForgeScene() { enterScene("ForgeScene", {}, kFadeSeconds); }
void MyApp::enterExploreScene() { enterScene("ExploreScene", {}, kFadeSeconds); }
void MyApp::enterPvpScene() { enterScene("PvpScene", {}, kFadeSeconds); }
void MyApp::enterActivityScene() { enterScene("ActivityScene", {}, kFadeSeconds); }
void MyApp::enterRecruitCardScene() { enterScene("RecruitCardScene"); }
void MyApp::enterCardBookScene() { enterScene("CardBookScene", {}, kFadeSeconds); }
void MyApp::enterGiftScene(int index) { enterScene("GiftScene", {index}); }

void MyApp::enterLegionScene() {
    // A legion scene that is already the root is reused: it gets the call directly, with no views
    // popped and no new scene made.
    if (auto* legion = dynamic_cast<legionScene*>(rootScene_.get())) {
        legion->showLegionScene();
        return;
    }
    enterScene("LegionScene", {}, kFadeSeconds);
}

// Follows the steps of enterMyScene but schedules no cache purge and uses no fade, and sets
// rootScene_ itself.
void MyApp::enterManorScene() {
    popToRoot();
    auto scene = screens::makeScene("ManorScene", {});
    if (!scene) return;
    scene->setName("ManorScene");
    auto& d = eng::director();
    if (d.getRunningScene())
        d.replaceScene(scene);
    else
        d.runWithScene(scene);
    rootScene_ = scene;
}

// Only records the name. The caller must then push the scene or take the name back, as pushView
// does; otherwise popView would pop a scene that this name never stood for.
bool MyApp::addView(const std::string& name) {
    for (const auto& n : viewName_)
        if (n == name) return false;
    viewName_.push_back(name);
    return true;
}

void MyApp::popView() {
    // Without this test, a call with no named view open would pop the root scene.
    if (viewName_.empty()) return;
    viewName_.pop_back();
    eng::director().popScene();
}

void MyApp::popToRoot() {
    for (size_t n = viewName_.size(); n > 0; --n) popView();
}

void MyApp::pushSceneWithTransition(eng::Scene* scene) {
    if (!scene) return;
    eng::director().pushScene(scene, kFadeSeconds, eng::Color3B::black());
    scheduleReleaseCache(scene);
}

bool MyApp::pushView(const std::string& name, const SceneArgs& args, bool fade) {
    // The name is claimed before the view is built, so a request for a view already open stops
    // here without running its factory. If no view can be made, the name is given back below.
    if (!addView(name)) return false;
    auto view = screens::makeView(name, args);
    if (!view) {
        viewName_.pop_back();
        return false;
    }
    view->setName(name);
    // Only the faded push schedules a cache purge; the plain one leaves the caches alone.
    if (fade)
        pushSceneWithTransition(view);
    else
        eng::director().pushScene(view);
    return true;
}

void MyApp::pushLevelSelScene(int chapter, int section, int team, int kind) {
    pushView("LevelSelView", {chapter, section, team, kind}, true);
}
void MyApp::pushAttackView(int section, int stage, const nlohmann::json& spy, int team, int kind) {
    pushView("AttackView", {section, stage, spy, team, kind}, false);
}
void MyApp::pushPvpAttackView(const nlohmann::json& spy) { pushView("PvpAttackView", {spy}, false); }
void MyApp::pushLegionAttackView(const nlohmann::json& spy) { pushView("LegionAttackView", {spy}, false); }
void MyApp::pushArmSelView(std::function<void(int64_t)> callback) {
    // The argument must be stored as exactly this function type: sceneArg matches types exactly,
    // so a bare lambda would read as missing and give the fallback.
    pushView("ArmSelView", {std::function<void(int64_t)>(std::move(callback))}, true);
}
void MyApp::enterView(std::string_view name, bool isTransition, const SceneArgs& rest) {
    if (name.empty()) return;
    pushView(std::string(name), rest, isTransition);
}

MainScene* MyApp::homeScene() { return dynamic_cast<MainScene*>(rootScene_.get()); }

// The home scene is looked up after the entry, since enterMainScene may have replaced it. If the
// entry failed and the root is some other scene, show is not called.
template <class Fn>
void MyApp::home(Fn&& show) {
    enterMainScene();
    if (auto* scene = homeScene()) show(*scene);
}

void MyApp::enterMainLayer() { home([](MainScene& s) { s.showMainLayer(); }); }
void MyApp::enterTeamLayer() { home([](MainScene& s) { s.showTeamLayer(); }); }
void MyApp::enterCureLayer() { home([](MainScene& s) { s.showCureLayer(); }); }
void MyApp::enterTaskLayer() { home([](MainScene& s) { s.showTaskLayer(); }); }
void MyApp::enterStrenLayer() { home([](MainScene& s) { s.showStrenLayer(); }); }
void MyApp::enterMallLayer() { home([](MainScene& s) { s.showMallLayer(); }); }
void MyApp::enterCardScoreLayer() { home([](MainScene& s) { s.showCardScoreLayer(); }); }
void MyApp::enterNorBattleLayer() { home([](MainScene& s) { s.showNorBattleLayer(); }); }
void MyApp::enterNaIncidentLayer() { home([](MainScene& s) { s.showNaIncidentLayer(); }); }
void MyApp::enterSignInLayer() { home([](MainScene& s) { s.showSignInLayer(); }); }
void MyApp::enterNaInvasionLayer() { home([](MainScene& s) { s.showNaInvasionLayer(); }); }
void MyApp::enterWheelSurfLayer() { home([](MainScene& s) { s.showWheelSurfLayer(); }); }
void MyApp::enterExecutionLayer() { home([](MainScene& s) { s.showExecutionLayer(); }); }
void MyApp::enterMonthCardLayer() { home([](MainScene& s) { s.showMonthCardLayer(); }); }
void MyApp::enterSuperMonthCardLayer() { home([](MainScene& s) { s.showSuperMonthCardLayer(); }); }
void MyApp::enterDimensionAltarLayer() { home([](MainScene& s) { s.showDimensionAltarLayer(); }); }
void MyApp::enterDimensionAltarRankLayer() { home([](MainScene& s) { s.showDimensionRankLayerLayer(); }); }
void MyApp::enterFundLayer() { home([](MainScene& s) { s.showFundLayer(); }); }
void MyApp::enterRegActivityLayer(int index) { home([index](MainScene& s) { s.showRegActivityLayer(index); }); }
void MyApp::enterMonthFundLayer() { home([](MainScene& s) { s.showMonthFundLayer(); }); }
void MyApp::enterDoubleElevenLayer() { home([](MainScene& s) { s.showDoubleElevenLayer(); }); }
void MyApp::enterMailLayer() { home([](MainScene& s) { s.showMailLayer(); }); }

void MyApp::sdkLogin() {
    if (sdkLoginHook) sdkLoginHook();
}

bool MyApp::isSdkLogin() { return isSdkLoginHook ? isSdkLoginHook() : false; }

void MyApp::enterGame() {
    // Does nothing once the root is no longer a login scene.
    if (auto* login = dynamic_cast<LoginEntry*>(rootScene_.get())) login->login();
}

void MyApp::logout() {
    // The login scene is entered first, so the session hook runs after the old scene's views have
    // been popped.
    enterLoginScene();
    if (closeSessionHook) closeSessionHook();
}

void MyApp::exit() { eng::director().end(); }

// RGB565 has no alpha channel, so transparency is lost; RGBA4444 below also takes 16 bits a pixel
// but keeps four of them for alpha.
void MyApp::setLowQuality(const std::string& path) { eng::textureCache().setPixelFormat(path, eng::PixelFormat::RGB565); }
void MyApp::setMidQuality(const std::string& path) { eng::textureCache().setPixelFormat(path, eng::PixelFormat::RGBA4444); }

void MyApp::setWidgetScale(eng::Node* widget) { fw::ui::Widget::setWidgetScale(widget); }

void MyApp::playMusic(const std::string& path, bool loop) {
    auto& audio = plat::audio();
    audio.playMusic(path, loop);
    // The track is started even when music is off and then paused, so that resumeMusic() has the
    // current track to continue once the switch is on.
    if (switchedOff("musicvol")) audio.pauseMusic();
}

void MyApp::resumeMusic() {
    if (!switchedOff("musicvol")) plat::audio().resumeMusic();
}

void MyApp::playSound(const std::string& path) {
    auto& audio = plat::audio();
    // With sound off, the next request also silences effects that are still playing.
    if (switchedOff("soundvol")) {
        audio.stopAllEffects();
        return;
    }
    audio.playEffect(path);
}

void MyApp::showToast(const std::string& text, int zOrder) {
    auto* scene = eng::director().getRunningScene();
    if (!scene) return;
    auto toast = MessageBoxLayer::create();
    scene->addChild(toast, zOrder);
    toast->showTextWithTime(text, 0.2);
}

void MyApp::showErrorTips(int64_t code) {
    // The range is checked before the cast, which would otherwise wrap: 4294967297 would become 1
    // and show the text of another error.
    if (code < INT32_MIN || code > INT32_MAX) return;
    const char* text = GAME_ERR(static_cast<int>(code));
    if (!text || !*text) return;
    showToast(text, 100);
}

void MyApp::showMsgTips(const std::string& text) {
    if (text.empty()) return;
    // Messages use z-order 200 and error tips 100, so a message is drawn over an error tip on the
    // same scene.
    showToast(text, 200);
}

void MyApp::saveWorldName(int64_t id, std::string_view name) {
    // The map is created at the first save. Saving an id again overwrites its name, and only the
    // short form is kept: "S1-Alpha" is stored as "Alpha".
    if (!worldList_) worldList_.emplace();
    (*worldList_)[id] = shortWorldName(name);
}

std::string MyApp::getWorldName(int64_t id) const {
    if (!worldList_) return {};
    const auto it = worldList_->find(id);
    return it == worldList_->end() ? std::string() : it->second;
}
