#pragma once
// The cure slot picker: the injured cards of the bag that are not on cure, in one horizontal row,
// each tile with its cure gold and time; a tap chooses the card for the slot when the role has
// the gold. The bag is sorted by injury when the picker opens.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/layer/cardSelLayer/CardSelLayer.h"

class MessageBoxLayer;

class cardCureSelLayer : public cardSelLayer {
public:
    struct Choice {
        int index = 0;  // the slot, 1 to 6
        int64_t wid = 0;
    };
    using Chosen = std::function<void(const Choice&)>;
    static constexpr const char* kCureLayout = "Json/GameBaseLayer/CardCureSelLayer.json";
    static constexpr float kCureCellWidth = 106, kCureCellHeight = 428, kTableHeight = 590;
    static constexpr int kMaskZ = -50, kToastZ = 60, kGuideStep = 16;

    static eng::Ptr<cardCureSelLayer> create(int index, Chosen cb, fw::ui::Widget* rootPanel);
    cardCureSelLayer(int index, Chosen cb, fw::ui::Widget* rootPanel);

    void onEnterTransitionDidFinish() override;
    void initUI() override;
    void initTableView(float width, float height, float x, float y) override;
    eng::Size cellSizeForTable() const override { return {kCureCellWidth, kCureCellHeight}; }
    void addContentToCell(fw::ui::TableView& table, fw::ui::TableViewCell& cell, size_t index) override;
    void onTouchMoved(float x, float y, cardLayer* tile) override;
    void onTouchEnded(float x, float y, cardLayer* tile) override;
    void resetCardLayer() override;
    void resetCardByGrade(int64_t grade) override;
    void resetCardByCareer(int64_t career) override;
    void addBackKeyPadEvent() override;

    // A tap on a listed card: the gold check, then the choice.
    void chooseCard(cardLayer* tile);
    // The listed cards in order.
    std::vector<int64_t> listed() const;
    cardLayer* firstTile() const;

    int index;
    MessageBoxLayer* msgBox = nullptr;

private:
    void listFrom(const std::vector<std::shared_ptr<playerCard>>& cards);
    eng::Ptr<fw::ui::Widget> rootPanel_;
};
