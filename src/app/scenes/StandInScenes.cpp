/*
 * Supplies simple titled screens for scene names and registers them through callbacks handed in by
 * the caller. StandInScene turns its name into a title and a way home, and StandInLoginScene adds
 * the two message boxes on top. Registration wraps each scene type in a factory, so nothing is
 * built until a scene is requested.
 */
#include "app/scenes/StandInScenes.h"

#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/scenes/MainScene.h"
#include "app/views/StandInViews.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "framework/ui/Button.h"
#include "message.h"

namespace {

// What the home's entries call these screens.
std::string shownTitle(const std::string& name) {
    static const std::pair<const char*, const char*> titles[] = {
        {"ForgeScene", "锻造"},   {"ExploreScene", "探索"},     {"PvpScene", "竞技场"},
        {"ManorScene", "庄园"},   {"BattleAmongScene", "车轮战"}, {"GiftScene", "礼包"},   {"LegionScene", "军团"},
        {"RecruitCardScene", "招募"}, {"CardBookScene", "图鉴"},  {"LoginScene", "登录"},
    };
    for (const auto& [scene, title] : titles)
        if (name == scene) return title;
    return name;
}

}  // namespace

StandInScene::StandInScene(std::string title) : title_(std::move(title)) {
    // The node keeps the scene name, such as "ForgeScene", while only the label gets the Chinese
    // title.
    setName(title_);
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto label = eng::Label::create(shownTitle(title_), TTF_FILE::FZY4, 30);
    label->setName("title");
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(win.width / 2, win.height - 80);
    addChild(label);
    if (title_ == "LoginScene") return;  // the first scene: nothing to go back to
    // Until the feature lands, its entry must not end the run: a button and the back key go home.
    auto back = fw::ui::Button::create("Json/CardDetail/btn_small.png");
    back->setName("BackBtn");
    back->setScale9Enabled(true);
    back->setContentSize({120, 50});
    back->setTitleText("返回");
    back->setTitleFontName(TTF_FILE::FZDH);
    back->setPosition(80, win.height - 80);
    back->addClickEventListener([](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        app().enterMainScene();
    });
    addChild(back);
    setKeyHandler([](eng::Key k) {
        if (k == eng::Key::Back) app().enterMainScene();
    });
}


// The boxes are only built here, with the confirm box hidden; onEnter fills and shows them. The
// toast's order of 200 puts it above the confirm box's 100.
StandInLoginScene::StandInLoginScene() : StandInScene("LoginScene") {
    auto confirm = ConfirmBoxLayer::create();
    confirmBox = confirm.get();
    addChild(confirm, 100);
    confirm->hideConfirmBoxLayer();
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, 200);
}

void StandInLoginScene::onEnter() {
    StandInScene::onEnter();
    // Below the confirm box, so that both can be seen.
    msgBox->showText(MESSAGE_TIPS("LOAD_GAME_DESC"), getContentSize().width / 2, 200);
    // The empty callback means that confirming runs no action of this scene.
    confirmBox->showConfirmMessageBox(MESSAGE_TIPS("EXIT_GAME_TIPS"), [] {});
}

namespace {

// Captures the arguments by value, so the factory can outlive this call and builds a fresh scene
// from its own copies each time. The scene arguments it receives are ignored.
template <class T, class... A>
SceneFactory plain(A... a) {
    return [=](const SceneArgs&) -> eng::Ptr<eng::Scene> { return eng::make<T>(a...); };
}

}  // namespace

void registerStandIns(const std::function<void(std::string_view, SceneFactory)>& scene,
                      const std::function<void(std::string_view, SceneFactory)>& view) {
    // MainScene is a full scene class of its own, registered here through the same helper as the
    // placeholders.
    scene("LoginScene", plain<StandInLoginScene>());
    scene("MainScene", plain<MainScene>());
    for (const char* name : {"RecruitCardScene", "CardBookScene"})
        scene(name, plain<StandInScene>(std::string(name)));
    registerStandInViews(view);
}
