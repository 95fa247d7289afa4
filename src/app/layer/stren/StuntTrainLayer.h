#pragma once
// Stunt training: one card of the bag at the stunt level, its stunts on a board of 21 positions,
// normal or power training priced by the card's stunt count and locks, and a stunt locked or
// unlocked from its detail panel. The server decides what a training yields; the tab checks
// prices and limits, sends the request and redraws the board from the answer.
#include <array>
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "app/layer/stren/StrenLayer.h"
#include "app/layer/stren/StuntRules.h"
#include "app/net/RequestFifo.h"
#include "framework/EventComponent.h"

namespace eng {
class Armature;
}
namespace fw::ui {
class ImageView;
}
class playerCard;

class stuntTrainLayer : public StrenTab {
public:
    static constexpr const char* kLayout = "Json/GameBaseLayer/StuntLayer.csb";
    static constexpr const char* kDetailLayout = "Json/EditCard/StuntDetailPanel.csb";
    static constexpr const char* kEffect = "effect/stunt/teji.ExportJson";
    static constexpr int kPickerZ = 100;
    static constexpr int kDetailZ = 100;
    static constexpr float kRowHeight = 110;
    static constexpr double kPressLock = 1, kAppearDelay = 0.3, kShrink = 0.3;

    stuntTrainLayer();
    ~stuntTrainLayer() override;
    void onEnter() override;
    void onExit() override;

    void showCardSelLayer();
    void onCardSelCallBack(int64_t pkgWid);
    void trainStunt(int costType);
    // The detail panel of a held stunt, with lock or unlock.
    void showStuntDetail(int64_t stuntId);
    // The three tiers of a position without a held stunt.
    void showDefaultDetail(int position);
    void closeDetail();
    void onStuntRes(const nlohmann::json& answer);

    fw::ui::ImageView* icon(int position) const;
    const stunt::Prices& prices() const { return prices_; }

    int64_t cardId = 0, cardWid = 0;  // 0: none chosen
    bool animate = false;
    bool pressLocked = false;
    fw::ui::Widget* uiWidget = nullptr;
    fw::ui::Widget* detailPanel = nullptr;
    eng::Armature* appear = nullptr;
    eng::Armature* vanish = nullptr;

private:
    fw::ui::Widget* find(const char* name) const;
    std::shared_ptr<playerCard> card() const;
    void redraw();
    void drawPrices(const playerCard* c);
    void drawCoins();
    void sendStunt(int op, int costType, int idx);
    void askLock(int64_t stuntId);
    fw::ui::Widget* openPanel();
    void playAt(eng::Armature* a, const char* movement, fw::ui::Widget* at);

    stunt::Prices prices_;
    std::optional<eng::Vec2> rolePlace_;  // where the portrait comes to rest
    std::array<bool, stunt::kPositions> shown_{};
    std::array<float, stunt::kPositions> baseScale_{};
    // The cards of the requests sent, oldest first: answers come back in that order.
    RequestQueue<int64_t> pending_;
    fw::Subscription answer_;
};
