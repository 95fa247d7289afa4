#pragma once
// The growth tabs' pickers, all derived from the base card picker: the strengthen target picker
// (any card of the bag, the choice is its WID), the material picker (free cards only, picks
// toggled in order and numbered, at most twenty, handed back at once) and the assist picker of
// training and break-through (any card, a tap chooses it).
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/layer/cardSelLayer/CardSelLayer.h"
#include "app/views/TeamPages.h"

namespace fw::ui {
class Button;
class PageView;
}

// Rows without the leave slot, drawn by `decorate` per tile; shared by the growth pickers.
class growthSelLayer : public cardSelLayer {
public:
    using cardSelLayer::cardSelLayer;
    bool hasLeaveSlot() const override { return false; }
    void dressTile(cardLayer& tile, const playerCard& card) override;
    void resetCardLayer() override;
    void resetCardByGrade(int64_t grade) override;
    void resetCardByCareer(int64_t career) override;
    // None of the team screen's guide steps run in the growth pickers.
    void onEnterTransitionDidFinish() override;
    bool onTouchBegan(float x, float y, cardLayer* tile) override;
    void onTouchMoved(float x, float y, cardLayer* tile) override;
    void onTouchEnded(float x, float y, cardLayer* tile) override;

protected:
    // The single-card pickers: a press of any length on a tile chooses its card, without a press
    // mask or a detail page. `areaAtRelease_`: the list area is tested at the release, not at the
    // touch's beginning.
    bool choosesOnRelease_ = false;
    bool areaAtRelease_ = false;
    virtual bool isListed(const playerCard& card) const = 0;
    virtual void decorate(cardLayer& tile, const playerCard& card) = 0;
    void placeListed(const std::vector<std::shared_ptr<playerCard>>& cards);
    // Names the tile and tags it with its card's WID (the tour and the tests pick a card by it).
    static void markTile(cardLayer& tile, const char* name, const playerCard& card);
};

// The strengthen target picker: teams 1 to 4 as pages of six slots and a fifth page listing the
// whole bag (sorted by quality and built on its first visit, then kept); a tap on a slot or a tile
// chooses the card, a long press opens its detail page.
class cardStrenSelLayer : public growthSelLayer {
public:
    using Chosen = std::function<void(int64_t wid)>;
    static constexpr const char* kTargetLayout = "Json/GameBaseLayer/CombineTargetCardLayer.json";
    static constexpr int kPages = 5, kSlots = 6;
    static constexpr float kListHeight = 555;

    static eng::Ptr<cardStrenSelLayer> create(Chosen cb);
    explicit cardStrenSelLayer(Chosen cb);
    ~cardStrenSelLayer() override;

    void initUI() override;
    void addBackKeyPadEvent() override;
    void initPageView();
    void updateTeamPage(int team);
    // Marks page n's tab, shows or hides the list, and shows page n's totals (the bag's fifth
    // team list on page 5).
    void pageCheckBoxSelected(int page);
    void updateTeamData(int team);
    eng::Ptr<fw::ui::Widget> createStrenTargetSelCard(const playerCard& card, int slotNo);
    // In guide episode 16: points at team 1's leader (handing back the WID of the card there) and
    // then at the strengthen tab's add-material button; no step without a leader.
    void onEnterTransitionDidFinish() override;

    fw::ui::PageView* pageView() const;
    // The card widget on slot `slotNo` of team `team`'s page; null for an empty slot.
    fw::ui::Widget* slotCard(int team, int slotNo) const;
    fw::ui::Widget* downPanel() const { return scrollViewPanel; }
    fw::ui::Widget* scrollViewPanel = nullptr;

protected:
    bool isListed(const playerCard&) const override { return true; }
    void decorate(cardLayer&, const playerCard&) override {}

private:
    fw::ui::Widget* find(const char* name) const;
    void wireSlot(fw::ui::Widget* mask, eng::Node* area, int64_t cardWid);
    TeamPages pages_;
};

class cardStuffSelLayer : public growthSelLayer {
public:
    using Picked = std::function<void(const std::vector<int64_t>& stuffWids)>;
    static constexpr int kMaxStuff = 20;
    static constexpr const char* kConfirmNormal = "Json/GameBaseLayer/StrenCardUI/Choosecard/btn_right_nor.png";
    static constexpr const char* kConfirmPressed = "Json/GameBaseLayer/StrenCardUI/Choosecard/btn_right_pre.png";

    static eng::Ptr<cardStuffSelLayer> create(int64_t targetWid, Picked cb, std::vector<int64_t> picks);
    cardStuffSelLayer(int64_t targetWid, Picked cb, std::vector<int64_t> picks, int limit = kMaxStuff);

    void initUI() override;
    bool onTouchBegan(float x, float y, cardLayer* tile) override;
    void onTouchEnded(float x, float y, cardLayer* tile) override;
    void addBackKeyPadEvent() override;

    // A tap on a listed card: pick, unpick, or nothing (locked, or twenty picked).
    void stuffSelResponse(int64_t cardWid);
    bool isCardSel(int64_t cardWid) const { return stuffSeqIds.count(cardWid) != 0; }
    // Hands back the picks that are still in the bag and still free, in pick order.
    void confirm();

    std::vector<int64_t> stuffWids;
    std::map<int64_t, int> stuffSeqIds;
    fw::ui::Button* confirmBtn = nullptr;

protected:
    bool isListed(const playerCard& card) const override;
    void decorate(cardLayer& tile, const playerCard& card) override;
    bool numbered_ = true;     // picks show their place in the pick order
    bool expDetail_ = true;    // the detail switch shows the experience a material gives
    float maskHeight_ = 270;   // the pick mark's height over the tile
    void clearPicks();
    void removeCardFromResList(int64_t cardWid);

private:
    void addCardToResList(int64_t cardWid);
    void renumber();
    Picked picked_;
    int limit_;
};

// The fly-up materials: free cards of the kind the target's row names (`RebornCostCard`), never
// the target itself, at most `RebornCostCardNum` of them; picks carry no numbers.
class FlyUpLayer : public cardStuffSelLayer {
public:
    static eng::Ptr<FlyUpLayer> create(int64_t targetWid, Picked cb, std::vector<int64_t> picks);
    FlyUpLayer(int64_t targetWid, Picked cb, std::vector<int64_t> picks, int64_t costKind, int limit);

    // A sort, a grade or a career filter drops the picks; the filter of all cards keeps them.
    void initRankTypeSelLayer() override;
    void resetCardByGrade(int64_t grade) override;
    void resetCardByCareer(int64_t career) override;
    // The base picker's back: the return sound, then the picker goes.
    void addBackKeyPadEvent() override { cardSelLayer::addBackKeyPadEvent(); }

protected:
    bool isListed(const playerCard& card) const override;

private:
    int64_t costKind_;
};

class assistCardSelLayer : public growthSelLayer {
public:
    static eng::Ptr<assistCardSelLayer> create(Callback cb);
    explicit assistCardSelLayer(Callback cb);
    void onEnterTransitionDidFinish() override;

protected:
    bool isListed(const playerCard&) const override { return true; }
    void decorate(cardLayer& tile, const playerCard& card) override;
};
