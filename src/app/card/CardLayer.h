#pragma once
// The small tile of an owned card in every card list: quality art, portrait, grade and career,
// name, HP, level and stars, and the overlays the pickers switch. It keeps the card's instance id
// and fetches the card from the bag whenever an operation reads it; a card that left the bag
// hides the stat panel and changes nothing else. It handles no touches: pickers listen on
// `touch`.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"

class playerCard;
namespace fw::ui {
class ImageView;
class LoadingBar;
class Text;
class TextBMFont;
}  // namespace fw::ui

class cardLayer : public eng::Node {
public:
    using CardSource = std::function<std::shared_ptr<playerCard>(int64_t wid)>;
    static constexpr float kWidth = 101, kHeight = 266;
    static constexpr const char* kBarTextures[] = {"Json/GameBaseLayer/cardUI/bar_green.png",
                                                   "Json/GameBaseLayer/cardUI/bar_yellow.png",
                                                   "Json/GameBaseLayer/cardUI/bar_red.png"};

    // The role's bag.
    static CardSource bagSource();
    static eng::Ptr<cardLayer> create(const playerCard& card, CardSource source = bagSource());
    cardLayer(const playerCard& card, CardSource source);

    int64_t getWid() const { return wid_; }
    // The card now in the bag under this tile's instance id, or none.
    std::shared_ptr<playerCard> cardInfo() const;

    eng::Node* getTouchLayer() const { return touch_; }
    fw::ui::ImageView* getBlackMask() const { return mask_; }
    void showTeamIndexIcon();
    void showTeamAlreadyExistIcon();
    void hideTeamAlreadyOnTeamIcon();
    void showAlreadyOnTeamIcon();
    void hideAlreadyOnTeamIcon();
    void showLockIcon();
    void hideLockIcon();
    void showCardDetailView();
    void showGetExpDetailView();
    void hideDetailView();
    void showStrenInfo();
    void showCureCostInfo();
    eng::Ptr<fw::ui::LoadingBar> createHpBar(const std::string& first, const std::string& second,
                                             const std::string& third) const;

    // Parts, for pickers, guides and tests.
    fw::ui::ImageView* guidePic() const { return guidePic_; }
    fw::ui::ImageView* roleIcon() const { return roleIcon_; }
    fw::ui::ImageView* cardBg() const { return cardBg_; }
    fw::ui::ImageView* cardBorder() const { return cardBorder_; }
    fw::ui::ImageView* gradeIcon() const { return gradeIcon_; }
    fw::ui::ImageView* careerIcon() const { return careerIcon_; }
    fw::ui::ImageView* infoBg() const { return infoBg_; }
    fw::ui::ImageView* lvBg() const { return lvBg_; }
    fw::ui::Text* nameLabel() const { return name_; }
    fw::ui::Text* hpLabel() const { return hpText_; }
    fw::ui::LoadingBar* hpBar() const { return hpBar_; }
    eng::Node* starRow() const { return stars_; }
    fw::ui::ImageView* teamBadge() const { return teamBadge_; }
    fw::ui::ImageView* sameKindShade() const { return sameKind_; }
    fw::ui::ImageView* onTeamShade() const { return onTeam_; }
    fw::ui::ImageView* detailPanel() const { return detailPanel_; }
    const std::array<fw::ui::TextBMFont*, 3>& detailLabels() const { return detailLabels_; }
    fw::ui::ImageView* lockIcon() const { return lock_; }
    // The strengthen strip's columns: number, "+" and max picture each (after showStrenInfo).
    struct StrenColumn {
        fw::ui::Text* number = nullptr;
        fw::ui::Text* plus = nullptr;
        fw::ui::ImageView* max = nullptr;
    };
    const std::array<StrenColumn, 3>& strenColumns() const { return stren_; }
    // The cure panel's texts (after showCureCostInfo).
    struct CurePanel {
        fw::ui::ImageView* panel = nullptr;
        fw::ui::Text* name = nullptr;
        fw::ui::Text* gold = nullptr;
        fw::ui::Text* time = nullptr;
        fw::ui::Text* hp = nullptr;
        fw::ui::LoadingBar* bar = nullptr;
    };
    const CurePanel& curePanel() const { return cure_; }

private:
    fw::ui::ImageView* image(const std::string& path, float x, float y, int z);
    void buildStars(int64_t star);
    void showPanel(int64_t a, int64_t b, int64_t c);

    int64_t wid_;
    CardSource source_;
    fw::ui::ImageView* guidePic_ = nullptr;
    fw::ui::ImageView* cardBg_ = nullptr;
    fw::ui::ImageView* roleIcon_ = nullptr;
    fw::ui::ImageView* infoBg_ = nullptr;
    fw::ui::Text* name_ = nullptr;
    fw::ui::Text* hpText_ = nullptr;
    fw::ui::LoadingBar* hpBar_ = nullptr;
    fw::ui::ImageView* cardBorder_ = nullptr;
    fw::ui::ImageView* gradeIcon_ = nullptr;
    fw::ui::ImageView* careerIcon_ = nullptr;
    fw::ui::ImageView* lvBg_ = nullptr;
    fw::ui::ImageView* teamBadge_ = nullptr;
    eng::Node* stars_ = nullptr;
    fw::ui::ImageView* sameKind_ = nullptr;
    fw::ui::ImageView* onTeam_ = nullptr;
    fw::ui::ImageView* detailPanel_ = nullptr;
    std::array<fw::ui::TextBMFont*, 3> detailLabels_{};
    fw::ui::ImageView* lock_ = nullptr;
    fw::ui::ImageView* mask_ = nullptr;
    eng::Node* touch_ = nullptr;
    std::array<StrenColumn, 3> stren_{};
    CurePanel cure_;
};
