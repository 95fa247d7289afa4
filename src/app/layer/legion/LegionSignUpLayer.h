#pragma once
// The legion-war sign-up panel: the phase and the time to the next one, the count of legions
// signed up, and one button whose meaning follows the player's state (sign the legion up, put a
// card into the pool, go on to the defence teams). A signed-up legion in the waiting or fighting
// phase gives way to the war map.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

class ConfirmBoxLayer;
class RichTextEx;
struct cardSelChoice;

class LegionSignUpLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/LegionSignUp.json";
    static constexpr const char* kStateNone = "Json/LegionScene/apply/bm1.png";
    static constexpr const char* kStateJoined = "Json/LegionScene/apply/bm2.png";
    static constexpr const char* kStateCard = "Json/LegionScene/apply/bm3.png";
    static constexpr const char* kBtnPrepare = "Json/LegionScene/apply/tubiaojtz.png";
    static constexpr const char* kBtnOther = "Json/LegionScene/apply/tubiaojtz2.png";
    static constexpr int kPickerZ = 9, kHelpZ = 6;

    // What the button does, by the first rule that applies.
    enum class Press { PHASE_INVAILD, ENDING, DEFENCE_TAB, HAS_JOIN, PICK_CARD, CONFIRM_JOIN, POSITION_LIMIT };
    static Press pressRule(const nlohmann::json& phase, bool subCard);
    // The time field: the count below 24 hours, else the date of the next phase; nothing once the
    // time has run out (the field keeps its text).
    static std::optional<std::string> timeText(int64_t nextPhaseTime, int64_t now);
    // The state picture, or nullptr when the button panel is hidden.
    static const char* statePicture(const nlohmann::json& phase, bool subCard);

    static eng::Ptr<LegionSignUpLayer> create() { return eng::make<LegionSignUpLayer>(); }
    LegionSignUpLayer();

    int getZOrder() const override { return 5; }
    int frameState() const override { return 0; }
    void onEnter() override;
    void onExit() override;

    void refreshUI();
    void signUpWar();
    void onWarTeamRsp(const nlohmann::json& event);
    void onCardSelCallBack(const cardSelChoice& choice);
    void setCountDownTime();

    fw::ui::Widget* root() const { return root_; }
    fw::ui::Widget* widget(const char* name) const;
    ConfirmBoxLayer* confirmBox() const { return confirm_; }
    RichTextEx* joinLabel() const { return joinLabel_; }
    bool breathing() const { return breathing_; }

private:
    void setBtnImg();
    void setState();
    void setJoinLegionsTxt();
    void breathe(bool on);

    fw::ui::Widget* root_ = nullptr;
    ConfirmBoxLayer* confirm_ = nullptr;
    RichTextEx* joinLabel_ = nullptr;
    std::optional<int64_t> rememberedPhase_;
    bool breathing_ = false;
    size_t timer_ = 0;
    fw::SubscriptionBag subs_;
};
