#pragma once
// The campaign's award screen: the MVP's portrait, the role experience, the gold and each team
// card's experience counted up with the leader and MVP bonuses, a dropped card's reveal, an extra
// item's popup, and the way out of the fight.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Node.h"

namespace fw::ui {
class Widget;
}
class newCardLayer;
class playerCard;

class missionCompletedLayer : public eng::Node {
public:
    static constexpr const char* kLayout = "Json/EditCard/Velmire_Completed2.json";
    static constexpr const char* kMember = "Json/EditCard/MemberInfo.json";
    static constexpr const char* kRateReward = "Json/EditCard/RateReward.json";
    static constexpr double kTick = 0.04;
    static constexpr double kRatePopupAt = 4.0;
    static constexpr double kRateRemoveAt = 15.0;
    static constexpr const char* kSkipImage = "Json/RecruitLayer/skip.png";
    static constexpr float kSkipBottom = 133;
    static constexpr double kSkipLife = 6.0;

    explicit missionCompletedLayer(nlohmann::json resultInfo);
    ~missionCompletedLayer() override;
    void onEnter() override;
    void onExit() override;

    // The slot (0-based) whose portrait shows: MvpIdx inside the team, else the leader's (0).
    static int mvpSlot(int64_t mvpIdx, size_t teamSize);
    // The count-up label's next text for a shown value, following the form of its current text;
    // nothing when the text holds none of "+(", "%", "+".
    static std::optional<std::string> countText(const std::string& current, int64_t shown);

    bool touchJump() const { return bTouchJump_; }
    bool showRate() const { return showRate_; }
    fw::ui::Widget* layout() const { return layout_.get(); }
    void tap();  // what a tap on the screen does
    newCardLayer* reveal() const { return reveal_.get(); }
    eng::Node* skipButton() const { return skip_.get(); }

private:
    struct Panel {
        fw::ui::Widget* widget;
        double delay;
        std::function<void()> end;  // at the end of its slide
    };
    struct CountUp {
        fw::ui::Widget* widget;
        fw::ui::Widget* glow;
        double target;
        bool bar;
        double value = 0;
    };
    void setUp();
    void fillMember(int i);
    void revealMember(int i);
    void setCardData(int i);
    void update(double dt);
    void updateDataImmediately();
    void setWeaponReward();
    void exitBattleView();
    void showSkip();
    std::shared_ptr<playerCard> teamCard(int i) const;

    nlohmann::json info_, award_;
    eng::Ptr<fw::ui::Widget> layout_;
    eng::Ptr<eng::Node> rate_;
    eng::Ptr<newCardLayer> reveal_;
    eng::Ptr<eng::Node> skip_;
    std::vector<std::shared_ptr<playerCard>> team_;
    std::vector<Panel> panels_;
    std::vector<CountUp> counts_;
    std::vector<fw::ui::Widget*> members_;
    int mvp_ = 0;
    bool bTouchJump_ = false, showRate_ = false, skipped_ = false;
    int64_t clickTime_ = 0;
    uint64_t tick_ = 0;
    eng::Node* tapLayer_ = nullptr;
};
