/*
 * Moves an inner container behind a clipped view by drags, jumps and timed scrolls. These all end
 * in setInnerContainerPosition, which clamps the position and reports a real move through
 * onInnerMoved. Drags come by two ways, the view's own touches and presses on child widgets seen
 * in interceptTouchEvent, and both feed the same onDrag hooks, which subclasses can override. A
 * new touch or jump cancels the running scroll first, so the timer and the finger do not pull
 * against each other.
 */
#include "framework/ui/ScrollView.h"

#include <algorithm>

#include "engine/Input.h"
#include "platform/Guard.h"

namespace fw::ui {

ScrollView::ScrollView() : inner_(Layout::create()) {
    setTouchEnabled(true);
    setClippingEnabled(true);
    inner_->setPropagateTouchEvents(true);
    // Calls the Node version directly, because this class's addChild would try to put the inner
    // container into itself.
    eng::Node::addChild(inner_.get(), 0);
    setContentSize({200, 200});
    setCustomSize(false);
}

void ScrollView::setContentSize(eng::Size s) {
    // Keep the same distance from the top when the view changes height.
    const float fromTop = inner_->getContentSize().height + inner_->getPositionY() - getContentSize().height;
    Layout::setContentSize(s);
    const eng::Size in = inner_->getContentSize();
    // The inner container is never smaller than the view, so the scroll range cannot turn
    // negative.
    inner_->setContentSize({std::max(in.width, s.width), std::max(in.height, s.height)});
    setInnerContainerPosition({inner_->getPositionX(), s.height - inner_->getContentSize().height + fromTop});
}

// With a view of 200 and an inner height of 500 at y -300, the top is shown and fromTop is 0.
// Growing to 800 gives y = 200 - 800 + 0 = -600, still the top.
void ScrollView::setInnerContainerSize(eng::Size s) {
    const eng::Size view = getContentSize();
    const float fromTop = inner_->getContentSize().height + inner_->getPositionY() - view.height;
    inner_->setContentSize({std::max(s.width, view.width), std::max(s.height, view.height)});
    // The top stays where it was, as content added at the bottom should not move what is shown.
    setInnerContainerPosition({inner_->getPositionX(), view.height - inner_->getContentSize().height + fromTop});
}

eng::Vec2 ScrollView::minOffset() const {
    const eng::Size view = getContentSize(), in = inner_->getContentSize();
    return {std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height)};
}

void ScrollView::setInnerContainerPosition(eng::Vec2 p) {
    const eng::Vec2 lo = minOffset();
    p = {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
    // Compared after clamping, so dragging on against an end reports nothing.
    if (p == inner_->getPosition()) return;
    inner_->setPosition(p);
    onInnerMoved();
}

void ScrollView::onInnerMoved() { notify(EventType::Scrolling); }

void ScrollView::notify(EventType type) {
    if (!listener_) return;
    // Calls a copy, so a listener that replaces itself through addEventListener does not destroy
    // the function being run.
    auto fn = listener_;
    plat::guardCall("scroll view listener", [&] { fn(this, type); });
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100); }

// Vertically the top is at the most negative y and the bottom at 0. With minOffset().y at -300, 25
// percent gives -300 + 75 = -225.
void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    const float lo = minOffset().y;
    setInnerContainerPosition({inner_->getPositionX(), lo - lo * std::clamp(percent, 0.0f, 100.0f) / 100});
}

// Horizontally it runs the other way: the left end is at 0 and the right end at minOffset().x, so
// 25 percent of -300 gives -75.
void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    setInnerContainerPosition({minOffset().x * std::clamp(percent, 0.0f, 100.0f) / 100, inner_->getPositionY()});
}

void ScrollView::jumpToPercentBothDirection(eng::Vec2 percent) {
    stopAutoScroll();
    const eng::Vec2 lo = minOffset();
    setInnerContainerPosition({lo.x * std::clamp(percent.x, 0.0f, 100.0f) / 100,
                               lo.y - lo.y * std::clamp(percent.y, 0.0f, 100.0f) / 100});
}

void ScrollView::scrollToTop(double seconds) { scrollToPercentVertical(0, seconds); }
void ScrollView::scrollToBottom(double seconds) { scrollToPercentVertical(100, seconds); }

void ScrollView::scrollToPercentVertical(float percent, double seconds) {
    const float lo = minOffset().y;
    scrollTo({inner_->getPositionX(), lo - lo * std::clamp(percent, 0.0f, 100.0f) / 100}, seconds);
}

void ScrollView::scrollToPercentHorizontal(float percent, double seconds) {
    scrollTo({minOffset().x * std::clamp(percent, 0.0f, 100.0f) / 100, inner_->getPositionY()}, seconds);
}

// The destination need not be within range, as each step is clamped. With no duration the move
// happens at once, but onAutoScrollEnded is still called, so callers waiting for the end need no
// special case.
void ScrollView::scrollTo(eng::Vec2 dest, double seconds) {
    stopAutoScroll();
    if (seconds <= 0) {
        setInnerContainerPosition(dest);
        onAutoScrollEnded();
        return;
    }
    autoFrom_ = inner_->getPosition();
    autoTo_ = dest;
    autoTime_ = seconds;
    autoElapsed_ = 0;
    autoTimer_ = scheduleUpdate([this](double dt) { stepAutoScroll(dt); });
}

