#pragma once
// The team screen's browse list: every card of the bag, guard cards included, six to a row
// without a leave slot; a tap on a tile opens the card's detail page and chooses nothing. Tiles
// carry no badge, shade or lock, and the tile registry stays empty, so no guide step starts.
#include "app/layer/cardSelLayer/CardSelLayer.h"

class CardAttrLayer : public cardSelLayer {
public:
    static eng::Ptr<CardAttrLayer> create() { return cardSelLayer::make<CardAttrLayer>(); }
    CardAttrLayer();

    void initUI() override;
    void resetCardLayer() override;
    void resetCardByGrade(int64_t grade) override;
    void resetCardByCareer(int64_t career) override;
    void addContentToCell(fw::ui::TableView& table, fw::ui::TableViewCell& cell, size_t index) override;
    void setCardTouchFunc(cardLayer* tile) override;
    bool onTouchBegan(float x, float y, cardLayer* tile) override;
    void onTouchEnded(float x, float y, cardLayer* tile) override;

private:
    void placeAll(const std::vector<std::shared_ptr<playerCard>>& cards);
};
