#pragma once
// The arm picker: a full-screen view listing the arm bag's arms one per row, sorted by type, with
// a filter by arm type; choosing an arm hands its instance id to the opener and closes the view.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Scene.h"

namespace fw::ui {
class TableView;
class TableViewCell;
class Widget;
}  // namespace fw::ui
struct armSelChoice;

class armSelView : public eng::Scene {
public:
    static constexpr const char* kLayout = "Json/GameBaseLayer/ArmSelLayer.json";
    static constexpr const char* kFilterLayout = "Json/GameBaseLayer/FilterArmLayer.json";
    static constexpr float kCellWidth = 640, kCellHeight = 124;
    static constexpr int kAllTypes = 4;
    using Callback = std::function<void(int64_t armWid)>;

    static eng::Ptr<armSelView> create(Callback callback) { return eng::make<armSelView>(std::move(callback)); }
    explicit armSelView(Callback callback);
    ~armSelView() override;

    void onEnter() override;

    void resetArmLayer();
    void resetArmByType(int64_t type);
    eng::Size cellSizeForTable() const { return {kCellWidth, kCellHeight}; }
    size_t numberOfCellsInTableView() const { return rows_.size(); }
    eng::Ptr<fw::ui::TableViewCell> tableCellAtIndex(fw::ui::TableView& table, size_t index);

    const std::vector<std::vector<int64_t>>& rows() const { return rows_; }
    fw::ui::TableView* table() const { return table_; }
    fw::ui::Widget* filterPanel() const { return filter_; }
    fw::ui::Widget* widget(const char* name) const;

private:
    void list(int64_t type);  // kAllTypes for every arm
    void addContentToCell(fw::ui::TableView& table, fw::ui::TableViewCell& cell, size_t index);
    void choose(int tag);

    Callback callback_;
    std::vector<std::vector<int64_t>> rows_;
    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* filter_ = nullptr;
    fw::ui::TableView* table_ = nullptr;
    bool toolBar_ = false;
};
