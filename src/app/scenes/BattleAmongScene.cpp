/*
 * Runs the wheel-war screen as a small state machine over one content layer. The layers report
 * back through the two child command methods; a state number becomes a layer name, the name is
 * compared with the one recorded last, and a different one makes a new layer that comes in after
 * the old one has played its exit. The search overlay lies over this and times its own request and
 * hiding with one action sequence. Manager errors reach the scene through a subscription held from
 * entry to exit; they hide the overlay and show a tip.
 */
#include "app/scenes/BattleAmongScene.h"

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/battleAmongManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/battleAmong/BattleAmongMainLayer.h"
#include "app/layer/battleAmong/BattleAmongRankLayer.h"
#include "app/layer/battleAmong/BattleAmongRecordLayer.h"
#include "app/layer/battleAmong/BattleAmongRescueLayer.h"
#include "app/layer/battleAmong/BattleAmongSeekLayer.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Json.h"

namespace {
constexpr float kSearchImageBelow = 150;
// Passed to a blink lasting 1 second that repeats forever, which makes it a rate per second.
constexpr int kBlinksPerSecond = 3;
}  // namespace

// These names are the identity of a layer: isLayerExist compares and records them. An unknown
// state gives null, which callers taking a state from outside must test.
const char* BattleAmongScene::layerName(int state) {
    switch (state) {
        case MAIN: return "MainLayer";
        case SEEK: return "SeekLayer";
        case RANK: return "RankLayer";
        case RECORD: return "RecordLayer";
        case RESCUE: return "RescueLayer";
        default: return nullptr;
    }
}

BattleAmongScene::BattleAmongScene() {
    setName("BattleAmongScene");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto bg = fw::ui::ImageView::create(kBackground);
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, 0);
    // When the layout does not load, uiWidget stays null and the rest of the scene is still built.
    if (auto root = app().loadCCSJsonFile(kLayout)) {
        app().setWidgetScale(root.get());
        uiWidget = root.get();
        addChild(root, 1);
    }
    auto bar = MainMenuLayer::create();
    uiToolBar = bar.get();
    addChild(bar, kToolBarZ);
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, kToastZ);
    auto confirm = ConfirmBoxLayer::create();
    confirmBox = confirm.get();
    addChild(confirm, kConfirmZ);
    // The box has to start hidden: showConfirmBox ignores requests while it is shown, and the back
    // key would close it instead of asking.
    confirm->hideConfirmBoxLayer();
    setKeyHandler([this](eng::Key k) {
        if (k == eng::Key::Back) onBackKey();
    });
}

BattleAmongScene::~BattleAmongScene() = default;

// Null while there is no player, so callers test the result at each use and do not keep it.
battleAmongManager* BattleAmongScene::manager() const {
    const auto& p = currentMainPlayer();
    return p ? p->getBattleAmongManager() : nullptr;
}

void BattleAmongScene::onEnter() {
    eng::Scene::onEnter();
    // On a later entry the recorded name decides: if it is still the main layer's, that layer
    // stays; if it is another's, a fresh main layer replaces it.
    if (!isLayerExist(layerName(MAIN))) enterLayer(BattleAmongMainLayer::create(this));
    if (auto* m = manager())
        errorSub_ = m->addEventListener(battleAmongManager::EVENT::UPDATE_ERROR,
                                        [this](const fw::EventRecord& e) { updateErrorTips(e); });
}

void BattleAmongScene::onExit() {
    errorSub_.reset();  // the layers drop theirs as they exit
    eng::armatureDataManager().removeArmatureFileInfo(kSearchAnimation);
    eng::Scene::onExit();
}

// Not a pure query: a name that differs is recorded as current before false is returned. A caller
// that gets false must go on to enter that layer, or the next request for it will be taken as
// already met.
bool BattleAmongScene::isLayerExist(const std::string& name) {
    if (name == curlayerName) return true;
    curlayerName = name;
    return false;
}

void BattleAmongScene::enterLayer(eng::Ptr<BattleAmongBaseLayer> layer) {
    if (!layer) return;
    // The closure holds a counted pointer to the new layer, which keeps it alive until the old
    // layer's exit has finished and addChild takes it.
    auto show = [this, layer] {
        addChild(layer, kLayerZ);
        curLayer = layer.get();
        layer->showLayerWithAction();
    };
    if (!curLayer) {
        show();
        return;
    }
    BattleAmongBaseLayer* old = curLayer;
    // curLayer is null from here until show() runs, so code that reads it must allow for null
    // during a swap.
    curLayer = nullptr;
    old->hideLayerWithAction([old, show] {
        old->removeFromParent();
        show();
    });
}

