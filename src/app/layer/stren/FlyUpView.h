#pragma once
// The evolve tab's fly-up view: one state button whose face and action follow the card (choose the
// consumed cards, fly up, speed the countdown up, finish, fly-up evolve steps), a button that drops
// the chosen cards, the two cost panels and the countdown. It reads the card and sends through the
// tab; the tab's answer handler redraws it.
#include <cstdint>
#include <vector>

#include "app/layer/stren/EvolveRules.h"

class strenChgLayer;
class playerCard;
namespace fw::ui {
class Widget;
}

class FlyUpView {
public:
    explicit FlyUpView(strenChgLayer& tab) : tab_(tab) {}
    // Wires FlyBtn and changeBtn; the tab calls it once its layout is loaded.
    void wire();

    void updataFlyUpUi(int64_t wid);
    evolve::FlyState isTimeUp(const playerCard& card) const;
    void showCardFlyUpSelLayer(int64_t wid);
    void onCardFlyUpSelCallBack(int64_t teamWid, const std::vector<int64_t>& pkgWids);
    void updataFlyUpState(int64_t wid, const std::vector<int64_t>& chosen);
    void updataFlyUpTime();
    void stopCountdown();
    bool counting() const { return countdown_ != 0; }

    void onFlyBtn();
    void onChangeBtn();
    int flyBtnState() const;
    int changeBtnState() const;

private:
    void setState(fw::ui::Widget* button, int state, bool faces);
    void tick();
    fw::ui::Widget* w(const char* name) const;

    strenChgLayer& tab_;
    uint64_t countdown_ = 0;  // the timer on the time label; 0: none
    int64_t countdownWid_ = 0;
};
