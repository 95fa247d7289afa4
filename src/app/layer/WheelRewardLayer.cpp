/*
 * Shows the prizes of a finished spin and offers another of the same kind. The constructor reads
 * prizes and price from the wheel model, and all three ways out go through floatAndClose, which
 * floats the prizes, lets the toolbar update again and hides the popup. The spin button calls the
 * wheel's callback after that.
 */
#include "app/layer/WheelRewardLayer.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/WheelSurfData.h"
#include "app/data/mainPlayer.h"
#include "app/layer/WheelBoxLayer.h"
#include "app/layer/WheelSurfLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/Text.h"
#include "message.h"

WheelRewardLayer::WheelRewardLayer(int kind) : kind_(kind) {
    setName("WheelRewardLayer");
    uiWidget = loadWheelPopup(*this, kLayout);
    auto find = [this](const char* name) { return app().findWidget(uiWidget, name, kLayout); };

    if (auto* pop = find("popPanel")) {
        // The steps take 2 + 3 + 4 + 3 + 6 = 18 frames, so the panel grows from 0.3 to full size
        // in 0.3 seconds.
        constexpr double frame = 1.0 / 60;
        pop->setScale(0.3f);
        pop->runAction(eng::sequence(eng::scaleTo(2 * frame, 0.4f), eng::scaleTo(3 * frame, 0.5f), eng::scaleTo(4 * frame, 0.8f),
                                     eng::scaleTo(3 * frame, 0.9f), eng::scaleTo(6 * frame, 1.0f)));
    }
    auto* m = WheelSurfLayer::model();
    if (m) fillRewardRow(find("scrollView"), m->getWheelRewardInfo());
    // The free turn applies to the single spin alone; the popup of a five-spin shows its price
    // even while a free turn is available.
    const bool free = kind_ == WheelSurfLayer::ONE && m && m->isFreeAvailable();
    if (auto* t = dynamic_cast<fw::ui::Text*>(find("costTxt")))
        t->setString(free ? MESSAGE_TIPS("WHEEL_FREE_TXT") : std::to_string(WheelSurfLayer::priceOf(kind_)));
    if (auto* img = find("costImg")) img->setVisible(!free);
    const bool five = kind_ == WheelSurfLayer::FIVE;
    if (auto* spin = dynamic_cast<fw::ui::Button*>(find("wheelBtn")))
        spin->loadTextures(five ? "Json/WheelSurf/zhuan5_nor.png" : "Json/WheelSurf/zhuan1_nor.png",
                           five ? "Json/WheelSurf/zhuan5_click.png" : "Json/WheelSurf/zhuan1_click.png");

    if (auto* ok = find("okBtn"))
        ok->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            floatAndClose();
        });
    if (auto* bg = find("Panel")) {
        bg->setTouchEnabled(true);
        bg->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::CLOSEBTN);
            floatAndClose();
        });
    }
    if (auto* spin = find("wheelBtn"))
        spin->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            auto fn = spin_;
            const int kind = kind_;
            // Must run before the callback: it clears the menu flag, which a new spin sets again.
            // In the other order the toolbar would be released in the middle of the new spin.
            floatAndClose();
            if (fn) fn(kind);
        });
}

void WheelRewardLayer::floatAndClose() {
    // The popup lives on until the next frame, and a second press in that time must not float the
    // prizes again.
    if (released_) return;
    released_ = true;
    if (auto* m = WheelSurfLayer::model()) {
        const auto prizes = m->getWheelRewardInfo();
        for (size_t i = 0; i < prizes.size(); ++i) Common::showReward(prizes[i], static_cast<double>(i) * WheelSurfLayer::kRewardGap);
    }
    if (const auto& p = currentMainPlayer()) p->setMenuUpdateVariable(false);
    setVisible(false);
    // Not from inside this popup's own touch: the next frame.
    scheduleOnce([this](double) { removeFromParent(); }, 0);
}
