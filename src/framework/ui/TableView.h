#pragma once
// A scroll view of many same-kind rows that builds cells only for the rows in sight: as rows
// scroll out their cells are handed back for reuse (dequeueCell), so a list of any length costs
// one cell per visible row. Rows are filled from the top (or from the left).
#include <vector>

#include "framework/ui/ScrollView.h"

namespace fw::ui {

class TableView;

class TableViewCell : public Widget {
public:
    static eng::Ptr<TableViewCell> create() { return eng::make<TableViewCell>(); }
    TableViewCell();
    size_t getIdx() const { return idx_; }
    std::string_view typeName() const override { return "TableViewCell"; }

private:
    friend class TableView;
    size_t idx_ = SIZE_MAX;
};

// What the table asks of its owner.
struct TableViewSource {
    std::function<size_t(TableView&)> numberOfCells;
    // The size of row `idx` (rows may differ along the scrolling direction).
    std::function<eng::Size(TableView&, size_t idx)> cellSize;
    // A cell showing row `idx`: a dequeued one refilled, or a new one. The table keeps it.
    std::function<eng::Ptr<TableViewCell>(TableView&, size_t idx)> cellAtIndex;
    // A tap on a row that did not scroll the table.
    std::function<void(TableView&, TableViewCell*)> cellTouched;
};

struct IndexRange {
    size_t first = 0, last = 0;  // [first, last)
    bool operator==(const IndexRange&) const = default;
};

class TableView : public ScrollView {
public:
    static eng::Ptr<TableView> create(TableViewSource source = {}, eng::Size view = {200, 200});
    TableView();

    void setDataSource(TableViewSource source) { source_ = std::move(source); }
    // Asks the source again for the rows and rebuilds the visible cells.
    void reloadData();
    // A cell handed back for reuse, or nullptr.
    eng::Ptr<TableViewCell> dequeueCell();
    // The visible cell of that row, or nullptr.
    TableViewCell* cellAtIndex(size_t idx) const;
    // Refills one visible row.
    void updateCellAtIndex(size_t idx);
    size_t numberOfCells() const { return count_; }
    size_t visibleCellCount() const { return used_.size(); }
    IndexRange visibleRange() const;

    // Rows overlapping [start, start + length) given the rows' starting offsets (count + 1
    // entries, the last being the total).
    static IndexRange rowsInSpan(const std::vector<float>& offsets, float start, float length);

    std::string_view typeName() const override { return "TableView"; }

protected:
    void onInnerMoved() override;
    void handleTouchEnded(eng::Touch& t, bool inside) override;

private:
    bool vertical() const { return getDirection() != Direction::Horizontal; }
    void updateCells();
    void placeCell(TableViewCell* cell, size_t idx);
    void recycle(size_t at);

    TableViewSource source_;
    size_t count_ = 0;
    std::vector<float> offsets_;
    std::vector<eng::Ptr<TableViewCell>> used_;  // visible cells
    std::vector<eng::Ptr<TableViewCell>> free_;
};

}  // namespace fw::ui
