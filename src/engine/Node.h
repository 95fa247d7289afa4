#pragma once
// The retained scene graph's node. A parent owns its children (one reference each); screens keep
// raw pointers to nodes inside their own tree. Children are kept in draw order: by z, then by the
// order they were added. Actions and timers bound to a node run only while it is running (in the
// running scene), pause while its scene is covered, and stop when it is removed with cleanup.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace eng {

class Action;
class Renderer;
struct Touch;

enum class Key { Back, Menu };

// What a parent hands down while drawing.
struct DrawState {
    Affine transform;       // node space -> design space
    uint8_t opacity = 255;  // displayed opacity of this node
    Color3B color;          // displayed colour of this node
    // The design-space box a clipping ancestor draws into: children wholly outside it are not
    // visited (a scrolled list's rows out of view).
    bool clipped = false;
    Rect clip;
};
// `s` clipped, in addition, to `box` (design space).
DrawState clippedTo(const DrawState& s, const Rect& box);

class Node : public Ref {
public:
    static Ptr<Node> create() { return make<Node>(); }
    Node();

    // Identity.
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    static constexpr int kInvalidTag = -1;

    // Tree. addChild takes a reference; removing with cleanup stops the child's actions and
    // timers (and its subtree's). A child already under another parent is not added (logged).
    void addChild(Node* child);
    // Every addChild form ends here; containers with an inner area (scroll views) override it.
    virtual void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    void addChild(Node* child, int z, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByName(std::string_view name) const { return dynamic_cast<T*>(getChildByName(name)); }
    const std::vector<Ptr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Node* getScene();  // the top-most ancestor (or this)
    bool isAncestorOf(const Node* n) const;

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }

