#pragma once
// Stand-ins for the card collection screens the team screen opens, until that subsystem lands:
// the base card picker (hands back the choice record and removes itself), the card detail page,
// the all-cards detail list and the arm editor tab. Each honours what the team screen relies on
// and draws only a plain look.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Scene.h"

class playerCard;
namespace fw::ui {
class Widget;
}

// The record a picker hands back: the slot's card (0 for an empty slot) and the card chosen
// (0 when the slot's card is to leave the team).
struct cardSelChoice {
    int64_t teamWid = 0;
    int64_t pkgWid = 0;
};

class cardSelLayer : public eng::LayerColor {
public:
    using Callback = std::function<void(const cardSelChoice&)>;
    static eng::Ptr<cardSelLayer> create(int64_t wid, Callback callback, int team) {
        return eng::make<cardSelLayer>(wid, std::move(callback), team);
    }
    // The bag's cards that are not in the team, and a leave-team entry for a filled slot.
    cardSelLayer(int64_t wid, Callback callback, int team);

    // Hands {slot card, chosen card} to the callback and removes the picker.
    void choose(int64_t pkgWid);
    int64_t slotWid() const { return wid_; }
    int team() const { return team_; }

private:
    int64_t wid_;
    Callback callback_;
    int team_;
};

// The detail page of one owned card.
class cardDetailLayer : public eng::LayerColor {
public:
    explicit cardDetailLayer(std::shared_ptr<playerCard> card);
    const std::shared_ptr<playerCard>& card() const { return card_; }

private:
    std::shared_ptr<playerCard> card_;
};

// The all-cards detail list.
class CardAttrLayer : public eng::LayerColor {
public:
    CardAttrLayer();
};

// The arm editor tab of the team screen.
class ArmEditLayer : public eng::Layer {
public:
    ArmEditLayer();
    void playCardMoveInAction() {}
};
