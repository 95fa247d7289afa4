#pragma once
// The team screen's equip tab: the four teams as pages of six cards, each card with its strip of
// four arm slots (open, holding an arm, or locked). A tap on a card opens its detail page; the tab
// itself changes nothing and redraws on the arm bag's and the card bag's events.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/views/TeamPages.h"
#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
class PageView;
}  // namespace fw::ui
class cardManager;
class armManager;
class playerCard;

class ArmEditLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/GameBaseLayer/TeamEditLayer.json";
    static constexpr const char* kCardTemplate = "Json/GameBaseLayer/CardTemplate.json";
    static constexpr int kTeams = 4, kSlots = 6, kArmSlots = 4;
    static constexpr double kTouchLock = 0.8;
    static constexpr float kArmIconScale = 0.14f;
    enum class ArmSlotState { Open, Arm, Locked };

    static eng::Ptr<ArmEditLayer> create() { return eng::make<ArmEditLayer>(); }
    ArmEditLayer();
    ~ArmEditLayer() override;

    void playCardMoveInAction();
    void updateAllPage();
    void updateTeamPage(int pageIndex);
    void updateCardArm(int pageIndex, int64_t cardWid);
    void updateTeamData(int teamIndex);
    eng::Ptr<fw::ui::Widget> createTeamCardUI(const std::shared_ptr<playerCard>& card, int slot);
    void armChgRes();
    void onTeamUpdate(int teamIndex);

    // The state of arm slot k (1 to 4) of a card.
    static ArmSlotState armSlotState(const playerCard& card, int k);

    int curTeamIndex = 1;
    fw::ui::PageView* pageView() const { return pages_.pageView(); }
    fw::ui::Widget* slot(int page, int slotNo) const;
    // The card views of a page, by slot number.
    const std::map<int, fw::ui::Widget*>& cards(int page) const { return cards_[static_cast<size_t>(page)]; }
    fw::ui::Widget* widget(const std::string& name) const;

    void onEnter() override;
    void onExit() override;

private:
    void openDetail(eng::Node* view, const std::shared_ptr<playerCard>& card);

    cardManager* bag_ = nullptr;
    armManager* arms_ = nullptr;
    fw::ui::Widget* root_ = nullptr;
    TeamPages pages_;
    std::array<std::map<int, fw::ui::Widget*>, kTeams> cards_;
    std::vector<fw::ui::Widget*> cardSlots_;
    fw::Subscription armListener_, teamListener_;
};
