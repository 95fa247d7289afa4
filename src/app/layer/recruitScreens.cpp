/*
 * Ties each screen name to a lambda that creates the screen, so code that opens one by name needs
 * none of these headers.
 */
#include "app/layer/recruitScreens.h"

#include "app/ScreenRegistry.h"
#include "app/layer/cardScoreLayer.h"
#include "app/scenes/recruitCardScene.h"
#include "app/views/armSelView.h"
#include "engine/Scene.h"

void installRecruitSubsystem() {
    screens::registerScene("RecruitCardScene", [](const SceneArgs&) -> eng::Ptr<eng::Scene> { return recruitCardScene::create(); });
    screens::registerView("ArmSelView", [](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        // Argument 0 must be the picker's callback; the other two factories ignore their
        // arguments.
        return armSelView::create(sceneArg<armSelView::Callback>(a, 0));
    });
    screens::registerLayer("CardScoreLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return cardScoreLayer::create(); });
}
