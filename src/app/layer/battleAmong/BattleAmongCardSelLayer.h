#pragma once
// The wheel-war team picker: the base picker listing only the cards that may go into one slot of
// the vanguard or the middle team (no guard, no fly-up, no other card of a kind that the edited
// team holds, no card of either wheel-war team), the slot's own card first. A tap hands the
// choice back at once; there is no detail page on a long press.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/layer/cardSelLayer/CardSelLayer.h"

class battleAmongCardSelLayer : public cardSelLayer {
public:
    enum CardState { NONE = 1, CUR = 2, SAME = 3, GUARDS = 4, FLYUP = 5 };

    static eng::Ptr<battleAmongCardSelLayer> create(int64_t wid, Callback callBack, int teamIndex) {
        return make<battleAmongCardSelLayer>(wid, std::move(callBack), teamIndex);
    }
    battleAmongCardSelLayer(int64_t wid, Callback callBack, int teamIndex);

    CardState checkCardState(const playerCard& card) const;

    void resetCardLayer() override;
    void resetCardByGrade(int64_t grade) override;
    void resetCardByCareer(int64_t career) override;
    void addContentToCell(fw::ui::TableView& table, fw::ui::TableViewCell& cell, size_t index) override;
    bool onTouchBegan(float x, float y, cardLayer* tile) override;
    void onTouchMoved(float x, float y, cardLayer* tile) override;
    void onTouchEnded(float x, float y, cardLayer* tile) override;

    // The listed wids in order (the slot card first when there is one).
    std::vector<int64_t> listed() const;

private:
    void listFrom(const std::vector<std::shared_ptr<playerCard>>& cards, bool slotFirst);
    // The row's tiles, kept while the row is drawn (the base's tile table stays empty).
    std::vector<std::vector<eng::Ptr<cardLayer>>> tiles_;
};