    // Geometry.
    void setPosition(Vec2 p) { set(position_, p); }
    void setPosition(float x, float y) { set(position_, Vec2{x, y}); }
    void setPositionX(float x) { set(position_.x, x); }
    void setPositionY(float y) { set(position_.y, y); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 a) { set(anchor_, a); }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return size_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        set(scaleX_, sx);
        set(scaleY_, sy);
    }
    void setScaleX(float s) { set(scaleX_, s); }
    void setScaleY(float s) { set(scaleY_, s); }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }
    void setRotation(float degrees) { set(rotation_, degrees); }  // clockwise
    float getRotation() const { return rotation_; }
    // Extra horizontal factor for a card's 3D turn (cosine of the turn angle); 1 normally.
    void setTurnFactor(float f) { set(turn_, f); }
    float getTurnFactor() const { return turn_; }

    virtual void setVisible(bool v) { set(visible_, v); }
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;

    // Opacity and colour. A node's displayed opacity multiplies its parent's when the parent
    // passes its opacity on (on by default; a colour layer keeps its fill alpha to itself). A
    // node's displayed colour multiplies its parent's when its own colour cascading is on (off by
    // default).
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }

    // The grey look: textured nodes draw a grey copy of their image (colour and opacity not
    // applied) until it is turned off.
    virtual void setGrey(bool on) { grey_ = on; }
    bool isGrey() const { return grey_; }

    // Transforms. Node space has its origin at the bottom-left of the content box.
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    Rect getBoundingBox() const;  // in the parent's space
    // The world point lies inside this node's content box.
    virtual bool hitTest(Vec2 world) const;

    // Lifecycle. Overrides call the base. The callbacks run after the base work.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();  // stops actions and timers, recursively
    bool isRunning() const { return running_; }
    void setOnEnterCallback(std::function<void()> fn) { onEnterCb_ = std::move(fn); }
    void setOnExitCallback(std::function<void()> fn) { onExitCb_ = std::move(fn); }
    void setOnEnterTransitionDidFinishCallback(std::function<void()> fn) { onEnterDoneCb_ = std::move(fn); }

    // Actions. A fresh action object per run; the node keeps it until it is done or stopped.
    Action* runAction(Ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers on eng::scheduler() bound to this node. The node is kept alive while its callback
    // runs, so a callback may remove its own node.
    TimerId schedule(std::function<void(double)> fn, double interval, double delay = -1.0);
    TimerId scheduleOnce(std::function<void(double)> fn, double delay);
    TimerId scheduleUpdate(std::function<void(double)> fn);
    void unschedule(TimerId id) { scheduler().unschedule(id); }
    void unscheduleAllCallbacks() { scheduler().unscheduleTarget(this); }

    // Pauses this node's actions and timers by hand (on top of the running state).
    void pause();
    void resume();
    bool isPaused() const { return paused_ || !running_; }

    // Touch. A touch-enabled node is offered a touch when it begins, top-most node first; the
    // node claims it by returning true from onTouchBegan, and a claiming node that swallows hides
    // it from the nodes below. The default handlers call the callbacks of setTouchCallbacks;
    // without a began callback a node claims touches that hit its content box.
    struct TouchCallbacks {
        std::function<bool(Touch&)> began = {};
        std::function<void(Touch&)> moved = {}, ended = {}, cancelled = {}, longPress = {};
    };
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool on) { swallowTouches_ = on; }
    bool isSwallowTouches() const { return swallowTouches_; }
    void setTouchCallbacks(TouchCallbacks cbs);
    // Held this long without moving away: onLongPress, once per touch (0: never).
    void setLongPressTime(double seconds) { longPress_ = seconds; }
    double getLongPressTime() const { return longPress_; }
    virtual bool onTouchBegan(Touch& t);
    virtual void onTouchMoved(Touch& t);
    virtual void onTouchEnded(Touch& t);
    virtual void onTouchCancelled(Touch& t);
    virtual void onLongPress(Touch& t);
    // False while an ancestor clips away the point (clipping nodes override).
    virtual bool admitsTouchAt(Vec2 world) const { return true; }

    // The back key (Escape on the desktop) reaches every running node with a handler, top first.
    void setKeyHandler(std::function<void(Key)> fn) { keyHandler_ = std::move(fn); }
    const std::function<void(Key)>& keyHandler() const { return keyHandler_; }

    // Drawing: visit draws children with z < 0, itself, then the rest.
    virtual void visit(Renderer& r, const DrawState& parent);
    virtual void draw(Renderer& r, const DrawState& self) {}
    // Whether draw() keeps inside the content box, so that a subtree whose boxes all lie outside
    // a clip draws nothing there. Nodes that draw beyond their box (particles) say no; one whose
    // answer changes calls boundsChanged().
    virtual bool drawsInsideBox() const { return true; }
    // Whether this node or a descendant may draw inside `clip` (design space); `parent` maps the
    // parent's space to design space.
    bool mayDrawIn(const Rect& clip, const Affine& parent) const;

    uint64_t arrival() const { return arrival_; }

protected:
    ~Node() override;
    DrawState childState(const DrawState& parent) const;
    // What this node or a descendant covers changed: the kept bounds of it and its ancestors go
    // (nodes outside any parent, as widgets' parts, let every kept bound go).
    void boundsChanged();

private:
    friend class ActionManager;
    template <class T>
    void set(T& field, const T& v) {
        if (field == v) return;
        field = v;
        boundsChanged();
    }
    void keepBounds() const;
    void insertChild(Node* child, int z);
    void stepActions(double dt);
    void dropEndedActions();
    void updatePauseState();

    std::string name_;
    int tag_ = kInvalidTag;
    int z_ = 0;
    uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<Ptr<Node>> children_;

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, turn_ = 1;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = true, cascadeColor_ = false;
    bool grey_ = false;

    // What the subtree covers in this node's space (width < 0: nothing), kept from a walk that
    // found it wholly outside a clip, so that later frames skip it without walking it again.
    mutable Rect bounds_;
    mutable uint64_t boundsEpoch_ = 0;  // 0: not kept

    bool running_ = false, paused_ = false;
    std::function<void()> onEnterCb_, onExitCb_, onEnterDoneCb_;

    std::vector<Ptr<Action>> actions_;
    bool inActionManager_ = false;
    int steppingActions_ = 0;

    bool touchEnabled_ = false, swallowTouches_ = true;
    double longPress_ = 0;
    std::unique_ptr<TouchCallbacks> touchCbs_;
    std::function<void(Key)> keyHandler_;
};

}  // namespace eng
