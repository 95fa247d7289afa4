/*
 * Keeps an ordered list of item widgets inside the scroll view's inner container and places them
 * in a column or row. items_ holds raw pointers to widgets that are also children of that
 * container, so insertion and removal change both together and then call doLayout. doLayout sizes
 * the container to the items and positions them one after another. Touches on an item, or on
 * something inside it, are traced back to its index and reported to the listener.
 */
#include "framework/ui/ListView.h"

#include <algorithm>

#include "platform/Guard.h"
#include "platform/Log.h"

namespace fw::ui {

ListView::ListView() = default;

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, items_.size()); }

void ListView::insertCustomItem(Widget* item, size_t index) {
    if (!item) return;
    if (item->getParent()) {
        PLOG_WARN("ui") << "list view " << getName() << ": item " << item->getName() << " already has a parent";
        return;
    }
    getInnerContainer()->addChild(item);
    // An index past the end appends: 9 in a list of 3 is taken as 3.
    items_.insert(items_.begin() + static_cast<long>(std::min(index, items_.size())), item);
    doLayout();
}

void ListView::addChild(eng::Node* child, int z) {
    // Widgets become items; other nodes go to the scroll view and take no part in the layout.
    if (auto* w = dynamic_cast<Widget*>(child)) {
        child->setLocalZOrder(z);
        pushBackCustomItem(w);
    } else {
        ScrollView::addChild(child, z);
    }
}

void ListView::pushBackDefaultItem() { insertDefaultItem(items_.size()); }

void ListView::insertDefaultItem(size_t index) {
    if (!model_) return;
    // Holds the clone until the inner container has taken it.
    auto item = model_->clone();
    insertCustomItem(item.get(), index);
}

void ListView::removeItem(size_t index) {
    if (index >= items_.size()) return;
    Widget* item = items_[index];
    // The raw pointer leaves the list before the item leaves its parent, which may free it.
    items_.erase(items_.begin() + static_cast<long>(index));
    if (selected_ == index) selected_ = SIZE_MAX;
    item->removeFromParent();
    doLayout();
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    // Walks a copy, so a change to items_ while an item is being removed cannot upset the loop.
    for (Widget* item : std::vector<Widget*>(items_)) item->removeFromParent();
    items_.clear();
    selected_ = SIZE_MAX;
    doLayout();
}

size_t ListView::getIndex(const Widget* item) const {
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? SIZE_MAX : static_cast<size_t>(it - items_.begin());
}

void ListView::setItemsMargin(float m) {
    margin_ = m;
    doLayout();
}

void ListView::setGravity(Gravity g) {
    gravity_ = g;
    doLayout();
}

void ListView::setContentSize(eng::Size s) {
    ScrollView::setContentSize(s);
    doLayout();
}

// Two passes: the first adds up the extents to size the container, the second places the items.
// The y axis points up, so a column starts at the full height and works down. Heights 50 and 30
// with margin 10 give a total of 90; the first item's bottom edge is at 40 and the second's at 0.
void ListView::doLayout() {
    const bool horizontal = getDirection() == Direction::Horizontal;
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const eng::Size sz = items_[i]->getBoundingBox().size;
        total += (horizontal ? sz.width : sz.height) + (i ? margin_ : 0);
    }
    const eng::Size view = getContentSize();
    setInnerContainerSize(horizontal ? eng::Size{total, view.height} : eng::Size{view.width, total});
    const eng::Size in = getInnerContainerSize();
    float cursor = horizontal ? 0 : in.height;
    for (Widget* item : items_) {
        const eng::Rect bb = item->getBoundingBox();
        // Move the item so that its box lands at the cursor, wherever its anchor sits.
        const eng::Vec2 toOrigin = item->getPosition() - bb.origin;
        float x, y;
        if (horizontal) {
            x = cursor;
            // A gravity that belongs to the other axis, such as Left in a row, centres the item.
            y = gravity_ == Gravity::Top            ? in.height - bb.size.height
                : gravity_ == Gravity::Bottom       ? 0
                                                    : (in.height - bb.size.height) / 2;
            cursor += bb.size.width + margin_;
        } else {
            y = cursor - bb.size.height;
            x = gravity_ == Gravity::Left    ? 0
                : gravity_ == Gravity::Right ? in.width - bb.size.width
                                             : (in.width - bb.size.width) / 2;
            cursor -= bb.size.height + margin_;
        }
        item->setPosition(eng::Vec2{x, y} + toOrigin);
    }
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, eng::Touch& t) {
    // Read before the base class handles the event and can change the drag state.
    const bool tap = type == TouchEventType::Ended && !isDragging();
    ScrollView::interceptTouchEvent(type, sender, t);
    if (type != TouchEventType::Began && !tap) return;
    // The item that holds the sender.
    for (eng::Node* n = sender; n && n != this; n = n->getParent()) {
        // Nodes that are not widgets cast to null, which is never an item, so the walk goes on to
        // their parent.
        const size_t i = getIndex(dynamic_cast<Widget*>(n));
        if (i == SIZE_MAX) continue;
        selected_ = i;
        if (listListener_) {
            // Called through a copy, so the listener may replace itself while it runs.
            auto fn = listListener_;
            const EventType e = tap ? EventType::OnSelectedItemEnd : EventType::OnSelectedItemStart;
            plat::guardCall("list view listener", [&] { fn(this, e); });
        }
        break;
    }
}

void ListView::copyProperties(const Widget& from) {
    ScrollView::copyProperties(from);
    if (const auto* l = dynamic_cast<const ListView*>(&from)) {
        margin_ = l->margin_;
        gravity_ = l->gravity_;
        // The model is shared with the source, which is enough because insertDefaultItem clones it
        // for each item.
        model_ = l->model_;
    }
}

void ListView::copyChildren(const Widget& from) {
    // Goes through pushBackCustomItem so that the clones are recorded in items_ as well as added
    // to the container.
    if (const auto* l = dynamic_cast<const ListView*>(&from))
        for (Widget* item : l->items_) pushBackCustomItem(item->clone().get());
}

}  // namespace fw::ui
