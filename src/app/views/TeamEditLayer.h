#pragma once
// The team editor: four pages of six slots, one page per team, with the totals of the shown team.
// A slot opens the card picker; its choice becomes a join, leave or swap request of the card
// bag, and the page redraws only when the bag publishes UPDATETEAM. Holding a card opens its
// detail page. The slots slide in when the screen's entry animation ends.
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
class cardSelLayer;
class playerCard;
struct cardSelChoice;

class TeamEditLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/GameBaseLayer/TeamEditLayer.json";
    static constexpr const char* kCardTemplate = "Json/GameBaseLayer/CardTemplate.json";
    static constexpr int kTeams = 4;
    static constexpr int kSlots = 6;
    static constexpr float kHoldSquare = 45;
    static constexpr double kTouchLock = 0.8;

    static eng::Ptr<TeamEditLayer> create() { return eng::make<TeamEditLayer>(); }
    TeamEditLayer();
    ~TeamEditLayer() override;

    void updateTeamPage(int page);
    eng::Ptr<fw::ui::Widget> createTeamCardUI(const std::shared_ptr<playerCard>& card, int slot);
    void updateTeamData(int team);
    void showCardSelLayer(int64_t wid);
    void showDetailLayer(const std::shared_ptr<playerCard>& card);
    void onChgTeamCard(const cardSelChoice& choice);
    void onTeamUpdate(int teamIndex);
    void playCardMoveInAction();

    fw::ui::PageView* pageView() const { return pages_.pageView(); }
    int curTeamIndex = 1;
    // Slot frame (1 to 6) of a page (0 to 3), null where the layout lacks one.
    fw::ui::Widget* slot(int page, int slotNo) const;
    fw::ui::Widget* addButton(int page, int slotNo) const;
    // The tiles placed on a page, by slot number.
    const std::map<int, fw::ui::Widget*>& cards(int page) const { return cards_[static_cast<size_t>(page)]; }
    fw::ui::Widget* widget(const std::string& name) const;

    void onEnter() override;
    void onExit() override;

private:
    void wireTile(fw::ui::Widget* tile, const std::shared_ptr<playerCard>& card);
    void lockTouches(eng::Node* node, double seconds);

    cardManager* bag_ = nullptr;
    fw::ui::Widget* root_ = nullptr;
    TeamPages pages_;
    std::array<std::map<int, fw::ui::Widget*>, kTeams> cards_;
    std::vector<fw::ui::Widget*> cardSlots_;
    fw::Subscription teamListener_;
    // The open picker is the scene's child: it closes when this layer leaves, and its choice
    // reaches this layer only while the layer lives.
    eng::Ptr<cardSelLayer> picker_;
};
