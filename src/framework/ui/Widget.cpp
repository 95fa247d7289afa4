/*
 * Shared widget behaviour: touches, press state, cloning, and fitting a screen to the window. Each
 * stage of a touch runs in the same order: highlight, the subclass's handler, the ancestors'
 * interceptTouchEvent, then the listeners. A clone is built by the subclass's createCloneInstance
 * and filled by copyProperties and copyChildren. Fitting scales the root by the window's height,
 * then extends backdrops over the sides this leaves bare.
 */
#include "framework/ui/Widget.h"

#include "framework/ui/ImageView.h"
#include "framework/ui/Layout.h"

#include "engine/Director.h"
#include "engine/Input.h"
#include "platform/Guard.h"

namespace fw::ui {

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

bool Widget::drawsInsideBox() const {
    const eng::Size size = getContentSize();
    bool inside = true;
    const_cast<Widget*>(this)->forEachRenderer([&](eng::Node& n) {
        if (!inside || !n.isVisible()) return;
        const eng::Rect b = n.getBoundingBox();
        // One unit of overhang is tolerated: in a box 100 wide, a renderer may reach from -1 to
        // 101.
        inside = b.minX() >= -1 && b.minY() >= -1 && b.maxX() <= size.width + 1 && b.maxY() <= size.height + 1;
    });
    return inside;
}

namespace detail {
void forgetLayoutRoot(Widget* root);
}

Widget::~Widget() {
    if (timelines_) detail::forgetLayoutRoot(this);
}

void Widget::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!on && highlighted_) {
        // Set directly, because setHighlighted would call onPressStateChanged a second time.
        highlighted_ = false;
        boundsChanged();  // a zooming button grows out of its box while pressed
    }
    onPressStateChanged();
}

void Widget::setBright(bool on) {
    if (bright_ == on) return;
    bright_ = on;
    onPressStateChanged();
}

void Widget::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    boundsChanged();
    onPressStateChanged();
}

// The touch goes on, but cancelled_ stays set until the next press: moves no longer light the
// widget, and its release is reported as Canceled, so no click follows.
void Widget::cancelPress() {
    if (!pressed_) return;
    cancelled_ = true;
    setHighlighted(false);
}

void Widget::dispatchTouchEvent(TouchEventType type) {
    if (touchListener_) {
        auto fn = touchListener_;  // the listener may replace itself
        plat::guardCall("widget touch listener", [&] { fn(this, type); });
    }
    // Canceled never reaches the click listener, so a release outside the widget does not click.
    if (type == TouchEventType::Ended && clickListener_) {
        auto fn = clickListener_;
        plat::guardCall("widget click listener", [&] { fn(this); });
    }
}

Widget* Widget::parentWidget() const {
    for (eng::Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    return nullptr;
}

void Widget::propagate(TouchEventType type, eng::Touch& t) {
    if (!propagate_) return;
    if (Widget* p = parentWidget()) p->interceptTouchEvent(type, this, t);
}

// Hands the event up unchanged, with sender still the widget that was touched. Each ancestor
// applies its own propagate_, so one that has it off stops the chain there.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, eng::Touch& t) {
    if (!propagate_) return;
    if (Widget* p = parentWidget()) p->interceptTouchEvent(type, sender, t);
}

