#pragma once
// The invasion hub: two showcase cards drifting across the screen (a tap opens the kind's
// details), the way to the daily battles and to the lucky wheel, the recruit of one card for
// badges with its reveal, and the marquee of the server's recruit notices.
#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

class BroadcastLayer;
class ConfirmBoxLayer;
class RecruitCardData;
class cardManager;

class NaInvasionLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/NaInvasion/NaInvasion.json";
    static constexpr std::array<int64_t, 3> kShowcase1{325, 327, 324}, kShowcase2{328, 353, 327};
    static constexpr double kCrossSeconds = 10, kSecondStart = 5;
    static constexpr int kBadgeOne = 6;  // AWARD_REQ's draw for badges
    static constexpr int64_t kBadgePriceRow = 98;

    static eng::Ptr<NaInvasionLayer> create() { return eng::make<NaInvasionLayer>(); }
    NaInvasionLayer();

    int getZOrder() const override { return kDefaultZOrder; }
    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onExit() override;

    // The badge button: room in the bag and enough badges, then the confirm box, then the draw.
    void getBadgeOneRecruit();
    void onRecruitRes(const nlohmann::json& event);
    void showAward(const nlohmann::json& list);
    void showNotice();

    // The badges one draw costs (0 when the dictionary lacks the row).
    static int64_t badgePrice();
    // The card kind now shown on showcase 1 or 2.
    int64_t showcaseCard(int which) const;
    ConfirmBoxLayer* confirmBox() const { return confirmBox_; }
    BroadcastLayer* marquee() const { return marquee_; }

private:
    struct Showcase {
        const std::array<int64_t, 3>* cards = nullptr;
        size_t index = 0;
        fw::ui::Widget* picture = nullptr;
        fw::ui::Widget* name = nullptr;
    };
    void drawShowcase(Showcase& s);
    void crossing(Showcase& s);
    void drawBadges();

    cardManager* bag_ = nullptr;
    RecruitCardData* recruits_ = nullptr;
    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* totalVal_ = nullptr;
    std::array<Showcase, 2> showcases_{};
    ConfirmBoxLayer* confirmBox_ = nullptr;
    BroadcastLayer* marquee_ = nullptr;
    fw::Subscription recruitListener_;
};
