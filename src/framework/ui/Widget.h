#pragma once
// The base of every UI widget: a node that takes touches (claiming a touch on its box; the
// top-most claiming widget swallows it), reports began/moved/ended/cancelled to its listener
// inside the error guard, and has an enabled and a bright state. A press released outside the
// widget is reported as cancelled. Widgets draw their looks from private renderer nodes (images,
// labels) inside draw(), so getChildren() holds only what a screen or layout added.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Node.h"

namespace eng {
struct Touch;
}

namespace fw::ui {

struct Timeline;
struct LayoutTimelines;

enum class TouchEventType { Began, Moved, Ended, Canceled };

class Widget : public eng::Node {
public:
    using TouchListener = std::function<void(Widget* sender, TouchEventType type)>;
    using ClickListener = std::function<void(Widget* sender)>;

    static eng::Ptr<Widget> create() { return eng::make<Widget>(); }
    Widget();

    // One listener of each kind; setting another replaces it. A click is a press released inside.
    void addTouchEventListener(TouchListener fn) { touchListener_ = std::move(fn); }
    void addClickEventListener(ClickListener fn) { clickListener_ = std::move(fn); }

    // A disabled widget takes no touches (touches fall through to what lies below).
    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Not bright: drawn in the widget's disabled look.
    virtual void setBright(bool on);
    bool isBright() const { return bright_; }
    // Pressed look while a press is held inside.
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }

    eng::Vec2 getTouchBeganPosition() const { return began_; }
    eng::Vec2 getTouchMovePosition() const { return moved_; }
    eng::Vec2 getTouchEndPosition() const { return ended_; }

    // Whether this widget's touches are also shown to the scroll views it sits in, so that
    // dragging a button in a list scrolls the list (on by default).
    void setPropagateTouchEvents(bool on) { propagate_ = on; }
    bool isPropagateTouchEvents() const { return propagate_; }
    // Ends the current press without a click (a scroll view took the drag over).
    void cancelPress();

    // A fresh widget of the same kind and properties, with a clone of every widget child.
    // Listeners are not copied.
    eng::Ptr<Widget> clone() const;

    // The layout type name ("Button", "Panel", ...).
    virtual std::string_view typeName() const { return "Node"; }

    // Anchor at the centre, position at the screen centre, uniform scale screen height / 1136.
    static void setWidgetScale(eng::Node* widget);
    // A solid dim (or, on a screen-sized layout, a backdrop picture) of a panel as large as the
    // whole layout at `root` fills the window wherever the layout is drawn: setWidgetScale does
    // this for the layouts it fits, a pop-up laid into an already fitted screen calls it itself.
    static void coverWindowWithBackdrops(eng::Node* root);

    // Timelines of the layout this widget is the root of (set by the loader).
    void setLayoutTimelines(std::shared_ptr<const LayoutTimelines> t) { timelines_ = std::move(t); }
    const std::shared_ptr<const LayoutTimelines>& layoutTimelines() const { return timelines_; }

    bool onTouchBegan(eng::Touch& t) override;
    void onTouchMoved(eng::Touch& t) override;
    void onTouchEnded(eng::Touch& t) override;
    void onTouchCancelled(eng::Touch& t) override;

    // A touch of a descendant, shown to the ancestors before it is handled (scroll views use it).
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, eng::Touch& t);

    void setGrey(bool on) override;
    // A size set from outside sticks; widgets that size themselves from their art stop doing so.
    void setContentSize(eng::Size s) override;
    bool hasCustomSize() const { return customSize_; }

protected:
    ~Widget() override;
    virtual eng::Ptr<Widget> createCloneInstance() const { return create(); }
    // Copies what is special to the kind; every override calls its base first.
    virtual void copyProperties(const Widget& from);
    // Adds clones of `from`'s widget children (containers with an inner area override it).
    virtual void copyChildren(const Widget& from);
    // The look follows enabled/bright/highlighted.
    virtual void onPressStateChanged() {}
    // Touch hooks for widgets that act on touches themselves (slider, scroll views).
    virtual void handleTouchBegan(eng::Touch& t) {}
    virtual void handleTouchMoved(eng::Touch& t) {}
    virtual void handleTouchEnded(eng::Touch& t, bool inside) {}
    // Extra renderer nodes drawn in draw(); kept in sync with the grey look.
    virtual void forEachRenderer(const std::function<void(eng::Node&)>& fn) {}
    // The renderer nodes as the last frame placed them stay inside the box.
    bool drawsInsideBox() const override;
    void dispatchTouchEvent(TouchEventType type);
    // The size the content gives, unless a size was set from outside.
    void setNaturalSize(eng::Size s);
    void setCustomSize(bool on) { customSize_ = on; }
    Widget* parentWidget() const;

private:
    void propagate(TouchEventType type, eng::Touch& t);

    bool enabled_ = true, bright_ = true, highlighted_ = false, propagate_ = true;
    bool customSize_ = false;
    bool pressed_ = false;    // a press of this widget is under way
    bool cancelled_ = false;  // ...and was taken over
    TouchListener touchListener_;
    ClickListener clickListener_;
    eng::Vec2 began_, moved_, ended_;
    std::shared_ptr<const LayoutTimelines> timelines_;
};

// The widget of that name at or below `root` (depth-first, children in draw order), or nullptr.
Widget* seekWidget(eng::Node* root, std::string_view name);
template <class T>
T* seekWidget(eng::Node* root, std::string_view name) {
    return dynamic_cast<T*>(seekWidget(root, name));
}

}  // namespace fw::ui
