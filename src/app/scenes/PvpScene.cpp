/*
 * Builds the arena scene and drives its sub-screens through one path: a show method calls ensure
 * to make or reuse the layer, then switchTo animates it in and the others out. Timing is kept in
 * actions on the layers themselves, so stopping a layer's actions cancels whatever was still
 * pending for it. The scene owns its layers as children, and the member pointers only refer to
 * them. The search overlay is also made on first use, but it is dropped on leaving, together with
 * its animation data.
 */
#include "app/scenes/PvpScene.h"

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/pvp/GloryStoreLayer.h"
#include "app/layer/pvp/PvpMainLayer.h"
#include "app/layer/pvp/PvpRankLayer.h"
#include "app/layer/pvp/PvpSeekLayer.h"
#include "app/layerManager.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"

// Whoever adds this layer must also remove the kSearchAnimation file info, as PvpScene::onExit
// does.
eng::Ptr<eng::Node> makePvpSearchLayer() {
    const auto win = eng::director().getWinSize();
    auto layer = eng::LayerColor::create({0, 0, 0, 150});
    layer->setContentSize(win);
    layer->setName("SearchLayer");
    // Keeps taps from the screen below while the search runs.
    layer->setTouchEnabled(true);
    layer->setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
    // Has to come before the armature is created, because "diqiu" is looked up in the data this
    // loads.
    eng::armatureDataManager().addArmatureFileInfo(PvpScene::kSearchAnimation);
    auto globe = eng::Armature::create("diqiu");
    globe->setPosition(win.width / 2, win.height / 2);
    // Plays the first movement listed; the empty check keeps front() from being called on an empty
    // list.
    globe->getAnimation().play(globe->getAnimation().getMovementNames().empty() ? std::string()
                                                                                : globe->getAnimation().getMovementNames().front(),
                               1);
    layer->addChild(globe);
    auto text = fw::ui::ImageView::create(PvpScene::kSearchImage);
    text->setName("SearchText");
    text->setPosition(win.width / 2, win.height / 2 - 150);
    text->runAction(eng::repeatForever(eng::blink(1.0, 3)));
    layer->addChild(text);
    layer->setVisible(false);
    return layer;
}

PvpScene::PvpScene() {
    setName("PvpScene");
    const auto win = eng::director().getWinSize();
    auto msg = MessageBoxLayer::create();
    msgBox_ = msg.get();
    addChild(msg, kToastZ);
    auto box = ConfirmBoxLayer::create();
    box->setVisible(false);
    confirmBox_ = box.get();
    addChild(box, kConfirmZ);
    auto bg = fw::ui::ImageView::create(kBackground);
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, -1);
    auto bar = MainMenuLayer::create();
    toolBar_ = bar.get();
    addChild(bar, kToolBarZ);
    // Comes last because it builds a sub-screen that receives this scene, whose toast, confirm box
    // and toolbar pointers are set by now.
    showMainLayer();
}

PvpScene::~PvpScene() = default;

void PvpScene::onEnter() {
    eng::Scene::onEnter();
    app().getLayerManager().setState(layerManager::STATE::CLEAR);
}

// Removing the overlay also drops a search still counting down. Clearing search_ lets a later
// search build a new overlay, which loads the animation data again.
void PvpScene::onExit() {
    // Each sub-screen drops only its own listeners as it leaves with the scene.
    if (search_) {
        search_->removeFromParent();
        search_ = nullptr;
        eng::armatureDataManager().removeArmatureFileInfo(kSearchAnimation);
    }
    eng::Scene::onExit();
}

// The slot is taken by reference so that the new layer is remembered; addChild keeps it alive
// after the local pointer goes.
template <class T>
T* PvpScene::ensure(T*& slot) {
    if (!slot) {
        auto layer = eng::make<T>(this);
        slot = layer.get();
        addChild(layer, kContentZ);
    }
    return slot;
}

void PvpScene::switchTo(pvpSubLayer* target) {
    current_ = target;
    // If the target was just being moved out, its pending hide must go, or it would vanish after
    // being shown.
    target->stopAllActions();
    for (pvpSubLayer* other : {static_cast<pvpSubLayer*>(main_), static_cast<pvpSubLayer*>(seek_),
                               static_cast<pvpSubLayer*>(rank_), static_cast<pvpSubLayer*>(store_)}) {
        if (!other || other == target) continue;
        // Cancels a show still waiting from an earlier switch, which is how the later switch wins.
        other->stopAllActions();
        other->runAction(eng::sequence(other->getUiMoveOutAniCallFunc(), eng::delayTime(kSwitchSeconds), eng::hide()));
    }
    target->setVisible(false);
    // The content is refreshed only after the wait, so a switch cancelled within 0.5 s never calls
    // updateAndShow.
    target->runAction(eng::sequence(eng::delayTime(kSwitchSeconds), eng::callFunc([target] { target->updateAndShow(); }),
                                    target->getUiMoveInAniCallFunc()));
}

void PvpScene::showMainLayer() { switchTo(ensure(main_)); }
void PvpScene::showSeekEnemyLayer() { switchTo(ensure(seek_)); }
void PvpScene::showRankLayer() { switchTo(ensure(rank_)); }
void PvpScene::showGloryStoreLayer() { switchTo(ensure(store_)); }

void PvpScene::showMessageBox(const std::string& text) { msgBox_->showText(text); }

void PvpScene::showConfirmBox(const std::string& text, std::function<void()> onConfirm) {
    if (confirmBox_->isShown()) return;
    confirmBox_->showConfirmMessageBox(text, std::move(onConfirm));
}

void PvpScene::showSearchingLayerWithDelay(std::function<void()> action) {
    if (!search_) {
        auto layer = makePvpSearchLayer();
        search_ = layer.get();
        addChild(layer, kSearchZ);
    }
    // A new search restarts the second and discards the previous action unrun. The new action runs
    // while the overlay is still visible.
    search_->stopAllActions();
    search_->runAction(eng::sequence(eng::show(), eng::delayTime(kSearchSeconds), eng::callFunc(std::move(action)), eng::hide()));
}

void installArenaSubsystem() {
    screens::registerScene("PvpScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return PvpScene::create(); });
}
