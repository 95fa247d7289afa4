/*
 * Builds plain screens and registers them under the names that navigation asks for. Scenes and
 * views show a title label and differ in what the back key does, while content layers follow a
 * Spec that sets their stacking, frame state, way out and back-key closer. Registration wraps the
 * constructors in factories. Those for views and content layers unpack SceneArgs by position, so
 * the indexes must match the order in which callers pass their arguments.
 */
#include "support/ScreenDoubles.h"

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layerManager.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "message.h"

SceneDouble::SceneDouble(std::string title) : title_(std::move(title)) {
    setName(title_);
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto label = eng::Label::create(title_, TTF_FILE::FZY4, 30);
    label->setName("title");
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(win.width / 2, win.height - 80);
    addChild(label);
    if (title_ == "LoginScene") return;  // the first scene: nothing to go back to
    setKeyHandler([](eng::Key k) {
        if (k == eng::Key::Back) app().enterMainScene();
    });
}

ViewDouble::ViewDouble(std::string title) : SceneDouble(std::move(title)) {
    // The base constructor has already set its go-home handler; a view's back key pops the view
    // instead.
    setKeyHandler([this](eng::Key k) {
        if (k == eng::Key::Back) leave();
    });
}

void ViewDouble::leave() { app().popView(); }

LoginSceneDouble::LoginSceneDouble() : SceneDouble("LoginScene") {
    auto confirm = ConfirmBoxLayer::create();
    // The member is a raw pointer and the child list keeps the box alive, so it is valid while the
    // box stays a child of this scene. The same holds for msgBox.
    confirmBox = confirm.get();
    addChild(confirm, 100);
    confirm->hideConfirmBoxLayer();
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, 200);
}

void LoginSceneDouble::onEnter() {
    SceneDouble::onEnter();
    // Below the confirm box, so that both can be seen.
    msgBox->showText(MESSAGE_TIPS("LOAD_GAME_DESC"), getContentSize().width / 2, 200);
    confirmBox->showConfirmMessageBox(MESSAGE_TIPS("EXIT_GAME_TIPS"), [] {});
}

AttackViewDouble::AttackViewDouble(int section_, int stage_, nlohmann::json spy_, int team_, int kind_)
    : ViewDouble("AttackView"), section(section_), stage(stage_), spy(std::move(spy_)), team(team_), kind(kind_) {}

ArmSelViewDouble::ArmSelViewDouble(Callback callback) : ViewDouble("ArmSelView"), callback_(std::move(callback)) {}

void ArmSelViewDouble::choose(int64_t armWid) {
    // The callback runs before popView is called. An empty callback is skipped and the view leaves
    // all the same.
    if (callback_) callback_(armWid);
    leave();
}

ContentLayerDouble::ContentLayerDouble(std::string title, Spec spec, int argument)
    : title_(std::move(title)), spec_(spec), argument_(argument) {
    setName(title_);
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    // An argument of 0 is left out of the label: CureLayer with 0 reads "CureLayer", with 3
    // "CureLayer 3". The node's name stays the bare title in both cases.
    auto label = eng::Label::create(argument_ ? title_ + " " + std::to_string(argument_) : title_, TTF_FILE::FZY4, 30);
    label->setName("title");
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(win.width / 2, win.height / 2);
    addChild(label);
}

void ContentLayerDouble::onLeaveAction(std::function<void()> action) {
    auto done = once(std::move(action));
    // AtOnce calls done before this method returns; the other two put it at the end of a sequence.
    // The action therefore runs 0.3 s later for AniOut and 0.3 s plus moveOutWait later for
    // MoveOut, which is 0.9 s for a wait of 0.6.
    switch (spec_.wayOut) {
        case WayOut::AtOnce: done(); break;
        case WayOut::AniOut: runAction(eng::sequence(eng::fadeOut(kAniOutSeconds), eng::callFunc(done))); break;
        case WayOut::MoveOut:
            runAction(eng::sequence(eng::moveBy(kAniOutSeconds, {-getContentSize().width, 0}),
                                    eng::delayTime(spec_.moveOutWait), eng::callFunc(done)));
            break;
    }
}

void ContentLayerDouble::onEnter() {
    ContentLayer::onEnter();
    if (spec_.backKeyCloser) {
        // The manager hands the listener's id back through the out parameter. It is kept for
        // onExit, where 0 means that nothing was registered.
        uint64_t id = 0;
        app().getBackKeyPadManager().addListener([] { app().enterMainLayer(); }, &id);
        closerId_ = id;
    }
}

void ContentLayerDouble::onExit() {
    // Without this the closer would stay registered after the layer has left and still answer the
    // back key. Clearing the id keeps a second onExit from removing it again.
    if (closerId_) app().getBackKeyPadManager().removeListener(closerId_);
    closerId_ = 0;
    ContentLayer::onExit();
}

namespace {

template <class T, class... A>
SceneFactory plain(A... a) {
    // Captures the arguments by value, so the factory can run long after this call and builds a
    // new scene from the same arguments each time.
    return [=](const SceneArgs&) -> eng::Ptr<eng::Scene> { return eng::make<T>(a...); };
}

}  // namespace

void registerScreenDoubles() {
    installHomeSubsystem();
    screens::registerScene("LoginScene", plain<LoginSceneDouble>());
    for (const char* name : {"ActivityScene", "RecruitCardScene", "CardBookScene"})
        screens::registerScene(name, plain<SceneDouble>(std::string(name)));
    using J = nlohmann::json;
    screens::registerView("AttackView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        // The positions follow the constructor: section, stage, spy, team, kind.
        return eng::make<AttackViewDouble>(sceneArg<int>(a, 0), sceneArg<int>(a, 1), sceneArg<J>(a, 2),
                                           sceneArg<int>(a, 3), sceneArg<int>(a, 4));
    });
    screens::registerView("ArmSelView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        return eng::make<ArmSelViewDouble>(sceneArg<ArmSelViewDouble::Callback>(a, 0));
    });
    using S = layerManager::STATE;
    using W = ContentLayerDouble::WayOut;
    struct Entry {
        const char* name;
        ContentLayerDouble::Spec spec;
    };
    // Each row gives z-order, way out and frame state, then the wait after the move-out and the
    // back-key closer, which stay 0 and false where left out.
    static const Entry entries[] = {
        {"CureLayer", {20, W::AniOut, S::CURE}},
        {"StrenLayer", {10, W::AniOut, S::STREN}},
        {"CardScoreLayer", {20, W::AniOut, S::CLEAR}},
        {"NormalBattleLayer", {20, W::MoveOut, S::CLEAR, 0.6, true}},
        {"EliteBattleLayer", {20, W::MoveOut, S::CLEAR, 0.6, true}},
        {"NaIncidentLayer", {20, W::MoveOut, S::CLEAR, 0.8, true}},
        {"NaInvasionLayer", {20, W::AniOut, S::NAINVASION}},
        {"ExecutionLayer", {20, W::AtOnce, S::CLEAR}},
    };
    for (const auto& e : entries) {
        // Copied for capture by value, since the factory runs after this loop has ended.
        const std::string name = e.name;
        const auto spec = e.spec;
        screens::registerLayer(name, [name, spec](const SceneArgs& a) -> eng::Ptr<ContentLayer> {
            return eng::make<ContentLayerDouble>(name, spec, sceneArg<int>(a, 0));
        });
    }
}
