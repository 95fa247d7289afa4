#include "app/views/StandInViews.h"

#include "app/MyApp.h"
#include "app/data/db/Tables.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"

StandInView::StandInView(std::string title) : StandInScene(std::move(title)) {
    setKeyHandler([this](eng::Key k) {
        if (k == eng::Key::Back) leave();
    });
}

void StandInView::leave() { app().popView(); }

LevelSelView::LevelSelView(int chapter_, int section_, int team_, int kind_)
    : StandInView("LevelSelView"), chapter(chapter_), section(section_), team(team_), kind(kind_) {
    // Until the stage map exists: one button into the fight of the section's first stage.
    auto go = fw::ui::Button::create();
    go->setName("FightBtn");
    go->setTitleText("进入战斗");
    go->setContentSize({220, 70});
    const auto win = eng::director().getWinSize();
    go->setPosition(win.width / 2, win.height / 2);
    go->addClickEventListener([this](fw::ui::Widget*) { fight(); });
    addChild(go.get());
}

int LevelSelView::firstStage() const {
    const db::Row* sec = db::sectionDef().row(section);
    const int64_t first = sec ? sec->intOr("branchid1") : 0;
    const db::Row* stage = db::tollgateDef().row(first);
    return stage && stage->intOr("monsterid1") != 0 ? static_cast<int>(first) : 300101;
}

void LevelSelView::fight() { app().pushAttackView(section, firstStage(), 1, team, kind); }

AttackView::AttackView(int section_, int stage_, nlohmann::json spy_, int team_, int kind_)
    : StandInView("AttackView"), section(section_), stage(stage_), spy(std::move(spy_)), team(team_), kind(kind_) {}

PvpAttackView::PvpAttackView(nlohmann::json spy_) : StandInView("PvpAttackView"), spy(std::move(spy_)) {}

LegionAttackView::LegionAttackView(nlohmann::json spy_) : StandInView("LegionAttackView"), spy(std::move(spy_)) {}

BattleAmongAttackView::BattleAmongAttackView() : StandInView("BattleAmongAttackView") {}

ArmSelView::ArmSelView(Callback callback) : StandInView("ArmSelView"), callback_(std::move(callback)) {}

void ArmSelView::choose(int64_t armWid) {
    if (callback_) callback_(armWid);
    leave();
}

void registerStandInViews(const std::function<void(std::string_view, SceneFactory)>& view) {
    using J = nlohmann::json;
    view("LevelSelView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        return eng::make<LevelSelView>(sceneArg<int>(a, 0), sceneArg<int>(a, 1), sceneArg<int>(a, 2), sceneArg<int>(a, 3));
    });
    view("AttackView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        return eng::make<AttackView>(sceneArg<int>(a, 0), sceneArg<int>(a, 1), sceneArg<J>(a, 2), sceneArg<int>(a, 3),
                                     sceneArg<int>(a, 4));
    });
    view("PvpAttackView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> { return eng::make<PvpAttackView>(sceneArg<J>(a, 0)); });
    view("LegionAttackView",
         [](const SceneArgs& a) -> eng::Ptr<eng::Scene> { return eng::make<LegionAttackView>(sceneArg<J>(a, 0)); });
    view("BattleAmongAttackView", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return eng::make<BattleAmongAttackView>(); });
    view("ArmSelView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        return eng::make<ArmSelView>(sceneArg<ArmSelView::Callback>(a, 0));
    });
}
