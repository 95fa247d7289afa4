/*
 * Runs the home screen, which shows one content layer at a time beneath a tool bar, message boxes
 * and tutorial layers. The show methods record the wanted layer's key, create the layer and hand
 * it to addLayer, which holds it in held_ until the layer on screen has finished its leave action;
 * swapIn then puts it in place. Most members are plain pointers to children that the scene's child
 * list keeps alive, so removing such a child goes together with clearing its pointer. The tool bar
 * is taken down on exit and rebuilt on the next entry.
 */
#include "app/scenes/MainScene.h"

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/ContentLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/RenameLayer.h"
#include "app/layer/storyLayer.h"
#include "app/views/MainLayer.h"
#include "app/views/MainMenuLayer.h"
#include "app/views/TeamLayer.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "message.h"
#include "platform/Clock.h"
#include "sdk/SdkManager.h"

namespace {

// The constructor loads these textures and the destructor removes them from the cache, so both
// must walk the same list.
constexpr const char* kLowQualityPictures[] = {MainScene::kBackground, "Json/MainFrame/bg_entrance.png",
                                               "bg/heiye/3.png"};

// The tutorial's full-screen mask: claims every touch that begins anywhere.
eng::Ptr<eng::Layer> makeGuideMask() {
    auto mask = eng::Layer::create();
    mask->setName("GuideMask");
    mask->setContentSize(eng::director().getWinSize());
    mask->setTouchEnabled(true);
    mask->setSwallowTouches(true);
    mask->setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
    return mask;
}

}  // namespace

MainScene::MainScene() {
    setName("MainScene");
    const auto win = eng::director().getWinSize();
    setContentSize(win);

    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, kBoxZ);
    auto confirm = ConfirmBoxLayer::create();
    confirmBox = confirm.get();
    addChild(confirm, kBoxZ);
    // Starts hidden, since showConfirmBox ignores requests while the box is shown.
    confirm->hideConfirmBoxLayer();

    createUiToolBar();
    setKeyHandler([this](eng::Key k) {
        if (k == eng::Key::Back) onBackKey();
    });

    // Outside guided episodes guideMask stays null, and the code that removes the mask relies on
    // that.
    if (guideManager::isGuidedEpisode(guideEpisode())) {
        auto mask = makeGuideMask();
        guideMask = mask.get();
        addChild(mask, kGuideMaskZ);
    }

    for (const char* path : kLowQualityPictures) {
        app().setLowQuality(path);
        eng::textureCache().addImage(path);
    }
    auto bg = eng::Sprite::create(kBackground);
    bg->setName("MainBg");
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, 0);
}

MainScene::~MainScene() {
    if (held_) held_->cleanup();  // a layer never shown: its own actions would keep it
    for (const char* path : kLowQualityPictures) eng::textureCache().removeTexture(path);
}

// Not a plain query: an unknown key is recorded as the current one. Call it only when the layer is
// about to be added, because the next call with the same key answers true.
bool MainScene::isLayerExist(const std::string& key) {
    if (key == curlayerName_) return true;
    curlayerName_ = key;
    return false;
}

void MainScene::addLayer(eng::Ptr<ContentLayer> layer) {
    // Without a new layer the one on screen stays.
    if (!layer) return;
    if (held_) held_->cleanup();  // replaced before it was shown: its own actions would keep it
    // If A is on screen and B is requested, B waits here while A leaves. A request for C in that
    // time replaces B, and the end of A's leave action brings in C.
    held_ = std::move(layer);
    if (leaving_) return;  // the running leave adds the newest layer held aside
    if (!outLayer_) {
        swapIn();
        return;
    }
    // Set before the leave action starts, because the callback ignores a finish that comes while
    // leaving_ is false, even one reported at once.
    leaving_ = true;
    // Holds a reference of its own, so the layer survives this call even if the callback removes
    // it from the scene.
    eng::Ptr<ContentLayer> leaving(outLayer_);
    leaving->onLeaveAction(eng::weakly(this, [this, leavingLayer = leaving.get()] {
        // One swap per leave, and only for the layer that was asked to leave.
        if (!leaving_ || outLayer_ != leavingLayer) return;
        swapIn();
    }));
}

