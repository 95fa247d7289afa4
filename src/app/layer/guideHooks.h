#pragma once
// Hook sites of the tutorial that the fight views call at their moments; each checks the episode
// itself and does nothing when its condition does not hold. A site that lacks its widget starts
// no run.
#include <functional>

namespace eng {
class Node;
}

namespace guidehooks {

// The campaign fight view's chase choice shown: step 99 on the chase button at episodes 0 to 15.
void chaseShown(eng::Node* view, eng::Node* chaseBtn, const std::function<void()>& chase);

}  // namespace guidehooks
