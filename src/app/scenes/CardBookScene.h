#pragma once
// The card book: every card kind in book order, 18 slots to a page over 13 pages; collected kinds
// in colour (a tap opens the kind's page), kinds not yet collected in grey, unused positions as
// the empty-position picture. It asks the bag for the collected set on construction and rebuilds
// every page, from scratch, on each UPDATECARDBOOK while it is entered.
#include <cstdint>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
class PageView;
}  // namespace fw::ui

class cardBookScene : public eng::Scene {
public:
    enum SlotKind { CARD = 1, OPEN = 2, CLOSE = 3 };
    static constexpr int kPositions = 234;
    static constexpr int kPerPage = 18;
    static constexpr float kSlotWidth = 96, kSlotHeight = 286;
    static constexpr float kSwipeX = 30, kSwipeY = 70;
    static constexpr int kDetailZ = 10;
    static constexpr const char* kLayout = "Json/CardBook/CardBook.json";
    static constexpr const char* kTemplate = "Json/CardBook/CardSlot.json";
    static constexpr const char* kEmpty = "Json/CardBook/zanweikaifang.png";

    static eng::Ptr<cardBookScene> create() { return eng::make<cardBookScene>(); }
    cardBookScene();
    ~cardBookScene() override;

    void onRecastPanelInfo();
    eng::Ptr<eng::Node> createSp(SlotKind kind, float x, float y, int bookIndex, int64_t cardId);
    void showDetailAttr(int64_t cardId);

    // The lower-left corner of a book position's slot on its page.
    static eng::Vec2 slotPosition(int bookIndex);

    fw::ui::Widget* uiWidget = nullptr;
    fw::ui::Widget* closeBtn = nullptr;
    fw::ui::PageView* pageView() const { return pageView_; }

    void onEnter() override;
    void onExit() override;

private:
    void slotTouches(eng::Node* slot);
    void showLayout();

    fw::ui::PageView* pageView_ = nullptr;
    fw::Subscription bookListener_;
};

void installCardSubsystem();