void ScrollView::stepAutoScroll(double dt) {
    autoElapsed_ = std::min(autoTime_, autoElapsed_ + dt);
    const float k = static_cast<float>(autoElapsed_ / autoTime_);
    // Halfway through the time (k 0.5) the view has already covered 0.75 of the way.
    const float e = 1 - (1 - k) * (1 - k);  // slows towards the end
    setInnerContainerPosition(autoFrom_ + (autoTo_ - autoFrom_) * e);
    if (autoElapsed_ >= autoTime_) {
        // The timer goes first, so that isAutoScrolling is false in the end hook and a new scroll
        // started there is not cancelled.
        stopAutoScroll();
        onAutoScrollEnded();
    }
}

// Also used to cut a scroll short; the end hook is not called then.
void ScrollView::stopAutoScroll() {
    if (autoTimer_) unschedule(autoTimer_);
    autoTimer_ = 0;
}

void ScrollView::onAutoScrollEnded() { notify(EventType::AutoScrollEnded); }

void ScrollView::onExit() {
    stopAutoScroll();
    Layout::onExit();
}

// Subtracts two converted points, which gives the movement in the view's own units, not in screen
// units.
eng::Vec2 ScrollView::toNodeDelta(const eng::Touch& t) const {
    return convertToNodeSpace(t.location) - convertToNodeSpace(t.previousLocation);
}

// Movement across the direction is dropped; with Direction::None the view stays put.
void ScrollView::onDragMoved(eng::Vec2 d) {
    eng::Vec2 p = inner_->getPosition();
    if (direction_ == Direction::Horizontal || direction_ == Direction::Both) p.x += d.x;
    if (direction_ == Direction::Vertical || direction_ == Direction::Both) p.y += d.y;
    setInnerContainerPosition(p);
}

// A press on the view itself drags from the first move, without the take-over distance that child
// presses need.
void ScrollView::handleTouchBegan(eng::Touch&) {
    stopAutoScroll();
    dragging_ = true;
    childPress_ = false;
    dragTotal_ = {};
    onDragBegan();
}

void ScrollView::handleTouchMoved(eng::Touch& t) {
    if (!dragging_) return;
    const eng::Vec2 d = toNodeDelta(t);
    dragTotal_ = dragTotal_ + d;
    onDragMoved(d);
}

// dragTotal_ is kept until the next press, since isTouchMoved may be asked after release.
void ScrollView::handleTouchEnded(eng::Touch&, bool) {
    if (!dragging_) return;
    dragging_ = false;
    onDragEnded();
}

// Follows a press that began on a child. Until the drag passes kTakeOverDistance the child keeps
// its press; after that the press is cancelled and the moves scroll the view.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, eng::Touch& t) {
    // The view's own touches are handled by the handleTouch methods; counting them here too would
    // double the drag.
    if (sender == this) return;
    switch (type) {
        case TouchEventType::Began:
            stopAutoScroll();
            childPress_ = true;
            dragging_ = false;
            dragTotal_ = {};
            break;
        case TouchEventType::Moved: {
            if (!childPress_) break;
            const eng::Vec2 d = toNodeDelta(t);
            dragTotal_ = dragTotal_ + d;
            if (!dragging_) {
                // Only movement along the direction counts. In a vertical view a drag of (12, 6)
                // has length 6 and leaves the press to the child; at (12, 11) it is taken over.
                const eng::Vec2 along{direction_ == Direction::Vertical ? 0 : dragTotal_.x,
                                      direction_ == Direction::Horizontal ? 0 : dragTotal_.y};
                if (direction_ == Direction::None || along.length() <= kTakeOverDistance) break;
                dragging_ = true;
                sender->cancelPress();
                onDragBegan();
                // Applies the whole distance gathered so far, so the content catches up with the
                // finger; later moves add only their own delta.
                onDragMoved(along);
            } else {
                onDragMoved(d);
            }
            break;
        }
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            childPress_ = false;
            if (dragging_) {
                dragging_ = false;
                onDragEnded();
            }
            break;
    }
    Layout::interceptTouchEvent(type, sender, t);
}

void ScrollView::copyProperties(const Widget& from) {
    Layout::copyProperties(from);
    if (const auto* v = dynamic_cast<const ScrollView*>(&from)) {
        direction_ = v->direction_;
        bounce_ = v->bounce_;
        inner_->setContentSize(v->inner_->getContentSize());
        // Set on the container itself, so copying neither clamps nor reports scrolling.
        inner_->setPosition(v->inner_->getPosition());
    }
}

void ScrollView::copyChildren(const Widget& from) {
    if (const auto* v = dynamic_cast<const ScrollView*>(&from)) {
        // Clones go into the new inner container with their z order; children that are not widgets
        // are left out.
        for (const auto& child : v->inner_->getChildren())
            if (const auto* cw = dynamic_cast<const Widget*>(child.get()))
                inner_->addChild(cw->clone(), child->getLocalZOrder());
    }
}

}  // namespace fw::ui
