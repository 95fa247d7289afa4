#pragma once
// What every picker of card tiles shares, whatever a tile shows: the dimming mask, the picker
// layout, the rows of six positions in a table view over its framed background, the leave slot
// at the first row's first position, and the row filler that lays a row's tiles out. A derived
// picker says which ids the rows hold, builds each tile and decides what leaving does.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Scene.h"

namespace fw::ui {
class ImageView;
class Widget;
class TableView;
class TableViewCell;
}  // namespace fw::ui

class cardGridLayer : public eng::Layer {
public:
    using Rows = std::vector<std::vector<int64_t>>;

    static constexpr const char* kLayout = "Json/GameBaseLayer/CardSelLayer.json";
    static constexpr int kRowLength = 6;
    static constexpr float kCellWidth = 584, kCellHeight = 372, kRowY = 205.5f;
    // The x of a row's position, 1 to 6.
    static float placeX(int position) { return 105.0f * static_cast<float>(position) - 50; }

    cardGridLayer();

    // ---- hooks ----
    virtual void initTableView(float width, float height, float x, float y);
    virtual eng::Size cellSizeForTable() const { return {kCellWidth, kCellHeight}; }
    virtual void addContentToCell(fw::ui::TableView& table, fw::ui::TableViewCell& cell, size_t index) = 0;
    // What a release on the leave slot's button does.
    virtual void leave() = 0;

    // ---- shared ----
    void reloadData();
    size_t numberOfCellsInTableView() const { return cardWids.size(); }
    eng::Ptr<fw::ui::TableViewCell> tableCellAtIndex(fw::ui::TableView& table, size_t index);
    eng::Ptr<eng::Node> createLeaveBtn();
    // The first row's leave slot (its image holding the leave button) at position 1.
    void addLeaveSlot(eng::Node& holder);
    bool isCardTouchEnabledInTableView(float x, float y) const;
    void clearCardLayer() { cardWids.clear(); }
    fw::ui::Widget* widget(const char* name) const;

    Rows cardWids;
    eng::LayerColor* maskLayer = nullptr;
    fw::ui::Widget* uiWidget = nullptr;
    fw::ui::TableView* tableView = nullptr;

protected:
    // Builds the tile of the row's `j`th id, or none to leave its position empty.
    using TileMaker = std::function<eng::Ptr<eng::Node>(size_t j, int64_t id)>;
    // Fills row `index`'s cell: a holder of the cell's size, on the first row the leave slot
    // when `leaveSlot` says so, then the row's tiles at the positions that follow.
    void fillRow(fw::ui::TableViewCell& cell, size_t index, bool leaveSlot, const TileMaker& tileAt);
    // The screen's size in the units of the scaled picker layout.
    eng::Size layoutScreen() const;
    // The list's framed background, a little taller than a list of the screen's height.
    void addListBackground(eng::Size screen);
    static void spanWindowWidth(fw::ui::ImageView* strip);

    // Whether the leave button keeps the touches it takes from the list below it.
    bool leaveSwallowsTouches_ = false;
};
