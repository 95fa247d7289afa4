#include "app/layer/battleAmong/BattleAmongCardSelLayer.h"

#include "app/MyApp.h"
#include "app/card/CardLayer.h"
#include "app/data/battleAmongManager.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "config.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/TableView.h"
#include "platform/Log.h"

namespace {
constexpr float kRowY = 205.5f;
float placeX(int k) { return 105.0f * static_cast<float>(k) - 50; }

battleAmongManager* wheel() {
    const auto& p = currentMainPlayer();
    return p ? p->getBattleAmongManager() : nullptr;
}
}  // namespace

battleAmongCardSelLayer::battleAmongCardSelLayer(int64_t wid_, Callback callBack_, int teamIndex_)
    : cardSelLayer(wid_, std::move(callBack_), teamIndex_) {
    setName("battleAmongCardSelLayer");
}

battleAmongCardSelLayer::CardState battleAmongCardSelLayer::checkCardState(const playerCard& card) const {
    if (card.getIsGuard()) return GUARDS;
    if (card.getRebornTime() > 0) return FLYUP;
    battleAmongManager* m = wheel();
    if (!m) return NONE;
    for (const auto& c : m->getTeamInfo(teamIndex))
        if (c && c->getGroupId() == card.getGroupId()) return c->getWid() == card.getWid() ? CUR : SAME;
    const int other = teamIndex == battleAmongManager::TEAM_INDEX::VANGUARD ? battleAmongManager::TEAM_INDEX::MIDDLE
                                                                             : battleAmongManager::TEAM_INDEX::VANGUARD;
    for (const auto& c : m->getTeamInfo(other))
        if (c && c->getWid() == card.getWid()) return CUR;
    return NONE;
}

void battleAmongCardSelLayer::listFrom(const std::vector<std::shared_ptr<playerCard>>& cards, bool slotFirst) {
    cardLayers.clear();
    tiles_.clear();
    std::vector<int64_t> wids;
    if (slotFirst && wid != 0) wids.push_back(wid);
    for (const auto& c : cards)
        if (c && checkCardState(*c) == NONE) wids.push_back(c->getWid());
    cardWids.clear();
    if (slotFirst) cardWids.assign(1, {});
    placeWids(wids, 2);
}

void battleAmongCardSelLayer::resetCardLayer() {
    auto* b = bag();
    listFrom(b ? b->getPlayerCardList() : cardManager::CardList{}, true);
}

void battleAmongCardSelLayer::resetCardByGrade(int64_t grade) {
    auto* b = bag();
    listFrom(b ? b->getPlayerCardListByGrade(grade) : cardManager::CardList{}, false);
}

void battleAmongCardSelLayer::resetCardByCareer(int64_t career) {
    auto* b = bag();
    listFrom(b ? b->getPlayerCardListByCareer(career) : cardManager::CardList{}, false);
}

std::vector<int64_t> battleAmongCardSelLayer::listed() const {
    std::vector<int64_t> out;
    for (const auto& row : cardWids) out.insert(out.end(), row.begin(), row.end());
    return out;
}

void battleAmongCardSelLayer::addContentToCell(fw::ui::TableView&, fw::ui::TableViewCell& cell, size_t index) {
    auto holder = eng::make<eng::Node>();
    holder->setContentSize({kCellWidth, kCellHeight});
    cell.addChild(holder);
    if (index >= cardWids.size()) return;
    int first = 1;
    if (index == 0) {
        addLeaveSlot(*holder);
        first = 2;
    }
    if (tiles_.size() < cardWids.size()) tiles_.resize(cardWids.size());
    auto& row = tiles_[index];
    row.clear();
    auto* b = bag();
    for (size_t j = 0; j < cardWids[index].size(); ++j) {
        auto card = b ? b->getCardByWid(cardWids[index][j]) : nullptr;
        if (!card) continue;  // left the bag since the list was built
        auto tile = cardLayer::create(*card);
        tile->setAnchorPoint({0.5f, 0.5f});
        tile->setPosition(placeX(first + static_cast<int>(j)), kRowY);
        holder->addChild(tile);
        setCardTouchFunc(tile.get());
        if (bShowDetail) tile->showCardDetailView();
        else {
            tile->hideDetailView();
            if (checkCardState(*card) == CUR) tile->showAlreadyOnTeamIcon();
        }
        row.push_back(tile);
    }
}

bool battleAmongCardSelLayer::onTouchBegan(float x, float y, cardLayer* tile) {
    if (!isCardTouchEnabledInTableView(x, y)) return false;
    tile->getBlackMask()->setVisible(true);
    return true;
}

void battleAmongCardSelLayer::onTouchMoved(float, float, cardLayer*) {}

void battleAmongCardSelLayer::onTouchEnded(float x, float y, cardLayer* tile) {
    tile->getBlackMask()->setVisible(false);
    if (listDragged() || !tile->getTouchLayer()->hitTest({x, y})) return;
    cardSelResponse(wid, tile);  // closes the picker: nothing after it
}
