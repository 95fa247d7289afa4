#pragma once
// The healing screen: six cure slots, going, empty or closed. An empty slot takes an injured card
// through the cure slot picker; the server starts a timed cure, the screen counts it down on the
// frame clock and frees the slot at zero with the card at full hit points. A quick cure item ends
// a cure at once; slots 3 to 6 are bought with diamonds. The screen is the only writer of the
// bag's cure records and the role's open slot count, both from its answers.
#include <array>
#include <cstdint>
#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "app/layer/ContentLayer.h"
#include "app/layer/baselayer/CureRules.h"
#include "framework/EventComponent.h"

namespace eng {
class Armature;
}
class playerCard;

class cureLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/TreatScene/TreatLayer.json";
    static constexpr const char* kSlotLayout = "Json/TreatScene/CureSlot.json";
    static constexpr const char* kEffect = "effect/paopao/paopao.ExportJson";
    static constexpr const char* kCureSound = "music/sounds/cureSuc.mp3";
    static constexpr const char* kGreen = "Json/TreatScene/greenblood.png";
    static constexpr const char* kYellow = "Json/TreatScene/bar_yellow.png";
    static constexpr const char* kRed = "Json/TreatScene/bar_red.png";
    static constexpr int kPickerZ = 100;
    static constexpr int kGuideStep = 15;
    static constexpr double kSlideDelay = 0.12, kSlideTime = 0.09, kCureBtnLock = 0.8;

    static eng::Ptr<cureLayer> create() { return eng::make<cureLayer>(); }
    cureLayer();
    ~cureLayer() override;

    int getZOrder() const override { return 20; }
    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onExit() override;

    void updateSlots();
    void update(double dt);
    void pressCure(int slot);
    void pressQuickCure(int slot);
    void pressOpen();
    void onCureSel(int slot, int64_t wid);
    void onCureRes(const nlohmann::json& answer);
    void drawQuickCureCount();

    // Parts of slot 1 to 6, for the guide and tests.
    struct Slot {
        fw::ui::Widget* root = nullptr;
        fw::ui::Widget* container = nullptr;
        fw::ui::Widget* empty = nullptr;
        fw::ui::Widget* closed = nullptr;
        fw::ui::Widget* going = nullptr;
        eng::Armature* bubble = nullptr;
    };
    const Slot& slot(int k) const { return slots_[static_cast<size_t>(k - 1)]; }
    fw::ui::Widget* slotWidget(int k, const char* name) const;

    fw::ui::Widget* uiWidget = nullptr;
    // Whether the session is up; the cure and open buttons look first.
    std::function<bool()> connected;

private:
    void buildSlots();
    void entryAnimation();
    void drawGoing(int k, playerCard& card);
    void send(int type, int slot, int64_t kind, int64_t wid);
    std::shared_ptr<playerCard> slotCard(int k) const;

    std::array<Slot, cure::kSlots> slots_{};
    fw::Subscription answer_, role_, connected_;
    eng::TimerId tick_ = 0;
    bool entered_ = false;
};

void installCureSubsystem();
