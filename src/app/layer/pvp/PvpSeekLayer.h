#pragma once
// The arena opponent screen: the opponent held for the role (record and cards, hurt cards in
// their hurt look) beside the attack team, the fights left out of 5 with the countdown to the
// next added fight, and the opponent changes left. From here the player edits the attack team,
// draws another opponent, buys fights and starts a fight, which the arena fight view plays.
#include <array>
#include <cstdint>
#include <string>

#include "app/layer/cardSelLayer/CardSelLayer.h"
#include "app/layer/pvp/PvpSubLayer.h"
#include "engine/Scheduler.h"

class MessageBoxLayer;

class pvpSeekLayer : public pvpSubLayer {
public:
    static constexpr const char* kLayout = "Json/Pvp/SeekEnemyUI.json";
    static constexpr int kMaxFights = 5;
    static constexpr double kSlotLock = 0.8;
    static constexpr int kToastZ = 99, kSearchZ = 10, kPickerZ = 2;

    explicit pvpSeekLayer(PvpScene* scene);
    ~pvpSeekLayer() override;

    void onEnter() override;
    void onExit() override;
    void updateAndShow() override;

    void updateRestOfFightNum();
    void onTick();
    void drawEnemy();
    void drawAtkTeam();
    void onChgTeamCard(const cardSelChoice& choice);
    void onFight();
    void onChgEnemy();
    void onEnterPvp(int64_t spy);

    int64_t secondsLeft() const { return secondsLeft_; }
    MessageBoxLayer* msgBox() const { return msgBox_; }
    eng::Node* searchLayer() const { return search_; }
    const std::array<int64_t, 6>& atkWids() const { return wids_; }

private:
    void openPicker(int64_t wid);
    void query();

    MessageBoxLayer* msgBox_ = nullptr;
    eng::Node* search_ = nullptr;
    int64_t secondsLeft_ = 0;
    bool countdownShown_ = false;
    bool locked_ = false;
    std::array<int64_t, 6> wids_{};
    eng::TimerId tick_ = 0;
};