void MainScene::swapIn() {
    leaving_ = false;
    if (outLayer_) {
        outLayer_->removeFromParent();
        // The removal may have released the last reference, so the pointer must not outlast it.
        outLayer_ = nullptr;
    }
    // Ownership moves out of held_, which from here on again means a layer that was never shown.
    // The destructor and addLayer call cleanup() on what it holds.
    auto layer = std::move(held_);
    if (!layer) return;
    addChild(layer, layer->getZOrder());
    outLayer_ = layer.get();
}

// The key serves the repeat check and layerName picks the factory in the screen registry. A
// request for the current key does nothing.
void MainScene::show(const std::string& key, std::string_view layerName, const SceneArgs& args) {
    if (isLayerExist(key)) return;
    addLayer(screens::makeLayer(layerName, args));
}

void MainScene::showMainLayer() {
    if (isLayerExist("MainLayer")) {
        // The main layer is already current, so only the tutorial part may be lacking; an existing
        // story layer isn't doubled.
        if (!storyLayer) addGuideLayer();
        return;
    }
    addLayer(MainLayer::create());
    addGuideLayer();
}

void MainScene::showTeamLayer() {
    if (!isLayerExist("TeamLayer")) addLayer(teamLayer::create());
}
void MainScene::showCureLayer() { show("CureLayer", "CureLayer"); }
void MainScene::showStrenLayer() { show("StrenLayer", "StrenLayer"); }
void MainScene::showTaskLayer() { show("TaskLayer", "TaskLayer"); }
void MainScene::showMallLayer() { show("MallLayer", "MallLayer"); }
void MainScene::showCardScoreLayer() { show("CardScoreLayer", "CardScoreLayer"); }
// The key leaves out the section, so asking for another section while this layer is current keeps
// the one shown. The other methods that pass an argument work the same way.
void MainScene::showNorBattleLayer(int sectionId) { show("NormalBattleLayer", "NormalBattleLayer", {sectionId}); }
void MainScene::showEliteBattleLayer(int sectionId) { show("EliteBattleLayer", "EliteBattleLayer", {sectionId}); }
void MainScene::showNaIncidentLayer(int sectionId) { show("NaIncidentLayer", "NaIncidentLayer", {sectionId}); }
void MainScene::showSignInLayer() { show("SignInLayer", "SignInLayer"); }
void MainScene::showNaInvasionLayer() { show("NaInvasionLayer", "NaInvasionLayer"); }
void MainScene::showWheelSurfLayer() { show("WheelSurfLayer", "WheelSurfLayer"); }
void MainScene::showExecutionLayer() { show("ExecutionLayer", "ExecutionLayer"); }
void MainScene::showMonthCardLayer() { show("MonthCardLayer", "MonthCardLayer"); }
void MainScene::showSuperMonthCardLayer() { show("SuperMonthCardLayer", "SuperMonthCardLayer"); }
void MainScene::showDimensionAltarLayer() { show("DimensionAltar", "DimensionAltar"); }
void MainScene::showDimensionRankLayerLayer() { show("DimensionRankLayer", "DimensionRankLayer"); }
void MainScene::showRegActivityLayer(int kind) { show("RegActivityLayer", "RegActivityLayer", {kind}); }
void MainScene::showFundLayer() { show("FundLayer", "FundLayer"); }
void MainScene::showMonthFundLayer() { show("MonthFundLayer", "MonthFundLayer"); }
void MainScene::showDoubleElevenLayer() { show("DoubleElevenLayer", "DoubleElevenLayer"); }
void MainScene::showMailLayer() { show("MailLayer", "MailLayer"); }

