/*
 * Gives the screen registry one factory for the stage map view and five for content layers, each
 * under a fixed string name, so that callers open these screens by name. Nothing is built here: a
 * factory runs when its screen is asked for and takes its arguments from SceneArgs by position, so
 * callers must keep their order.
 */
#include "app/layer/campaignLayers.h"

#include "app/ScreenRegistry.h"
#include "app/layer/NaIncidentLayer.h"
#include "app/layer/NaInvasionLayer.h"
#include "app/layer/executionLayer.h"
#include "app/layer/sectionSelLayer.h"
#include "app/views/levelSelScene.h"

void installCampaignSubsystem() {
    screens::registerView("LevelSelView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        return eng::make<levelSelScene>(sceneArg<int>(a, 0), sceneArg<int>(a, 1), sceneArg<int>(a, 2), sceneArg<int>(a, 3));
    });
    screens::registerLayer("ExecutionLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return executionLayer::create(); });
    screens::registerLayer("NaIncidentLayer", [](const SceneArgs& a) -> eng::Ptr<ContentLayer> {
        return NaIncidentLayer::create(sceneArg<int>(a, 0));
    });
    screens::registerLayer("NaInvasionLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return NaInvasionLayer::create(); });
    // Normal and elite battles are one class; the registered name alone decides which section type
    // it gets.
    screens::registerLayer("NormalBattleLayer", [](const SceneArgs& a) -> eng::Ptr<ContentLayer> {
        return sectionSelLayer::create(sceneArg<int>(a, 0), sectionSelLayer::secType::NORMAL);
    });
    screens::registerLayer("EliteBattleLayer", [](const SceneArgs& a) -> eng::Ptr<ContentLayer> {
        return sectionSelLayer::create(sceneArg<int>(a, 0), sectionSelLayer::secType::ELITE);
    });
}
