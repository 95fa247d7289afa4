/*
 * Keeps the scene tree: ownership and draw order of children, enter and exit walks, transforms,
 * actions, timers and drawing. Entering marks a node running and resumes its timers before its
 * children enter; exit reverses the flag in the same top-down order, and cleanup then stops
 * actions and timers. Hooks and callbacks can change the tree, so walks that call them use copies
 * or hold references. Drawing passes a DrawState down through visit and, under a clip, skips
 * subtrees that mayDrawIn rules out, with bounds cached per subtree. Those caches rely on
 * boundsChanged being called for each change of geometry, visibility or children.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "engine/Action.h"
#include "engine/Input.h"
#include "platform/Guard.h"
#include "platform/Log.h"

namespace eng {
namespace {
// Source of arrival numbers. They only grow, so among siblings of equal z the one added later is
// drawn later.
uint64_t nextArrival = 1;
// Kept bounds hold while their epoch is the current one; a change outside the running trees
// (a widget's parts hang under no parent) starts a new one.
uint64_t boundsEpoch = 1;
// The order children_ is sorted by. insertChild's binary search depends on it, so z_ and arrival_
// of a child in the list must not change in place.
bool drawsBefore(const Ptr<Node>& a, const Ptr<Node>& b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->arrival() < b->arrival();
}
// The box holding `r` mapped by `t`, by its edges.
struct Edges {
    float x0, y0, x1, y1;
};
// An affine map turns a rectangle into a parallelogram, whose extremes lie at its corners, so
// mapping the four corners is enough even under rotation.
Edges mappedBox(const Affine& t, const Rect& r) {
    const Vec2 p[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}), t.apply({r.minX(), r.maxY()}),
                       t.apply({r.maxX(), r.maxY()})};
    Edges e{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const Vec2& q : p) {
        e.x0 = std::min(e.x0, q.x), e.x1 = std::max(e.x1, q.x);
        e.y0 = std::min(e.y0, q.y), e.y1 = std::max(e.y1, q.y);
    }
    return e;
}
// Whether `r` mapped by `t` meets `clip` grown by `slack` on every side.
bool meets(const Affine& t, const Rect& r, const Rect& clip, float slack) {
    const Edges b = mappedBox(t, r);
    return b.x1 > clip.minX() - slack && b.x0 < clip.maxX() + slack && b.y1 > clip.minY() - slack && b.y0 < clip.maxY() + slack;
}
// Enter/exit walks take a copy: a hook may add or remove siblings.
template <class Fn>
void forEachChild(const std::vector<Ptr<Node>>& children, Fn&& fn) {
    std::vector<Ptr<Node>> copy = children;
    for (auto& c : copy) fn(*c);
}
}  // namespace

Node::Node() = default;

// Children may outlive this node through other references, so their parent pointer is cleared.
// Timers capture a bare pointer to this node and have to be unscheduled before it goes.
Node::~Node() {
    for (auto& c : children_) c->parent_ = nullptr;
    scheduler().unscheduleTarget(this);
    if (inActionManager_) actionManager().forget(this);
}

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }
void Node::addChild(Node* child, int z, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, z);
}
void Node::addChild(Node* child, int z, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, z);
}

void Node::addChild(Node* child, int z) {
    if (!child || child == this) return;
    if (child->parent_) {
        PLOG_WARN("engine") << "addChild: node '" << child->name_ << "' already has a parent";
        return;
    }
    // Adding an ancestor would close a cycle: the nodes would own each other and the loops that
    // climb parent_ would not end.
    if (child->isAncestorOf(this)) {
        PLOG_WARN("engine") << "addChild: node '" << child->name_ << "' is an ancestor";
        return;
    }
    // Must be set before insertChild, which sorts by it.
    child->arrival_ = nextArrival++;
    insertChild(child, z);
    child->parent_ = this;
    if (running_) {
        // The child's own enter hooks may remove it, and with it the tree's reference.
        Ptr<Node> keep(child);
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->z_ = z;
    Ptr<Node> p(child);
    auto at = std::upper_bound(children_.begin(), children_.end(), p, drawsBefore);
    children_.insert(at, std::move(p));
    boundsChanged();
}

// Clears the kept bounds from this node up to the top, since each ancestor's bounds include this
// subtree. When the top is not running, the shared epoch moves on too, which makes all kept bounds
// stale at once. The epoch starts at 1 and grows, so a node's 0 does not match it.
void Node::boundsChanged() {
    Node* n = this;
    for (;; n = n->parent_) {
        n->boundsEpoch_ = 0;
        if (!n->parent_) break;
    }
    if (!n->running_) ++boundsEpoch;
}

// Takes the node out and inserts it again to keep the list sorted. The arrival number stays, so a
// node moved to z 1 and back to 0 returns to its old place among its siblings.
void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    if (!parent_) {
        z_ = z;
        return;
    }
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const Ptr<Node>& c) { return c.get() == this; });
    // erase drops the parent's reference, which may be the last one.
    Ptr<Node> keep(this);
    sib.erase(it);
    parent_->insertChild(this, z);
}

// The hooks run while the child is still linked, so they can reach its parent and scene. The link
// is cut only afterwards, and only if the child is still in the list.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    Ptr<Node> keep(child);  // alive until the hooks below are done
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // A hook may already have moved it.
    auto it = std::find_if(children_.begin(), children_.end(), [child](const Ptr<Node>& c) { return c.get() == child; });
    if (it != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(it);
        boundsChanged();
    }
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }
void Node::removeChildByName(std::string_view name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildren(bool cleanup) {
    // removeChild erases from children_ and runs hooks, so the loop goes over a copy.
    std::vector<Ptr<Node>> copy = children_;
    for (auto& c : copy) removeChild(c.get(), cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByName(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) return nullptr;
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getScene() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

bool Node::isAncestorOf(const Node* n) const {
    for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void Node::setContentSize(Size s) { set(size_, s); }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// Adding 127 before dividing by 255 rounds to nearest: 128 under a parent shown at 127 gives 16383
// / 255 = 64, where plain division gives 63. A parent at 255 leaves the value unchanged.
// childState has to use the same formula to agree with this.
uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    return static_cast<uint8_t>((opacity_ * parent_->getDisplayedOpacity() + 127) / 255);
}

Color3B Node::getDisplayedColor() const {
    if (!cascadeColor_ || !parent_) return color_;
    Color3B p = parent_->getDisplayedColor();
    return {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
            static_cast<uint8_t>(color_.b * p.b / 255)};
}

// Built so that the anchor lands on position_. For a 100 x 50 node, anchor (0.5, 0.5), scale 2,
// position (10, 20) and no rotation, tx is 10 - 2 * 50 = -90 and ty is 20 - 2 * 25 = -30, which
// takes the centre (50, 25) back to (10, 20). The angle is negated because rotation_ is clockwise.
Affine Node::nodeToParentTransform() const {
    // translate(position) * rotate * scale * translate(-anchor in points)
    // Most nodes are not turned: sin(±0) is ±0 and cos(±0) is 1, without the library calls.
    const float rad = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    const bool turned = rotation_ != 0;
    const float cs = turned ? std::cos(rad) : 1.0f, sn = turned ? std::sin(rad) : rad;
    const float sx = scaleX_ * turn_, sy = scaleY_;
    Affine t{cs * sx, sn * sx, -sn * sy, cs * sy, position_.x, position_.y};
    const Vec2 ap{anchor_.x * size_.width, anchor_.y * size_.height};
    t.tx -= t.a * ap.x + t.c * ap.y;
    t.ty -= t.b * ap.x + t.d * ap.y;
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Parents multiply from the left, so a point passes through the innermost transform first.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    const Edges e = mappedBox(nodeToParentTransform(), Rect(0, 0, size_.width, size_.height));
    return {e.x0, e.y0, e.x1 - e.x0, e.y1 - e.y0};
}

// Tests in node space, where the box is upright, so a rotated or scaled node is hit by its true
// shape and not by its bounding box.
bool Node::hitTest(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    return Rect(0, 0, size_.width, size_.height).contains(p);
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their hooks enters at once through
    // addChild.
    running_ = true;
    updatePauseState();
    forEachChild(children_, [](Node& c) { c.onEnter(); });
    if (onEnterCb_) plat::guardCall("onEnter", onEnterCb_);
}

void Node::onEnterTransitionDidFinish() {
    forEachChild(children_, [](Node& c) { c.onEnterTransitionDidFinish(); });
    if (onEnterDoneCb_) plat::guardCall("onEnterTransitionDidFinish", onEnterDoneCb_);
}

void Node::onExitTransitionDidStart() {
    forEachChild(children_, [](Node& c) { c.onExitTransitionDidStart(); });
}

void Node::onExit() {
    running_ = false;
    updatePauseState();
    forEachChild(children_, [](Node& c) { c.onExit(); });
    if (onExitCb_) plat::guardCall("onExit", onExitCb_);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChild(children_, [](Node& c) { c.cleanup(); });
}

void Node::pause() {
    paused_ = true;
    updatePauseState();
}
void Node::resume() {
    paused_ = false;
    updatePauseState();
}
// Joins the manual pause and the running state. As paused_ is kept apart from running_, a node
// paused by hand stays paused when it enters a scene again.
void Node::updatePauseState() {
    if (isPaused())
        scheduler().pauseTarget(this);
    else
        scheduler().resumeTarget(this);
}

Action* Node::runAction(Ptr<Action> action) {
    if (!action) return nullptr;
    action->startWithTarget(this);
    actions_.push_back(action);
    // Registered once, however many actions the node holds.
    if (!inActionManager_) {
        inActionManager_ = true;
        actionManager().add(this);
    }
    return action.get();
}

void Node::stopAllActions() {
    for (auto& a : actions_) a->stop();
    // While stepActions is looping, ended actions are only marked and stay in the list, because
    // removing them would shift the indices it uses. The outermost stepActions drops them.
    if (!steppingActions_) dropEndedActions();
}

void Node::stopAction(Action* action) {
    for (auto& a : actions_)
        if (a.get() == action) a->stop();
    if (!steppingActions_) dropEndedActions();
}

void Node::dropEndedActions() {
    // Out of the list before they go: an action's callback may hold the last reference of this
    // node or of a node whose going stops actions here.
    auto ended = std::stable_partition(actions_.begin(), actions_.end(),
                                       [](const Ptr<Action>& a) { return !a->isDone() && !a->isStopped(); });
    std::vector<Ptr<Action>> gone(std::make_move_iterator(ended), std::make_move_iterator(actions_.end()));
    actions_.erase(ended, actions_.end());
}

void Node::stopActionByTag(int tag) {
    if (Action* a = getActionByTag(tag)) stopAction(a);
}

// Ended actions can remain in the list until the step is over, so they are passed over here.
Action* Node::getActionByTag(int tag) const {
    for (auto& a : actions_)
        if (a->getTag() == tag && !a->isStopped() && !a->isDone()) return a.get();
    return nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    return std::count_if(actions_.begin(), actions_.end(),
                         [](const Ptr<Action>& a) { return !a->isStopped() && !a->isDone(); });
}

void Node::stepActions(double dt) {
    // A counter and not a flag, so that a nested call does not drop actions while an outer one is
    // still looping.
    ++steppingActions_;
    const size_t n = actions_.size();  // actions started by these ones step from the next frame
    for (size_t i = 0; i < n && i < actions_.size(); ++i) {
        // Goes by index and holds its own reference: a step may start actions, and the vector may
        // then move its storage.
        Ptr<Action> a = actions_[i];
        if (a->isDone() || a->isStopped()) continue;
        a->step(dt);
    }
    --steppingActions_;
    if (!steppingActions_) dropEndedActions();
}

namespace {
// Captures a bare pointer on purpose: a counted one would let the timer keep its node alive for
// good. The reference is taken only for the length of the call.
std::function<void(double)> keepingAlive(Node* self, std::function<void(double)> fn) {
    return [self, fn = std::move(fn)](double dt) {
        Ptr<Node> keep(self);
        fn(dt);
    };
}
}  // namespace

TimerId Node::schedule(std::function<void(double)> fn, double interval, double delay) {
    TimerId id = scheduler().schedule(keepingAlive(this, std::move(fn)), interval, false, this, delay);
    // Applies the node's present state to the new timer, so one made before the node enters is
    // held until then.
    updatePauseState();
    return id;
}
TimerId Node::scheduleOnce(std::function<void(double)> fn, double delay) {
    TimerId id = scheduler().scheduleOnce(keepingAlive(this, std::move(fn)), delay, this);
    updatePauseState();
    return id;
}
TimerId Node::scheduleUpdate(std::function<void(double)> fn) {
    TimerId id = scheduler().scheduleUpdate(keepingAlive(this, std::move(fn)), this);
    updatePauseState();
    return id;
}

void Node::setTouchCallbacks(TouchCallbacks cbs) {
    touchCbs_ = std::make_unique<TouchCallbacks>(std::move(cbs));
    touchEnabled_ = true;
}

bool Node::onTouchBegan(Touch& t) {
    if (touchCbs_ && touchCbs_->began) return touchCbs_->began(t);
    return hitTest(t.location);
}
void Node::onTouchMoved(Touch& t) {
    if (touchCbs_ && touchCbs_->moved) touchCbs_->moved(t);
}
void Node::onTouchEnded(Touch& t) {
    if (touchCbs_ && touchCbs_->ended) touchCbs_->ended(t);
}
void Node::onTouchCancelled(Touch& t) {
    if (touchCbs_ && touchCbs_->cancelled) touchCbs_->cancelled(t);
}
void Node::onLongPress(Touch& t) {
    if (touchCbs_ && touchCbs_->longPress) touchCbs_->longPress(t);
}

// Intersects the two boxes: (0, 0, 100, 100) with (80, 50, 100, 100) gives (80, 50, 20, 50). Boxes
// that do not meet give a width or height of 0, not a negative one.
DrawState clippedTo(const DrawState& s, const Rect& box) {
    DrawState out = s;
    out.clipped = true;
    out.clip = box;
    if (s.clipped) {
        const float x0 = std::max(box.minX(), s.clip.minX()), y0 = std::max(box.minY(), s.clip.minY());
        const float x1 = std::min(box.maxX(), s.clip.maxX()), y1 = std::min(box.maxY(), s.clip.maxY());
        out.clip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    return out;
}

// Tries the cheap answers first: kept bounds, then the node's own box, then its children. A true
// may be a false alarm and costs only a visit; a false drops the whole subtree from the frame.
bool Node::mayDrawIn(const Rect& clip, const Affine& parent) const {
    if (!visible_) return false;
    const Affine t = parent * nodeToParentTransform();
    // Kept bounds outside the clip answer for the whole subtree (their own rounding has a unit more
    // of slack); inside it, the subtree is asked node by node.
    if (boundsEpoch_ == boundsEpoch && (bounds_.size.width < 0 || !meets(t, bounds_, clip, 2))) return false;
    // A design unit of slack: the clip's pixels are rounded outwards.
    if (size_.width > 0 && size_.height > 0 && meets(t, Rect(0, 0, size_.width, size_.height), clip, 1)) return true;
    // Asked only of boxes outside the clip: the answer may cost a walk of the node's own parts.
    if (!drawsInsideBox()) return true;
    for (const auto& c : children_)
        if (c->mayDrawIn(clip, t)) return true;
    // Reached only when the node and its visible children all lie outside the clip, so the
    // children have just had the chance to keep their own bounds.
    keepBounds();
    return false;
}

// What a subtree found wholly outside a clip covers, from its children's kept bounds: kept only
// when every visible child's are current (a draw may change a node during the walk).
void Node::keepBounds() const {
    // Starts from the node's own box if it has an area, otherwise from the first child that covers
    // something.
    bool any = size_.width > 0 && size_.height > 0;
    float x0 = 0, y0 = 0, x1 = any ? size_.width : 0, y1 = any ? size_.height : 0;
    for (const auto& c : children_) {
        if (!c->visible_) continue;
        if (c->boundsEpoch_ != boundsEpoch) return;
        if (c->bounds_.size.width < 0) continue;  // covers nothing
        const Edges b = mappedBox(c->nodeToParentTransform(), c->bounds_);
        if (!any) x0 = b.x0, y0 = b.y0, x1 = b.x1, y1 = b.y1, any = true;
        x0 = std::min(x0, b.x0), x1 = std::max(x1, b.x1);
        y0 = std::min(y0, b.y0), y1 = std::max(y1, b.y1);
    }
    // Infinite or NaN edges would make later comparisons meaningless, so nothing is kept and the
    // subtree is walked again next time.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return;
    // The width of -1 records that the subtree covers nothing, which mayDrawIn takes as outside
    // each clip. An empty subtree thus gets a kept answer too.
    bounds_ = any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect(0, 0, -1, -1);
    boundsEpoch_ = boundsEpoch;
}

// Opacity is multiplied without a check here, because visit hands down 255 when the parent does
// not pass its own on. Colour is decided by this node's flag instead, and its division rounds
// down.
DrawState Node::childState(const DrawState& parent) const {
    DrawState s;
    s.clipped = parent.clipped;
    s.clip = parent.clip;
    s.transform = parent.transform * nodeToParentTransform();
    s.opacity = static_cast<uint8_t>((opacity_ * parent.opacity + 127) / 255);
    s.color = cascadeColor_ ? Color3B{static_cast<uint8_t>(color_.r * parent.color.r / 255),
                                      static_cast<uint8_t>(color_.g * parent.color.g / 255),
                                      static_cast<uint8_t>(color_.b * parent.color.b / 255)}
                            : color_;
    return s;
}

void Node::visit(Renderer& r, const DrawState& parent) {
    if (!visible_) return;
    const DrawState self = childState(parent);
    DrawState kids = self;
    // Changes only the copy for the children; the node itself is still drawn with its own opacity.
    if (!cascadeOpacity_) kids.opacity = 255;
    size_t i = 0;
    const auto visitChild = [&](Node& c) {
        if (!kids.clipped || c.mayDrawIn(kids.clip, kids.transform)) c.visit(r, kids);
    };
    // children_ is sorted by z, so one index splits it: the first loop stops at z 0 and the last
    // goes on from there. Both loops read the size afresh on each round, as drawing may change the
    // list.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) visitChild(*children_[i]);
    draw(r, self);
    for (; i < children_.size(); ++i) visitChild(*children_[i]);
}

}  // namespace eng