void BattleAmongScene::onChildCommand(int state) {
    const char* name = layerName(state);
    // The null test has to come first, as a std::string cannot be made from a null pointer. It
    // also leaves curlayerName untouched for an unknown state.
    if (!name || isLayerExist(name)) return;
    switch (state) {
        case MAIN: enterLayer(BattleAmongMainLayer::create(this)); break;
        case SEEK: enterLayer(BattleAmongSeekLayer::create(this)); break;
        case RANK: enterLayer(BattleAmongRankLayer::create(this)); break;
        case RECORD: enterLayer(BattleAmongRecordLayer::create(this)); break;
        case RESCUE: enterLayer(BattleAmongRescueLayer::create(this)); break;
        default: break;
    }
}

void BattleAmongScene::onChildMainCommand(int code, double delay) {
    if (code == 1) {
        showSearchingLayerWithDelay(
            [this] {
                // Runs after the overlay's lead time, so the manager and the enemy's uin and world
                // are read then and not when the command came in.
                if (auto* m = manager()) m->sendEnemySearchReq(m->getEnemyInfo().uin, m->getEnemyInfo().worldid);
            },
            delay);
    } else if (code == 2) {
        hideSearchLayer();
        // If the seek layer is already the recorded one, code 2 does no more than hide the
        // overlay.
        if (!isLayerExist(layerName(SEEK))) enterLayer(BattleAmongSeekLayer::create(this));
    }
}

void BattleAmongScene::showMessageBox(const std::string& text) {
    if (msgBox) msgBox->showText(text);
}

void BattleAmongScene::showConfirmBox(const std::string& text, std::function<void()> onConfirm) {
    // A request made while the box is open is dropped together with its callback; the question on
    // screen keeps its own.
    if (!confirmBox || confirmBox->isShown()) return;
    confirmBox->showConfirmMessageBox(text, std::move(onConfirm));
}

void BattleAmongScene::hideSearchLayer() {
    // Changes visibility alone; the sequence started on the overlay is not stopped here.
    if (searchLayer) searchLayer->setVisible(false);
}

void BattleAmongScene::updateErrorTips(const fw::EventRecord& event) {
    hideSearchLayer();
    playerdeps::showErrorTips(plat::jsonInt(plat::jsonObject(event, "data"), "succ"));
}

void BattleAmongScene::showSearchingLayerWithDelay(std::function<void()> action, double delay) {
    // The overlay is built on first use, then kept as a child and reused by later searches.
    if (!searchLayer) {
        const auto win = eng::director().getWinSize();
        auto layer = eng::LayerColor::create({0, 0, 0, 150});
        layer->setName("SearchLayer");
        layer->setContentSize(win);
        layer->setTouchEnabled(true);
        layer->setSwallowTouches(true);
        // Accepting each touch, with swallowing on, keeps taps from reaching the layers below
        // while a search is shown.
        layer->setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
        eng::armatureDataManager().addArmatureFileInfo(kSearchAnimation);
        auto earth = Common::createGameArmature("diqiu", win.width / 2, win.height / 2, 1);
        if (auto* arm = dynamic_cast<eng::Armature*>(earth.get())) {
            const auto moves = arm->getAnimation().getMovementNames();
            // Plays whichever movement the file lists first; the test is needed because front() on
            // an empty list is undefined.
            if (!moves.empty()) arm->getAnimation().play(moves.front(), 1);
        }
        layer->addChild(earth);
        auto text = fw::ui::ImageView::create(kSearchImage);
        text->setName("SearchText");
        text->setPosition(win.width / 2, win.height / 2 - kSearchImageBelow);
        text->runAction(eng::repeatForever(eng::blink(1, kBlinksPerSecond)));
        layer->addChild(text);
        layer->setVisible(false);
        searchLayer = layer.get();
        addChild(layer, kSearchZ);
    }
    eng::Node* overlay = searchLayer;
    // Drops what is left of an earlier search, whose pending hide would otherwise cut this one
    // short and whose pending action would still run.
    overlay->stopAllActions();
    // With a delay of 2 the overlay shows at 0 s, the action runs at 1 s and the overlay hides at
    // 3 s. A delay of 0 or less counts as 1.
    overlay->runAction(eng::sequence(eng::show(), eng::delayTime(kSearchLead), eng::callFunc(std::move(action)),
                                     eng::delayTime(delay > 0 ? delay : 1), eng::hide()));
}

// The first press asks whether to leave; a press while any confirm box is open closes that box
// instead.
void BattleAmongScene::onBackKey() {
    if (!confirmBox) return;
    if (confirmBox->isShown()) {
        confirmBox->hideConfirmBoxLayer();
        return;
    }
    confirmBox->showConfirmMessageBox(MESSAGE_TIPS("EXIT_GAME_TIPS"), [] { app().exit(); });
}

void installWheelWarSubsystem() {
    screens::registerScene("BattleAmongScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return eng::make<BattleAmongScene>(); });
}
