#pragma once
// The arena team picker: the base picker's list, filters, sorts, detail switch, leave and back
// buttons, with marks that refer to the arena team being edited ("Atk" or "Def"). A tap chooses
// at once (no detail page on a long press); an empty slot refuses a card whose kind is already on
// the team. It sends nothing: the opener sends the change.
#include <cstdint>
#include <string>

#include "app/layer/cardSelLayer/CardSelLayer.h"

class cardPvpSelLayer : public cardSelLayer {
public:
    struct TEAM_SIZE {
        static constexpr const char* ATK = "Atk";
        static constexpr const char* DEF = "Def";
    };
    // The mark a tile gets, by the first matching rule.
    enum class Mark { NONE, ON_TEAM, SAME_KIND };

    static eng::Ptr<cardPvpSelLayer> create(int64_t wid, Callback callBack, const std::string& teamSize) {
        return make<cardPvpSelLayer>(wid, std::move(callBack), teamSize);
    }
    cardPvpSelLayer(int64_t wid, Callback callBack, std::string teamSize);

    void onEnterTransitionDidFinish() override;
    void initUI() override;
    void dressTile(cardLayer& tile, const playerCard& card) override;
    bool onTouchBegan(float x, float y, cardLayer* tile) override;
    void onTouchMoved(float, float, cardLayer*) override {}
    void onTouchEnded(float x, float y, cardLayer* tile) override;
    bool isCardOnTeam(int64_t groupId) const override;
    bool isCardAlreadyOnTeam(const playerCard& card) const override;

    Mark markOf(const playerCard& card) const;
    // What a tap on the card does: false when the picker refuses it and stays open.
    bool takes(const playerCard& card) const;
    // The tap's choice on a tile (refused ones do nothing).
    void choose(cardLayer* tile);
    const std::string& teamSize() const { return cardTeamSize; }

    std::string cardTeamSize;
};
