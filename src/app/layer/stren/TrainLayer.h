#pragma once
// Experience training: one card of the bag, normal or expert mode, a gold cost from the card's
// level less the VIP discount, and one training scroll of the mode. The client checks card, gold
// and scroll in that order; the server trains and answers with the experience gained.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "app/layer/stren/StrenLayer.h"
#include "framework/EventComponent.h"

class trainLayer : public StrenTab {
public:
    static constexpr const char* kLayout = "Json/GameBaseLayer/TrainLayer.json";
    static constexpr const char* kNormalReel = "Json/GameBaseLayer/trainUI/dijijuanzhou.png";
    static constexpr const char* kExpertReel = "Json/GameBaseLayer/trainUI/gaojijuanzhou.png";
    static constexpr float kGainStartY = 360, kGainRise = 120;

    trainLayer();
    void onEnter() override;
    void onExit() override;

    void trainCard();
    void showCardSelLayer();
    void onCardSelCallBack(int64_t pkgWid);
    void selTrainType(int type);
    int64_t getMoneyNum() const;

    int64_t curCardWid = 0;  // 0: none
    int trainType = 1;
    fw::ui::Widget* uiWidget = nullptr;
    fw::ui::Widget* trainBtn = nullptr;

private:
    fw::ui::Widget* find(const char* name) const;
    void setCurStatus();
    void setConsumeNum();
    void showAddExp(int64_t n);
    void onTrainCardRes(const nlohmann::json& answer);
    fw::Subscription answer_;
};
