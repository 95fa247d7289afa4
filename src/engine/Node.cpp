#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Action.h"
#include "engine/Input.h"
#include "platform/Guard.h"
#include "platform/Log.h"

namespace eng {
namespace {
uint64_t nextArrival = 1;
bool drawsBefore(const Ptr<Node>& a, const Ptr<Node>& b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->arrival() < b->arrival();
}
// Enter/exit walks take a copy: a hook may add or remove siblings.
template <class Fn>
void forEachChild(const std::vector<Ptr<Node>>& children, Fn&& fn) {
    std::vector<Ptr<Node>> copy = children;
    for (auto& c : copy) fn(*c);
}
}  // namespace

Node::Node() = default;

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
    if (child->isAncestorOf(this)) {
        PLOG_WARN("engine") << "addChild: node '" << child->name_ << "' is an ancestor";
        return;
    }
    child->arrival_ = nextArrival++;
    insertChild(child, z);
    child->parent_ = this;
    if (running_) {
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
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    if (!parent_) {
        z_ = z;
        return;
    }
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const Ptr<Node>& c) { return c.get() == this; });
    Ptr<Node> keep(this);
    sib.erase(it);
    parent_->insertChild(this, z);
}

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
    }
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }
void Node::removeChildByName(std::string_view name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildren(bool cleanup) {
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

void Node::setContentSize(Size s) { size_ = s; }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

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

Affine Node::nodeToParentTransform() const {
    // translate(position) * rotate * scale * translate(-anchor in points)
    const float rad = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float sx = scaleX_ * turn_, sy = scaleY_;
    Affine t{cs * sx, sn * sx, -sn * sy, cs * sy, position_.x, position_.y};
    const Vec2 ap{anchor_.x * size_.width, anchor_.y * size_.height};
    t.tx -= t.a * ap.x + t.c * ap.y;
    t.ty -= t.b * ap.x + t.d * ap.y;
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    Affine t = nodeToParentTransform();
    Vec2 p[4] = {t.apply({0, 0}), t.apply({size_.width, 0}), t.apply({0, size_.height}),
                 t.apply({size_.width, size_.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Node::hitTest(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    return Rect(0, 0, size_.width, size_.height).contains(p);
}

void Node::onEnter() {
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
    if (!inActionManager_) {
        inActionManager_ = true;
        actionManager().add(this);
    }
    return action.get();
}

void Node::stopAllActions() {
    for (auto& a : actions_) a->stop();
    if (!steppingActions_) actions_.clear();
}

void Node::stopAction(Action* action) {
    for (auto& a : actions_)
        if (a.get() == action) a->stop();
    if (!steppingActions_)
        std::erase_if(actions_, [](const Ptr<Action>& a) { return a->isStopped(); });
}

void Node::stopActionByTag(int tag) {
    if (Action* a = getActionByTag(tag)) stopAction(a);
}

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
    ++steppingActions_;
    const size_t n = actions_.size();  // actions started by these ones step from the next frame
    for (size_t i = 0; i < n && i < actions_.size(); ++i) {
        Ptr<Action> a = actions_[i];
        if (a->isDone() || a->isStopped()) continue;
        a->step(dt);
    }
    --steppingActions_;
    if (!steppingActions_)
        std::erase_if(actions_, [](const Ptr<Action>& a) { return a->isDone() || a->isStopped(); });
}

namespace {
std::function<void(double)> keepingAlive(Node* self, std::function<void(double)> fn) {
    return [self, fn = std::move(fn)](double dt) {
        Ptr<Node> keep(self);
        fn(dt);
    };
}
}  // namespace

TimerId Node::schedule(std::function<void(double)> fn, double interval, double delay) {
    TimerId id = scheduler().schedule(keepingAlive(this, std::move(fn)), interval, false, this, delay);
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

bool Node::mayDrawIn(const Rect& clip, const Affine& parent) const {
    if (!visible_) return false;
    if (!drawsInsideBox()) return true;
    const Affine t = parent * nodeToParentTransform();
    if (size_.width > 0 && size_.height > 0) {
        const Vec2 p[4] = {t.apply({0, 0}), t.apply({size_.width, 0}), t.apply({0, size_.height}),
                           t.apply({size_.width, size_.height})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        // A design unit of slack: the clip's pixels are rounded outwards.
        if (x1 > clip.minX() - 1 && x0 < clip.maxX() + 1 && y1 > clip.minY() - 1 && y0 < clip.maxY() + 1) return true;
    }
    for (const auto& c : children_)
        if (c->mayDrawIn(clip, t)) return true;
    return false;
}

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
    if (!cascadeOpacity_) kids.opacity = 255;
    size_t i = 0;
    const auto visitChild = [&](Node& c) {
        if (!kids.clipped || c.mayDrawIn(kids.clip, kids.transform)) c.visit(r, kids);
    };
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) visitChild(*children_[i]);
    draw(r, self);
    for (; i < children_.size(); ++i) visitChild(*children_[i]);
}

}  // namespace eng
