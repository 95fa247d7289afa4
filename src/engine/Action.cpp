#include "engine/Action.h"

#include <algorithm>

#include "engine/Node.h"

namespace eng {
namespace {
// Steps of 0.1 s add up to 1.3999999999999997 after fourteen; such a sum still ends a 1.4 s action.
constexpr double kEps = 1e-7;
}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    elapsed_ = 0;
    done_ = false;
    stopped_ = false;
}

void Action::step(double dt) {
    if (done_ || stopped_) return;
    elapsed_ += dt;
    if (elapsed_ + kEps >= duration_) {
        update(1.0);
        done_ = true;
    } else {
        update(duration_ > 0 ? elapsed_ / duration_ : 1.0);
    }
}

void Action::stop() { stopped_ = true; }

double Action::overshoot() const { return std::max(0.0, elapsed_ - duration_); }

ActionManager& actionManager() {
    static ActionManager m;
    return m;
}

void ActionManager::add(Node* n) { nodes_.push_back(n); }

void ActionManager::forget(Node* n) {
    auto it = std::find(nodes_.begin(), nodes_.end(), n);
    if (it == nodes_.end()) return;
    if (updating_) {
        *it = nullptr;
        needsCompact_ = true;
    } else {
        nodes_.erase(it);
    }
}

void ActionManager::update(double dt) {
    ++updating_;
    const size_t n = nodes_.size();
    for (size_t i = 0; i < n; ++i) {
        Node* node = nodes_[i];
        if (!node || node->isPaused() || node->actions_.empty()) continue;
        Ptr<Node> keep(node);  // an action may remove its own node
        node->stepActions(dt);
    }
    --updating_;
    if (updating_) return;
    // Nodes without actions leave the list; they rejoin with their next action.
    std::erase_if(nodes_, [](Node* node) {
        if (!node) return true;
        if (node->actions_.empty()) {
            node->inActionManager_ = false;
            return true;
        }
        return false;
    });
    needsCompact_ = false;
}

}  // namespace eng