void MainScene::addGuideLayer() {
    auto* guide = currentGuideManager();
    if (!guide || !guideManager::isGuidedEpisode(guide->episode)) return;
    guide->guideAntidote();
    auto story = storyLayer::create();
    // The member has the same name as the class. The line above still finds the class, because a
    // name before :: is looked up among types and namespaces only.
    storyLayer = story.get();
    addChild(story, kStoryZ);
}

void MainScene::showMessageBox(const std::string& text) { msgBox->showText(text); }

void MainScene::showConfirmBox(const std::string& text, std::function<void()> confirm) {
    // A request made while the box is open is dropped together with its callback; the first
    // question stays.
    if (confirmBox->isShown()) return;
    confirmBox->showConfirmMessageBox(text, std::move(confirm));
}

void MainScene::createUiToolBar() {
    // Called by the constructor and on each entry, so an existing bar is kept.
    if (uiToolBar) return;
    auto bar = MainMenuLayer::create();
    uiToolBar = bar.get();
    addChild(bar, kToolBarZ);
    toolBarChange_ = bar->addEventListener(MainMenuLayer::LAYER_CHANGE, [this](const fw::EventRecord&) {
        // A change of layer through the tool bar closes the popup carrying this tag, if there is
        // one.
        if (auto* popup = getChildByTag(ContentLayer::SEL_LAYER_TAG)) popup->removeFromParent();
    });
}

void MainScene::onBackKey() {
    // Screens that close on the back key come first; only with none left does it ask to leave.
    auto& closers = app().getBackKeyPadManager();
    if (closers.depth() > 0) {
        closers.dispatchExitEvent();
        return;
    }
    const int64_t now = plat::clock().unixTime();
    // Measured both ways, so a clock set far back doesn't block the key. After a press at 100, one
    // at 102 is ignored and one at 103 counts; if the clock then reads 50, the difference of 50
    // lets the press through. backPressed_ lets the very first press pass whatever clickTime
    // holds.
    if (backPressed_ && now - clickTime <= 2 && clickTime - now <= 2) return;
    backPressed_ = true;
    clickTime = now;
    if (auto player = currentMainPlayer()) player->submitUserData(5);
    const auto& exitGame = sdk::sdkManager().exitGame;
    // The SDK's exit hook is optional. When it returns true it has taken over, and the scene's own
    // question isn't shown.
    if (exitGame && exitGame()) return;
    showConfirmBox(MESSAGE_TIPS("EXIT_GAME_TIPS"), [] { app().exit(); });
}

void MainScene::onEnterTransitionDidFinish() {
    eng::Scene::onEnterTransitionDidFinish();
    // Does nothing on the first entry, where the constructor's bar still stands. After an onExit
    // it builds a new one.
    createUiToolBar();
    app().playMusic(SOUNDS_FX::BACKGROUP, true);
    auto player = currentMainPlayer();
    // One rename dialog at a time: a dialog still shown from an earlier entry is kept.
    if (player && player->canRename() && !getChildByName(RenameLayer::kName)) addChild(RenameLayer::create(), kRenameZ);
}

void MainScene::onExit() {
    if (uiToolBar) {
        // Dropped before the bar it listens to is removed; createUiToolBar subscribes afresh to
        // the next bar.
        toolBarChange_.reset();
        uiToolBar->removeFromParent();
        uiToolBar = nullptr;
    }
    const int episode = guideEpisode();
    // In other episodes the mask stays attached, so it still covers the scene if it is entered
    // again.
    if ((episode == 20 || episode == 23) && guideMask) removeGuideMask();
    eng::Scene::onExit();
}

void MainScene::removeGuideMask() {
    if (!guideMask) return;
    guideMask->removeFromParent();
    // Cleared so that a second call, or onExit after an earlier removal, finds nothing left to
    // remove.
    guideMask = nullptr;
}

void installHomeSubsystem() {
    // The factory takes no notice of its arguments. This must run before the scene is requested by
    // name.
    screens::registerScene("MainScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return eng::make<MainScene>(); });
}
