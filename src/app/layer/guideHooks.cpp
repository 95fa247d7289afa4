/*
 * Starts step 99 only when a guide exists, its episode is 0 to 15 and the button is there.
 */
#include "app/layer/guideHooks.h"

#include "app/data/guideManager.h"

namespace guidehooks {

void chaseShown(eng::Node* view, eng::Node* chaseBtn, const std::function<void()>& chase) {
    auto* guide = currentGuideManager();
    if (!guide || guide->episode < 0 || guide->episode > 15 || !chaseBtn) return;
    guide->guideByStep(99, {{chaseBtn, chase}}, view);
}

}  // namespace guidehooks
