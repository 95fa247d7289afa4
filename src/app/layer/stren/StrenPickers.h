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

namespace fw::ui {
class Button;
}

// Rows without the leave slot, drawn by `decorate` per tile; shared by the growth pickers.
class growthSelLayer : public cardSelLayer {
public:
    using cardSelLayer::cardSelLayer;
    void addContentToCell(fw::ui::TableView& table, fw::ui::TableViewCell& cell, size_t index) override;
    void resetCardLayer() override;
    void resetCardByGrade(int64_t grade) override;
    void resetCardByCareer(int64_t career) override;
    // None of the team screen's guide steps run in the growth pickers.
    void onEnterTransitionDidFinish() override;

protected:
    virtual bool isListed(const playerCard& card) const = 0;
    virtual void decorate(cardLayer& tile, const playerCard& card) = 0;
    void placeListed(const std::vector<std::shared_ptr<playerCard>>& cards);
};

class cardStrenSelLayer : public growthSelLayer {
public:
    using Chosen = std::function<void(int64_t wid)>;
    static eng::Ptr<cardStrenSelLayer> create(Chosen cb);
    explicit cardStrenSelLayer(Chosen cb);
    // In guide episode 16: points at team 1's leader (handing back the WID of the card there) and
    // then at the strengthen tab's add-material button; no step without a leader.
    void onEnterTransitionDidFinish() override;

protected:
    bool isListed(const playerCard&) const override { return true; }
    void decorate(cardLayer& tile, const playerCard& card) override;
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
    bool numbered_ = true;  // picks show their place in the pick order

private:
    void addCardToResList(int64_t cardWid);
    void removeCardFromResList(int64_t cardWid);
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
