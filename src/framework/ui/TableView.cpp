/*
 * Running row offsets decide which rows overlap the view, and cells move between a used list and a
 * free list to match. reloadData rebuilds the offsets and the inner container's size, and later
 * moves arrive through onInnerMoved; both end in updateCells. Setting a data source only stores
 * it, so rows appear after reloadData.
 */
#include "framework/ui/TableView.h"

#include <algorithm>

#include "engine/Input.h"
#include "platform/Guard.h"

namespace fw::ui {

// placeCell gives the lower left corner, so the centred anchor set by Widget must go.
TableViewCell::TableViewCell() { setAnchorPoint({0, 0}); }

TableView::TableView() = default;

eng::Ptr<TableView> TableView::create(TableViewSource source, eng::Size view) {
    auto t = eng::make<TableView>();
    t->setDataSource(std::move(source));
    t->setContentSize(view);
    return t;
}

// With offsets {0, 50, 100, 150}, start 60 and length 50, row 1 is the first to end after 60 and
// no row starts at or after 110, giving [1, 3). The offsets must not decrease, as both searches
// are binary.
IndexRange TableView::rowsInSpan(const std::vector<float>& offsets, float start, float length) {
    if (offsets.size() < 2 || length <= 0) return {};
    const size_t n = offsets.size() - 1;
    // The first row ending after the start; the first row starting at or after the end.
    const auto first = std::upper_bound(offsets.begin() + 1, offsets.end(), start) - (offsets.begin() + 1);
    const auto last = std::lower_bound(offsets.begin(), offsets.end() - 1, start + length) - offsets.begin();
    return {std::min(static_cast<size_t>(first), n), std::min(static_cast<size_t>(last), n)};
}

void TableView::reloadData() {
    for (auto& c : used_) {
        c->removeFromParent();
        c->idx_ = SIZE_MAX;
        free_.push_back(c);
    }
    used_.clear();
    // Zeroed first, so a count call that yields nothing leaves an empty table.
    count_ = 0;
    plat::guardCall("table view rows", [&] { count_ = source_.numberOfCells ? source_.numberOfCells(*this) : 0; });
    offsets_.assign(count_ + 1, 0);
    for (size_t i = 0; i < count_; ++i) {
        eng::Size s;
        plat::guardCall("table view cell size", [&] { s = source_.cellSize ? source_.cellSize(*this, i) : eng::Size{}; });
        // A negative size counts as 0, which keeps the offsets sorted for rowsInSpan.
        offsets_[i + 1] = offsets_[i] + std::max(0.0f, vertical() ? s.height : s.width);
    }
    const eng::Size view = getContentSize();
    setInnerContainerSize(vertical() ? eng::Size{view.width, offsets_.back()} : eng::Size{offsets_.back(), view.height});
    updateCells();
}

eng::Ptr<TableViewCell> TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    eng::Ptr<TableViewCell> c = std::move(free_.back());
    free_.pop_back();
    return c;
}

TableViewCell* TableView::cellAtIndex(size_t idx) const {
    for (const auto& c : used_)
        if (c->idx_ == idx) return c.get();
    return nullptr;
}

IndexRange TableView::visibleRange() const {
    const eng::Size view = getContentSize();
    const eng::Vec2 p = getInnerContainerPosition();
    if (vertical()) {
        // Distances from the top of the content.
        const float innerH = getInnerContainerSize().height;
        // The y axis points up: with content 1000 high in a view of 200, p.y = -800 shows the top
        // (start 0) and p.y = 0 the bottom (start 800).
        return rowsInSpan(offsets_, innerH + p.y - view.height, view.height);
    }
    return rowsInSpan(offsets_, -p.x, view.width);
}

void TableView::placeCell(TableViewCell* cell, size_t idx) {
    cell->idx_ = idx;
    const eng::Size view = getContentSize();
    const float along = offsets_[idx + 1] - offsets_[idx];
    cell->setContentSize(vertical() ? eng::Size{view.width, along} : eng::Size{along, view.height});
    if (vertical()) cell->setPosition(0, getInnerContainerSize().height - offsets_[idx + 1]);
    else cell->setPosition(offsets_[idx], 0);
}

void TableView::recycle(size_t at) {
    // This reference keeps the cell alive while the list and the parent let go of it.
    eng::Ptr<TableViewCell> c = used_[at];
    used_.erase(used_.begin() + static_cast<long>(at));
    c->removeFromParent();
    c->idx_ = SIZE_MAX;
    free_.push_back(std::move(c));
}

void TableView::updateCells() {
    const IndexRange r = visibleRange();
    // Backwards, because recycle erases the entry and shifts those after it.
    for (size_t i = used_.size(); i > 0; --i)
        if (used_[i - 1]->idx_ < r.first || used_[i - 1]->idx_ >= r.last) recycle(i - 1);
    for (auto& c : used_) placeCell(c.get(), c->idx_);  // the inner size may have changed
    if (!source_.cellAtIndex) return;
    for (size_t idx = r.first; idx < r.last; ++idx) {
        // A row that already has a cell is not asked for again, so updateCellAtIndex recycles the
        // cell first to get it refilled.
        if (cellAtIndex(idx)) continue;
        eng::Ptr<TableViewCell> cell;
        plat::guardCall("table view cell", [&] { cell = source_.cellAtIndex(*this, idx); });
        // A row without a cell stays blank and is asked for again at the next update.
        if (!cell) continue;
        if (cell->getParent()) cell->removeFromParent();
        placeCell(cell.get(), idx);
        getInnerContainer()->addChild(cell.get());
        used_.push_back(cell);
    }
}

void TableView::updateCellAtIndex(size_t idx) {
    for (size_t i = 0; i < used_.size(); ++i)
        if (used_[i]->idx_ == idx) {
            recycle(i);
            break;
        }
    updateCells();
}

void TableView::onInnerMoved() {
    ScrollView::onInnerMoved();
    updateCells();
}

void TableView::handleTouchEnded(eng::Touch& t, bool inside) {
    // Read before the base handler, which ends the gesture.
    const bool scrolled = dragDistance().length() > kTakeOverDistance;
    ScrollView::handleTouchEnded(t, inside);
    if (scrolled || !inside || !source_.cellTouched) return;
    for (const auto& c : used_) {
        if (!c->hitTest(t.location)) continue;
        // The listener may reload the table and change used_; the copy keeps the cell alive, and
        // the break leaves the loop before its iterator is used again.
        eng::Ptr<TableViewCell> keep = c;
        plat::guardCall("table view cell touched", [&] { source_.cellTouched(*this, keep.get()); });
        break;
    }
}

}  // namespace fw::ui
