#pragma once
// The arena ranking: the top 20, one row per rank (badge backgrounds for ranks 1 to 3, the number
// from rank 4), each with the player's card, role level, grade medal and name; a tap on a row asks
// for that player's team and shows it in a popup. The list is asked for on each visit and resent
// every 2 s until it comes.
#include <cstdint>
#include <deque>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/data/pvpManager.h"
#include "app/layer/pvp/PvpSubLayer.h"

namespace fw::ui {
class ListView;
}

class pvpRankLayer : public pvpSubLayer {
public:
    static constexpr const char* kLayout = "Json/Pvp/RankUI.json";
    static constexpr const char* kCellLayout = "Json/Pvp/RankCell.json";
    static constexpr const char* kDetailLayout = "Json/Pvp/RankDetail.json";
    static constexpr int kRows = 20;
    static constexpr double kRevealStart = 0.5, kRevealStep = 0.15;

    explicit pvpRankLayer(PvpScene* scene);
    ~pvpRankLayer() override;

    void onEnter() override;
    void updateAndShow() override;
    eng::ActionPtr getUiMoveInAniCallFunc() override;

    void updateRank();
    void setRankList();
    void setRankInfo(size_t row);
    void showRankDetail(const nlohmann::json& event);
    void setDetailInfo(const nlohmann::json& cards, fw::ui::Widget* popup);
    void onPlayListAni();
    // A tap on the row of that list position (from 0).
    void onRowTap(size_t row);

    fw::ui::Widget* row(size_t i) const { return i < rows_.size() ? rows_[i] : nullptr; }
    fw::ui::Widget* detailPopup() const { return popup_; }
    const std::vector<pvpManager::RankEntry>& rankInfo() const { return rankInfo_; }

private:
    void query();

    fw::ui::ListView* list_ = nullptr;
    std::vector<fw::ui::Widget*> rows_;
    std::vector<pvpManager::RankEntry> rankInfo_;
    // The entries asked for, oldest first: each team answer belongs to the oldest.
    std::deque<pvpManager::RankEntry> asked_;
    fw::ui::Widget* popup_ = nullptr;
    bool entered_ = false;
};

// The tabs and backgrounds the ranking and the glory shop share.
namespace pvpTabs {
// rankBtn (level gate with `toast`), shopBtn and mainBtn of a tabbed arena screen.
void wire(pvpSubLayer& layer, std::function<void(const std::string&)> toast);
// bg1 and bg2 stretched to the screen; the list below them sized to the screen.
void sizeBackgrounds(pvpSubLayer& layer, fw::ui::ListView* list);
// The reveal of a list's rows: each row's bg springs back 0.5 s + 0.15 s × (row − 1) later.
void revealRows(fw::ui::ListView* list, const std::vector<fw::ui::Widget*>& rows);
}  // namespace pvpTabs
