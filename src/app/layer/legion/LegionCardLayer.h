#pragma once
// The tile of a legion-war card record (a pool card, perhaps another member's): the card tile's
// look read from the record and its kind's row, with the normal portrait, an always green
// hit-point bar, no team badge and no stat values.
#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "framework/ui/ImageView.h"

namespace fw::ui {
class ImageView;
class LoadingBar;
}  // namespace fw::ui
namespace eng {
class Label;
}

class LegionCardLayer : public eng::Node {
public:
    static constexpr float kWidth = 101, kHeight = 266;
    static constexpr const char* kBar = "Json/GameBaseLayer/cardUI/bar_green.png";

    // The tile record of a pool entry: the kind's row fields with ID, WID, MaxHp, Hp, Lvl and Idx.
    static nlohmann::json tileRecord(const nlohmann::json& poolEntry);
    static eng::Ptr<LegionCardLayer> create(const nlohmann::json& record) { return eng::make<LegionCardLayer>(record); }
    explicit LegionCardLayer(const nlohmann::json& record);

    eng::Node* getTouchLayer() const { return touch_; }
    fw::ui::ImageView* getBlackMask() const { return mask_; }
    void showTeamAlreadyExistIcon() { set(sameKind_, true); }
    void hideTeamAlreadyOnTeamIcon() { set(sameKind_, false); }
    void showAlreadyOnTeamIcon() { set(onTeam_, true); }
    void hideAlreadyOnTeamIcon() { set(onTeam_, false); }
    void showLockIcon() { set(lock_, true); }
    void hideLockIcon() { set(lock_, false); }
    void hideDetailView() { set(detail_, false); }

    const nlohmann::json& record() const { return record_; }
    fw::ui::LoadingBar* hpBar() const { return bar_; }
    eng::Label* hpText() const { return hpText_; }
    int starCount() const { return stars_; }

private:
    static void set(eng::Node* part, bool on);

    nlohmann::json record_;
    eng::Node* touch_ = nullptr;
    fw::ui::ImageView* mask_ = nullptr;
    fw::ui::ImageView *sameKind_ = nullptr, *onTeam_ = nullptr, *lock_ = nullptr, *detail_ = nullptr;
    fw::ui::LoadingBar* bar_ = nullptr;
    eng::Label* hpText_ = nullptr;
    int stars_ = 0;
};
