#pragma once
// The base card picker: the card bag as tiles in rows of six behind a leave slot, twelve filters,
// seven sorts and a detail switch. A tap hands {slot card, chosen card} to the opener's callback
// and closes the picker; a long press opens the card's detail page; a drag of the list chooses
// nothing. Every other card list derives from it: the virtual operations are the hooks a derived
// picker replaces (rows, drawing, touches, the same-group rule, the detail page, the back button),
// the others are shared. The mask, the list of rows and the leave slot come from cardGridLayer;
// a tile's marks and touches from `dressTile`. Make pickers with `cardSelLayer::make<T>(...)`,
// which builds the screen after construction so that a derived picker's hooks take part in it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/layer/cardSelLayer/CardGridLayer.h"

class playerCard;
class cardLayer;
class cardManager;
namespace fw::ui {
class Button;
class Text;
}  // namespace fw::ui

// What the base picker hands back: the card leaving the slot (0 for an empty slot) and the card
// chosen from the bag (0 when the slot's card is to leave the team).
struct cardSelChoice {
    int64_t teamWid = 0;
    int64_t pkgWid = 0;
};

class cardSelLayer : public cardGridLayer {
public:
    using Callback = std::function<void(const cardSelChoice&)>;
    static constexpr const char* kFilterLayout = "Json/GameBaseLayer/FilterLayer.json";
    static constexpr const char* kRankLayout = "Json/GameBaseLayer/RankLayer.json";
    static constexpr int kSortCount = 7;  // the sort panel's buttons RankBtn1 to RankBtn7
    static constexpr float kPressSquare = 45;
    static constexpr int kDetailZ = 101;
    static constexpr int kPopupZ = 30;

    template <class T = cardSelLayer, class... A>
    static eng::Ptr<T> make(A&&... args) {
        auto picker = eng::make<T>(std::forward<A>(args)...);
        picker->initUI();
        return picker;
    }
    static eng::Ptr<cardSelLayer> create(int64_t wid, Callback callBack, int teamIndex) {
        return make<cardSelLayer>(wid, std::move(callBack), teamIndex);
    }
    // teamIndex 1 to 4, or 0 for a picker that is not about a team.
    cardSelLayer(int64_t wid, Callback callBack, int teamIndex);
    ~cardSelLayer() override;

    // ---- hooks ----
    void onEnterTransitionDidFinish() override;
    virtual void initUI();
    virtual void initRankTypeSelLayer();
    void addContentToCell(fw::ui::TableView& table, fw::ui::TableViewCell& cell, size_t index) override;
    // Whether the first row begins with the leave slot (the rows then hold five ids at most).
    virtual bool hasLeaveSlot() const { return true; }
    // Gives the new tile of a bag card its marks, detail view and touches.
    virtual void dressTile(cardLayer& tile, const playerCard& card);
    // The slot's card leaves the team.
    void leave() override;
    virtual void setCardTouchFunc(cardLayer* tile);
    virtual bool onTouchBegan(float x, float y, cardLayer* tile);
    virtual void onTouchMoved(float x, float y, cardLayer* tile);
    virtual void onTouchEnded(float x, float y, cardLayer* tile);
    virtual bool pointRectJudge(float x, float y) const;
    virtual void showDetailLayer(const playerCard& card);
    virtual void resetCardLayer();
    virtual void resetCardByGrade(int64_t grade);
    virtual void resetCardByCareer(int64_t career);
    virtual bool isCardOnTeam(int64_t groupId) const;
    virtual bool isCardAlreadyOnTeam(const playerCard& card) const;
    virtual void addBackKeyPadEvent();

    // ---- shared ----
    void guideSelOneCard(int step, cardLayer* tile, eng::Node* scene);
    void cardSelResponse(int64_t teamWid, cardLayer* tile);
    void addButtonListener();
    void initHeroTypeSelLayer();
    void filterCardByType(int i);
    void rankCardByType(int i);
    bool isSameTypeCardSel(const playerCard& card) const;
    cardLayer* getCardSlotById(int64_t id) const;
    std::vector<cardLayer*> getCanAddCards() const;

    // Hands the choice to the callback once and removes the picker (the callback runs after the
    // removal, so it may open another picker).
    void handBack(const cardSelChoice& choice);
    // The whole-second wall clock the touch rule reads.
    static int64_t wallSeconds();

    // ---- fields ----
    int64_t wid = 0;
    Callback callBack;
    int teamIndex = 0;
    // The tiles built the last time each row was drawn, by row and position; kept alive here so
    // that the guide and getCardSlotById never read a tile a reused cell has dropped.
    std::vector<std::vector<eng::Ptr<cardLayer>>> cardLayers;
    bool bShowDetail = false;
    fw::ui::Widget* heroTypeSelLayer = nullptr;
    fw::ui::Widget* rankTypeSelLayer = nullptr;
    float touchBeganX = 0, touchBeganY = 0;
    int64_t touchBegan = 0;
    bool isExecute = false;
    // Whether the touch in progress began inside the list view and is followed.
    bool touchFollowed = false;

protected:
    cardManager* bag() const;
    // Puts instance ids into `cardWids` from `position` (1-based) on, six to a row.
    void placeWids(const std::vector<int64_t>& wids, int position);
    // The ids of `cards` without the slot's card and guard cards.
    std::vector<int64_t> listable(const std::vector<std::shared_ptr<playerCard>>& cards) const;
    // Whether the list view was dragged during the touch in progress.
    bool listDragged() const;
    void showPopup(fw::ui::Widget* popup, bool on);
    // A picker's confirm button takes the place of the card count (HeroNumBg, or CountBg in our
    // layouts), `shift` px to the right, which is hidden; it hangs from TopBg when there is one.
    void putInCountPlace(eng::Ptr<fw::ui::Button> button, float shift);
    eng::Ptr<fw::ui::Widget> loadPopup(const char* path, const char* center);

private:
    bool handedBack_ = false;
};
