#pragma once
// A clipped view over a larger inner container that drags along its direction. Children added
// to the view go into the inner container. A press on a child widget that then drags farther
// than a few points is taken over by the view: the child's press ends without a click and the
// view scrolls. The inner container's position runs from (view - inner) (top or left end shown)
// to 0 (bottom or right end shown), as in the usual engines.
#include "framework/ui/Layout.h"

namespace fw::ui {

class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType { Scrolling, AutoScrollEnded };
    using Listener = std::function<void(ScrollView* sender, EventType type)>;

    // Drag distance after which the view takes a child's press over.
    static constexpr float kTakeOverDistance = 10.0f;

    static eng::Ptr<ScrollView> create() { return eng::make<ScrollView>(); }
    ScrollView();

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    // At least the view's own size.
    void setInnerContainerSize(eng::Size s);
    eng::Size getInnerContainerSize() const { return inner_->getContentSize(); }
    Layout* getInnerContainer() const { return inner_.get(); }
    // Clamped to the scrollable range.
    void setInnerContainerPosition(eng::Vec2 p);
    eng::Vec2 getInnerContainerPosition() const { return inner_->getPosition(); }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void addEventListener(Listener fn) { listener_ = std::move(fn); }

    // Children go to the inner container, by whatever pointer they are added.
    using Layout::addChild;
    void addChild(eng::Node* child, int z) override { inner_->addChild(child, z); }
    void removeAllChildren(bool cleanup = true) override { inner_->removeAllChildren(cleanup); }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0: top (left) end, 100: bottom (right) end.
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(eng::Vec2 percent);
    // Animated over `seconds` on the frame loop.
    void scrollToTop(double seconds);
    void scrollToBottom(double seconds);
    void scrollToPercentVertical(float percent, double seconds);
    void scrollToPercentHorizontal(float percent, double seconds);
    bool isAutoScrolling() const { return autoTimer_ != 0; }
    // Whether the touch in progress (or the last one) dragged the view farther than a tap may
    // move; children that listen to the same touch ask it on release.
    bool isTouchMoved() const { return dragTotal_.length() > kTakeOverDistance; }

    void setContentSize(eng::Size s) override;
    std::string_view typeName() const override { return "ScrollView"; }
    void interceptTouchEvent(TouchEventType type, Widget* sender, eng::Touch& t) override;
    void onExit() override;

protected:
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
    void copyProperties(const Widget& from) override;
    void copyChildren(const Widget& from) override;
    void handleTouchBegan(eng::Touch& t) override;
    void handleTouchMoved(eng::Touch& t) override;
    void handleTouchEnded(eng::Touch& t, bool inside) override;

    // Drags, from the view's own touches and from taken-over child presses.
    virtual void onDragBegan() {}
    virtual void onDragMoved(eng::Vec2 delta);  // node-space delta
    virtual void onDragEnded() {}
    // The inner container moved (drag, jump or animation).
    virtual void onInnerMoved();
    virtual void onAutoScrollEnded();
    void scrollTo(eng::Vec2 dest, double seconds);
    eng::Vec2 minOffset() const;  // the most negative position allowed
    bool isDragging() const { return dragging_; }
    // Total drag so far in node space.
    eng::Vec2 dragDistance() const { return dragTotal_; }
    void notify(EventType type);

private:
    eng::Vec2 toNodeDelta(const eng::Touch& t) const;
    void stepAutoScroll(double dt);
    void stopAutoScroll();

    eng::Ptr<Layout> inner_;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    Listener listener_;
    bool dragging_ = false, childPress_ = false;
    eng::Vec2 dragTotal_;
    eng::TimerId autoTimer_ = 0;
    eng::Vec2 autoFrom_, autoTo_;
    double autoTime_ = 0, autoElapsed_ = 0;
};

}  // namespace fw::ui
