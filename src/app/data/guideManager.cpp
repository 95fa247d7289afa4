#include "app/data/guideManager.h"

#include <memory>

namespace {
std::unique_ptr<guideManager>& slot() {
    static std::unique_ptr<guideManager> g;
    return g;
}
}  // namespace

void guideManager::guideByStep(int startStep, std::vector<Target> targets, eng::Node*) {
    runs.push_back({startStep, std::move(targets)});
}

guideManager* currentGuideManager() { return slot().get(); }
guideManager& createGuideManager() {
    slot() = std::make_unique<guideManager>();
    return *slot();
}
void resetGuideManager() { slot().reset(); }
int guideEpisode() { return slot() ? slot()->episode : -1; }
