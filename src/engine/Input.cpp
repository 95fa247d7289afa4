/*
 * Routes touches, keys and text to the nodes of one tree. The start of a touch gathers candidates
 * top-most first and records those that claim it; later moves, the end or a cancel go only to
 * these claimants through deliver, and update fires their long presses. Handlers can change the
 * tree or the live touches, so nodes are held by reference count, state is copied before calls and
 * conditions are checked again.
 */
#include "engine/Input.h"

#include "platform/Clock.h"
#include "platform/Guard.h"

namespace eng {

// Walks the draw order of Node::visit backwards: children at z -1, 0 and 2 give 2, 0, n, -1. Where
// n does not admit the point its children are skipped, yet n itself is still offered to want.
void collectTopFirst(Node& n, const Vec2* p, std::vector<Ptr<Node>>& out, bool (*want)(const Node&)) {
    if (!n.isVisible()) return;
    const auto& ch = n.getChildren();
    const bool inside = !p || n.admitsTouchAt(*p);
    size_t i = ch.size();
    if (inside)
        for (; i > 0 && ch[i - 1]->getLocalZOrder() >= 0; --i) collectTopFirst(*ch[i - 1], p, out, want);
    else
        while (i > 0 && ch[i - 1]->getLocalZOrder() >= 0) --i;
    if (want(n)) out.emplace_back(&n);
    if (inside)
        for (; i > 0; --i) collectTopFirst(*ch[i - 1], p, out, want);
}

void InputDispatcher::setEnabled(bool on) {
    if (!on && enabled_) cancelAll();
    enabled_ = on;
}

void InputDispatcher::touchBegan(int id, Vec2 p) {
    if (!enabled_ || !root_) return;
    // An id that is still live is cancelled first, so its claimants hear an end before the id is
    // used again.
    if (touches_.count(id)) touchCancelled(id);
    Active a;
    a.touch.id = id;
    a.touch.location = a.touch.previousLocation = a.touch.startLocation = p;
    a.touch.startTime = plat::clock().monotonic();
    std::vector<Ptr<Node>> candidates;
    Ptr<Node> root(root_);
    collectTopFirst(*root, &p, candidates, [](const Node& n) { return n.isTouchEnabled() && n.isRunning(); });
    for (auto& node : candidates) {
        // A handler called earlier in this loop may have removed, hidden or disabled this
        // candidate.
        if (!node->isRunning() || !node->isTouchEnabled() || !node->isVisibleInTree()) continue;
        bool claimed = false;
        Touch t = a.touch;
        plat::guardCall("touch began", [&] { claimed = node->onTouchBegan(t); });
        if (!claimed) continue;
        a.claims.push_back({node});
        if (node->isSwallowTouches()) break;
    }
    // An unclaimed touch leaves no record, so its later events do nothing.
    if (!a.claims.empty()) touches_[id] = std::move(a);
}

void InputDispatcher::deliver(int id, Phase phase, Vec2 p) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Active& a = it->second;
    a.touch.previousLocation = a.touch.location;
    if (phase != Phase::Cancelled) a.touch.location = p;
    // Stays set even if the touch comes back. From the start, (6, 8) is exactly 10 away and still
    // a press; (6, 9) is about 10.8 and is not.
    if ((a.touch.location - a.touch.startLocation).length() > kLongPressSlop) a.moved = true;
    // Copies: a handler may start or end touches.
    std::vector<Claim> claims = a.claims;
    Touch t = a.touch;
    // From here on `it` and `a` may dangle; only the copies are used.
    if (phase != Phase::Moved) touches_.erase(it);
    for (auto& c : claims) {
        if (!c.node->isRunning()) continue;
        Touch copy = t;
        switch (phase) {
            case Phase::Moved: plat::guardCall("touch moved", [&] { c.node->onTouchMoved(copy); }); break;
            case Phase::Ended: plat::guardCall("touch ended", [&] { c.node->onTouchEnded(copy); }); break;
            case Phase::Cancelled: plat::guardCall("touch cancelled", [&] { c.node->onTouchCancelled(copy); }); break;
        }
    }
}

void InputDispatcher::touchMoved(int id, Vec2 p) { deliver(id, Phase::Moved, p); }
void InputDispatcher::touchEnded(int id, Vec2 p) { deliver(id, Phase::Ended, p); }
void InputDispatcher::touchCancelled(int id) { deliver(id, Phase::Cancelled, {}); }

void InputDispatcher::cancelAll() {
    // The ids are listed first because each cancel erases from the map.
    std::vector<int> ids;
    for (auto& [id, a] : touches_) ids.push_back(id);
    for (int id : ids) touchCancelled(id);
}

void InputDispatcher::keyPressed(Key k) {
    if (!root_) return;
    std::vector<Ptr<Node>> handlers;
    Ptr<Node> root(root_);
    // Without a point no clipping is applied, and no handler can keep the key from the others.
    collectTopFirst(*root, nullptr, handlers, [](const Node& n) { return n.isRunning() && bool(n.keyHandler()); });
    for (auto& n : handlers) {
        if (!n->isRunning() || !n->keyHandler()) continue;
        auto fn = n->keyHandler();
        plat::guardCall("key handler", [&] { fn(k); });
    }
}

void InputDispatcher::textInput(const std::string& utf8) {
    if (!text_ || utf8.empty()) return;
    auto fn = text_;  // the receiver may detach itself
    plat::guardCall("text input", [&] { fn(utf8, false); });
}

void InputDispatcher::textBackspace() {
    if (!text_) return;
    auto fn = text_;
    plat::guardCall("text input", [&] { fn("", true); });
}

void InputDispatcher::update() {
    if (touches_.empty()) return;
    const double now = plat::clock().monotonic();
    // Collected first and called afterwards, since a handler may change touches_ during the walk.
    std::vector<std::pair<int, Ptr<Node>>> due;
    for (auto& [id, a] : touches_) {
        if (a.moved) continue;
        for (auto& c : a.claims) {
            const double t = c.node->getLongPressTime();
            // The 1e-9 absorbs rounding in the subtraction, so a hold of exactly t is not put off
            // to the next update.
            if (t > 0 && !c.longPressed && now - a.touch.startTime + 1e-9 >= t) {
                c.longPressed = true;
                due.emplace_back(id, c.node);
            }
        }
    }
    for (auto& [id, node] : due) {
        auto it = touches_.find(id);
        if (it == touches_.end() || !node->isRunning()) continue;
        Touch t = it->second.touch;
        plat::guardCall("long press", [&, &node = node] { node->onLongPress(t); });
    }
}

}  // namespace eng
