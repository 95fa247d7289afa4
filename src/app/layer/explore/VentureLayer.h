#pragma once
// The venture teams over the explore screen: five team slots drawn by their state (free, going,
// finished, waiting, or the slot to buy), the create panel (scheme 1 to 4, 60, 120 or 240 minutes,
// costs and awards from the venture table), the award tip and its own point purchase. Each second
// it redraws the slots against the server time and asks the server again when a slot's state
// changed, so a finished venture never stays drawn as going.
#include <array>
#include <cstdint>
#include <string>

#include "app/data/exploreManager.h"
#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
}
class exploreScene;
class inforBuyLayer;

class ventureLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/Explore/Venture.json";
    static constexpr int64_t kSlotPriceStep = 50;
    enum class SlotView { None, Free, Going, Finish, Wait, Add };

    // The diamonds of the next team slot when `owned` are owned.
    static int64_t addTeamPrice(int64_t owned) { return kSlotPriceStep * (owned + 1); }
    // What slot `slot` (1 to 5) shows with `owned` slots at server time `now`.
    static SlotView slotView(const exploreManager& m, int slot, int64_t now);
    // The slot's layout file for a view; null for None.
    static const char* layoutOf(SlotView v);

    static eng::Ptr<ventureLayer> create(exploreScene* scene) { return eng::make<ventureLayer>(scene); }
    explicit ventureLayer(exploreScene* scene);
    ~ventureLayer() override;

    void onEnter() override;
    void onExit() override;

    // The list redrawn from the model at the server time.
    void setTeamInfo();
    void openCreatePanel(int slot);
    void chooseScheme(int scheme);
    void chooseDuration(int code);
    void createTeam();
    void backToList();

    SlotView drawnView(int slot) const { return drawn_[static_cast<size_t>(slot - 1)]; }
    int scheme() const { return scheme_; }
    int durationCode() const { return durationCode_; }
    bool createShown() const;
    inforBuyLayer* inforBuy() const { return inforBuy_; }

private:
    fw::ui::Widget* widget(const std::string& name) const;
    fw::ui::Widget* in(fw::ui::Widget* panel, const std::string& name) const;
    void drawSlot(int slot, SlotView view, int64_t now);
    void showSchemeDetail(fw::ui::Widget* detail, const exploreManager::VentureTeam& team);
    void drawCosts();
    void drawLabels();
    void onTick();
    void onAward(int64_t money, int64_t num);
    void onInforBtn();

    exploreScene* scene_;
    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* list_ = nullptr;
    fw::ui::Widget* create_ = nullptr;
    inforBuyLayer* inforBuy_ = nullptr;
    fw::SubscriptionBag subs_;
    std::array<SlotView, exploreManager::kTeamSlots> drawn_{};
    std::array<fw::ui::Widget*, exploreManager::kTeamSlots> slotRoots_{};
    int createSlot_ = 0, scheme_ = 1, durationCode_ = 1;
    int countdownSlot_ = 0;  // 0: no countdown
    int64_t countdown_ = 0;
};