bool Widget::onTouchBegan(eng::Touch& t) {
    if (!enabled_ || !isVisibleInTree() || !hitTest(t.location)) return false;
    // A handler or listener may drop the last other reference to this widget, and members are
    // still used after those calls.
    eng::Ptr<Widget> keep(this);
    pressed_ = true;
    cancelled_ = false;
    began_ = moved_ = t.location;
    setHighlighted(true);
    handleTouchBegan(t);
    propagate(TouchEventType::Began, t);
    dispatchTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(eng::Touch& t) {
    eng::Ptr<Widget> keep(this);
    moved_ = t.location;
    // Dragging off the widget turns the highlight off and dragging back turns it on again, unless
    // the press was cancelled.
    if (!cancelled_) setHighlighted(hitTest(t.location));
    handleTouchMoved(t);
    propagate(TouchEventType::Moved, t);
    dispatchTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(eng::Touch& t) {
    eng::Ptr<Widget> keep(this);
    ended_ = t.location;
    // Settled before the highlight goes and the handlers run, since either may change the widget's
    // bounds.
    const bool inside = !cancelled_ && hitTest(t.location);
    // Cleared first, so a cancelPress from a handler finds no press and does nothing.
    pressed_ = false;
    setHighlighted(false);
    handleTouchEnded(t, inside);
    propagate(TouchEventType::Ended, t);
    dispatchTouchEvent(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::onTouchCancelled(eng::Touch& t) {
    eng::Ptr<Widget> keep(this);
    pressed_ = false;
    setHighlighted(false);
    handleTouchEnded(t, false);
    propagate(TouchEventType::Canceled, t);
    dispatchTouchEvent(TouchEventType::Canceled);
}

void Widget::setGrey(bool on) {
    eng::Node::setGrey(on);
    forEachRenderer([on](eng::Node& n) { n.setGrey(on); });
}

void Widget::setContentSize(eng::Size s) {
    customSize_ = true;
    eng::Node::setContentSize(s);
}

// The size a widget takes from its own content. Once setContentSize has been called, it no longer
// has an effect.
void Widget::setNaturalSize(eng::Size s) {
    if (!customSize_) eng::Node::setContentSize(s);
}

void Widget::copyProperties(const Widget& from) {
    setName(from.getName());
    setTag(from.getTag());
    setPosition(from.getPosition());
    setAnchorPoint(from.getAnchorPoint());
    setContentSize(from.getContentSize());
    setScale(from.getScaleX(), from.getScaleY());
    setRotation(from.getRotation());
    setVisible(from.isVisible());
    setOpacity(from.getOpacity());
    setColor(from.getColor());
    setCascadeOpacityEnabled(from.isCascadeOpacityEnabled());
    setTouchEnabled(from.isTouchEnabled());
    setSwallowTouches(from.isSwallowTouches());
    enabled_ = from.enabled_;
    bright_ = from.bright_;
    propagate_ = from.propagate_;
    // Must follow setContentSize above, which sets the flag: a copy of a naturally sized widget
    // would otherwise stop following its content.
    customSize_ = from.customSize_;
    if (from.isGrey()) setGrey(true);
}

eng::Ptr<Widget> Widget::clone() const {
    eng::Ptr<Widget> w = createCloneInstance();
    w->copyProperties(*this);
    w->copyChildren(*this);
    // The enabled and bright flags were copied without their setters, so the look is brought up to
    // date here, once everything is in place.
    w->onPressStateChanged();
    return w;
}

// Children that are not widgets are left out of the copy, as they have no clone to call.
void Widget::copyChildren(const Widget& from) {
    for (const auto& child : from.getChildren())
        if (const auto* cw = dynamic_cast<const Widget*>(child.get())) addChild(cw->clone(), child->getLocalZOrder());
}

void Widget::setWidgetScale(eng::Node* widget) {
    if (!widget) return;
    const eng::Size win = eng::director().getWinSize();
    widget->setAnchorPoint({0.5f, 0.5f});
    widget->setPosition(win.width / 2, win.height / 2);
    // Height alone decides: a window 568 high gives 0.5, whatever its width.
    widget->setScale(win.height / 1136.0f);
    // The height-based scale leaves the window's sides uncovered: a backdrop as large as the whole
    // layout (the root's own colour or picture, or a dim panel over all of it) must reach them.
    coverWindowWithBackdrops(widget);
    const eng::Size full = widget->getContentSize();
    const bool screenSized = full.width >= 640 && full.height >= 960;
    // A backdrop picture as large as the whole layout grows to the window's box too (its nine
    // slices or its picture stretched), so the screen beneath never shows at the sides.
    const float scale = widget->getScaleX();
    // The window's box in the layout's own coordinates, which relies on the centring above. A 640
    // by 1136 layout in an 852 by 1136 window has scale 1, so the box runs from x = -106 to 746.
    const eng::Rect shown(full.width / 2 - win.width / (2 * scale), full.height / 2 - win.height / (2 * scale),
                          win.width / scale, win.height / scale);
    auto widen = [&](eng::Node* n, const eng::Rect& box) {
        auto* picture = dynamic_cast<ImageView*>(n);
        // Scaled or turned pictures are left alone, because the new size and position are worked
        // out as if the content box were the box on screen.
        if (!picture || !screenSized || n->getScaleX() != 1 || n->getScaleY() != 1 || n->getRotation() != 0) return;
        if (box.minX() > 0 || box.minY() > 0 || box.maxX() < full.width || box.maxY() < full.height) return;
        // The union of both boxes, so a picture already wider than the window is not shrunk.
        const float x0 = std::min(box.minX(), shown.minX()), y0 = std::min(box.minY(), shown.minY());
        const float x1 = std::max(box.maxX(), shown.maxX()), y1 = std::max(box.maxY(), shown.maxY());
        const eng::Vec2 a = n->getAnchorPoint();
        picture->ignoreContentAdaptWithSize(false);
        picture->setContentSize({x1 - x0, y1 - y0});
        // The anchor's place in the new box: from -106 to 746 with anchor 0.5, x is 320.
        picture->setPosition(x0 + a.x * (x1 - x0), y0 + a.y * (y1 - y0));
    };
    for (const auto& child : widget->getChildren()) widen(child.get(), child->getBoundingBox());
}

void Widget::coverWindowWithBackdrops(eng::Node* root) {
    if (!root) return;
    const eng::Size full = root->getContentSize();
    const bool screenSized = full.width >= 640 && full.height >= 960;
    auto stretch = [&](eng::Node* n, eng::Vec2 origin) {
        auto* panel = dynamic_cast<Layout*>(n);
        if (!panel) return;
        const bool solid = panel->getBackGroundColorType() == Layout::BackGroundColorType::Solid;
        // A picture only on a screen-sized layout: a dialog's own frame keeps its size.
        if (!solid && (panel->getBackGroundImage().empty() || !screenSized)) return;
        const eng::Size sz = panel->getContentSize();
        // The panel must reach all four edges of the root; one that leaves any margin keeps its
        // own size.
        if (origin.x <= 0 && origin.y <= 0 && origin.x + sz.width >= full.width && origin.y + sz.height >= full.height)
            panel->setBackGroundColorCoversWindow(true);
    };
    // The root counts as starting at 0, 0 because its bounding box is in its parent's coordinates,
    // unlike those of its children.
    stretch(root, {0, 0});
    for (const auto& child : root->getChildren()) stretch(child.get(), child->getBoundingBox().origin);
}

// Depth first, a node before its children, so the first match in that order wins. A node with the
// right name that is not a Widget does not end the search, which goes on among its children.
Widget* seekWidget(eng::Node* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->getName() == name)
        if (auto* w = dynamic_cast<Widget*>(root)) return w;
    for (const auto& child : root->getChildren())
        if (Widget* found = seekWidget(child.get(), name)) return found;
    return nullptr;
}

}  // namespace fw::ui
