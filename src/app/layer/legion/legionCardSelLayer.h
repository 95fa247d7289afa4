#pragma once
// The grid picker of legion-war card records, built like the base card picker: rows of six
// positions in a table view (the first row's first position holds the leave slot), tiles that
// see every touch of the list, the touch clock, and the back button. Never shown by itself: a
// derived picker says which records the rows hold and what a release does.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

#include "app/layer/legion/LegionCardLayer.h"
#include "engine/Scene.h"

namespace fw::ui {
class Widget;
class TableView;
class TableViewCell;
}  // namespace fw::ui

class legionCardSelLayer : public eng::Layer {
public:
    using Rows = std::vector<std::vector<int64_t>>;
    static constexpr const char* kLayout = "Json/GameBaseLayer/CardSelLayer.json";
    static constexpr int kRowLength = 6;
    static constexpr float kCellWidth = 584, kCellHeight = 372, kRowY = 205.5f, kPressSquare = 45;

    template <class T, class... A>
    static eng::Ptr<T> make(A&&... args) {
        auto picker = eng::make<T>(std::forward<A>(args)...);
        picker->initUI();
        return picker;
    }
    static float placeX(int position) { return 105.0f * static_cast<float>(position) - 50; }

    legionCardSelLayer();

    // ---- hooks ----
    virtual void initUI() = 0;
    virtual void resetCardLayer() = 0;
    virtual void addContentToCell(fw::ui::TableView& table, fw::ui::TableViewCell& cell, size_t index) = 0;
    virtual void setCardTouchFunc(LegionCardLayer* tile);
    virtual void onTouchEnded(float x, float y, LegionCardLayer* tile) = 0;
    virtual void addBackKeyPadEvent();
    // War records belong to other members: there is no owned card to show a detail page of.
    virtual void showDetailLayer(const nlohmann::json&) {}

    // ---- shared ----
    void initTableView(float width, float height, float x, float y);
    void reloadData();
    eng::Size cellSizeForTable() const { return {kCellWidth, kCellHeight}; }
    size_t numberOfCellsInTableView() const { return cardWids.size(); }
    eng::Ptr<fw::ui::TableViewCell> tableCellAtIndex(fw::ui::TableView& table, size_t index);
    bool onTouchBegan(float x, float y, LegionCardLayer* tile);
    void onTouchMoved(float x, float y, LegionCardLayer* tile);
    bool isCardTouchEnabledInTableView(float x, float y) const;
    bool pointRectJudge(float x, float y) const;
    void clearCardLayer() { cardWids.clear(); }
    fw::ui::Widget* widget(const char* name) const;
    // The tiles drawn last, by row.
    const std::vector<std::vector<eng::Ptr<LegionCardLayer>>>& tiles() const { return tiles_; }

    Rows cardWids;
    fw::ui::Widget* uiWidget = nullptr;
    fw::ui::TableView* tableView = nullptr;

protected:
    // Loads the layout and the list; the derived picker adds its controls.
    void buildBase();
    void close();
    // Kept alive here so that a mark never points at a tile a reused cell has dropped.
    std::vector<std::vector<eng::Ptr<LegionCardLayer>>> tiles_;

private:
    float touchBeganX_ = 0, touchBeganY_ = 0;
    int64_t touchBegan_ = 0;
    bool isExecute_ = false;
};
