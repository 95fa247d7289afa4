#include "app/layer/campaignLayers.h"

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/layer/NaIncidentLayer.h"
#include "app/layer/StandInLayers.h"
#include "app/layer/executionLayer.h"
#include "app/layer/sectionSelLayer.h"
#include "app/layerManager.h"
#include "app/views/levelSelScene.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"

namespace {
// The invasion hub until it is built: its stand-in with the fight button that leads to the daily
// battles, so they are reachable from the home layer.
eng::Ptr<ContentLayer> invasionStandIn() {
    using S = layerManager::STATE;
    auto layer = eng::make<StandInContentLayer>(
        "NaInvasionLayer", StandInContentLayer::Spec{20, StandInContentLayer::WayOut::AniOut, S::NAINVASION});
    auto fight = fw::ui::Button::create("Json/SectionSel/fightBtn.png", "Json/SectionSel/fightBtn_p.png");
    fight->setName("fightBtn");
    fight->setTitleText("日常副本");
    const auto win = eng::director().getWinSize();
    fight->setPosition(win.width / 2, win.height / 2 - 120);
    fight->addClickEventListener([](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        app().enterNaIncidentLayer();
    });
    layer->addChild(fight);
    return layer;
}
}  // namespace

void installCampaignSubsystem() {
    screens::registerView("LevelSelView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        return eng::make<levelSelScene>(sceneArg<int>(a, 0), sceneArg<int>(a, 1), sceneArg<int>(a, 2), sceneArg<int>(a, 3));
    });
    screens::registerLayer("ExecutionLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return executionLayer::create(); });
    screens::registerLayer("NaIncidentLayer", [](const SceneArgs& a) -> eng::Ptr<ContentLayer> {
        return NaIncidentLayer::create(sceneArg<int>(a, 0));
    });
    screens::registerLayer("NaInvasionLayer", [](const SceneArgs&) { return invasionStandIn(); });
    screens::registerLayer("NormalBattleLayer", [](const SceneArgs& a) -> eng::Ptr<ContentLayer> {
        return sectionSelLayer::create(sceneArg<int>(a, 0), sectionSelLayer::secType::NORMAL);
    });
    screens::registerLayer("EliteBattleLayer", [](const SceneArgs& a) -> eng::Ptr<ContentLayer> {
        return sectionSelLayer::create(sceneArg<int>(a, 0), sectionSelLayer::secType::ELITE);
    });
}
