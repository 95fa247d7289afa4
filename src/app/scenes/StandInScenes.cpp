#include "app/scenes/StandInScenes.h"

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "framework/ui/Button.h"

namespace {

// What the home's entries call these screens.
std::string shownTitle(const std::string& name) {
    static const std::pair<const char*, const char*> titles[] = {
        {"ForgeScene", "锻造"},   {"ExploreScene", "探索"},     {"PvpScene", "竞技场"},   {"ActivityScene", "活动"},
        {"ManorScene", "庄园"},   {"BattleAmongScene", "车轮战"}, {"GiftScene", "礼包"},   {"LegionScene", "军团"},
        {"RecruitCardScene", "招募"}, {"CardBookScene", "图鉴"},  {"LoginScene", "登录"},
    };
    for (const auto& [scene, title] : titles)
        if (name == scene) return title;
    return name;
}

}  // namespace

StandInScene::StandInScene(std::string title) : title_(std::move(title)) {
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


void registerStandIns() {
    screens::registerScene("ActivityScene",
                           [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return eng::make<StandInScene>("ActivityScene"); });
}
