#include "app/layer/campaignLayers.h"

#include "app/ScreenRegistry.h"
#include "app/layer/NaIncidentLayer.h"
#include "app/layer/executionLayer.h"

void installCampaignSubsystem() {
    screens::registerLayer("ExecutionLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return executionLayer::create(); });
    screens::registerLayer("NaIncidentLayer", [](const SceneArgs& a) -> eng::Ptr<ContentLayer> {
        return NaIncidentLayer::create(sceneArg<int>(a, 0));
    });
}
