/*
 * Fills five gift slots once, in the constructor, and from then on redraws only the button. A tap
 * reads the first-charge state afresh and either opens the mall or sends a reward request. The
 * request changes nothing on screen by itself: the button follows at the next GIFT_INFO event,
 * which is heard only between onEnter and onExit.
 */
#include "app/layer/gift/FirstChargeLayer.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/GiftDataManager.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/gift/GiftRewardSlot.h"
#include "app/layer/stren/GrowthUi.h"
#include "config.h"
#include "framework/ui/Button.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"

namespace {
// Together with the font size of 28 below, this draws a count at about 19.6 units.
constexpr float kNumScale = 0.7f;
// The system font that stands for the unshipped bitmap font, sized to stay readable at that scale.
constexpr float kNumFontSize = 28;

// Null while there is no current player. It is looked up at each use instead of being kept, so
// callers test the result every time.
giftDataManager* gifts() {
    const auto& p = currentMainPlayer();
    return p ? p->getGiftDataManager() : nullptr;
}
}  // namespace

// Each gift takes three neighbouring rows: k = 2 gives 25, so its kind is in row 25, its id in 26
// and its count in 27. A missing value reads as 0. The range of k is not checked here.
db::RewardItem firstChargeLayer::giftItem(int k) {
    const int64_t at = 22 + 3 * (k - 1);
    return {db::dictVal(at).value_or(0), db::dictVal(at + 1).value_or(0), db::dictVal(at + 2).value_or(0)};
}

firstChargeLayer::firstChargeLayer() {
    setName("firstChargeLayer");
    uiWidget = giftui::addTabLayout(this, kLayout, &msgBox);
    chargeBtn = dynamic_cast<fw::ui::Button*>(app().findWidget(uiWidget, "ChargeBtn", kLayout));
    if (chargeBtn) {
        // The layout's own picture is kept before updateButtonState can load the claim pictures
        // over it, because the CLOSE state has to put it back.
        chargeImage_ = chargeBtn->getNormalImage();
        chargeBtn->addClickEventListener([](fw::ui::Widget* w) {
            auto* g = gifts();
            if (!g) return;
            // One listener serves both the mall and the claim, so the state is read at the tap and
            // not when the listener is set. Any state but these two ends the tap without a sound.
            const int64_t state = g->getFirstChargeState();
            if (state != giftDataManager::CLOSE && state != giftDataManager::ACCEPTABLE) return;
            app().playSound(SOUNDS_FX::NORMALBTN);
            if (state == giftDataManager::CLOSE) {
                app().enterMallLayer();
                return;
            }
            // The lock is set before the request, so a quick second tap does not send the same
            // claim again.
            growthui::lockFor(w, giftui::kClaimLock);
            g->reqGiftReward(giftDataManager::ACTIVITY_TYPE_REWARD, giftDataManager::ACTIVITY_FIRST_CHARGE);
        });
    }
    buildItems();
    updateButtonState();
}

void firstChargeLayer::buildItems() {
    for (int k = 1; k <= kItems; ++k) {
        auto* item = app().findWidget(uiWidget, "Item_" + std::to_string(k), kLayout);
        if (!item) continue;
        const auto gift = giftItem(k);
        // A gift without a reward hides its whole item, frame and texts included.
        if (gift.rewardType == db::REWARD_NONE) {
            item->setVisible(false);
            continue;
        }
        if (auto icon = Common::createIconByType(static_cast<int>(gift.rewardType), gift.rewardId, "SMALL")) {
            // Centred in the frame; a card's name moves from across its portrait to under the frame.
            const auto s = item->getContentSize();
            auto* frame = fw::ui::seekWidget(item, "Frame");
            // The height follows the frame where the layout has one, and otherwise the middle of
            // the item.
            icon->setPosition(s.width / 2, frame ? frame->getPositionY() : s.height / 2);
            auto* name = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(item, "Name"));
            if (name && gift.rewardType == db::REWARD_CARD) {
                Common::hideIconName(icon.get());
                // A card id without a row in the card table gives an empty name.
                const auto* card = db::cardDef().row(gift.rewardId);
                name->setString(card ? std::string(card->strOr("name")) : std::string());
                name->setVisible(true);
            }
            // The negative order draws the icon behind the item's children of order 0 and above.
            item->addChild(icon, -1);
        }
        if (auto* num = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(item, "Num"))) {
            num->setString("X" + std::to_string(gift.rewardNum));
            num->setScale(kNumScale);
            num->setFontSize(kNumFontSize);
            num->setVisible(gift.rewardNum != 1);
        }
    }
}

// Without a gift manager the state counts as CLOSE, so the button shows the mall picture.
// Brightness and touch are switched on first because the last branch switches them off and the
// same button is redrawn later. That branch takes every state other than CLOSE and ACCEPTABLE.
void firstChargeLayer::updateButtonState() {
    if (!chargeBtn) return;
    const auto* g = gifts();
    const int64_t state = g ? g->getFirstChargeState() : int64_t{giftDataManager::CLOSE};
    chargeBtn->setBright(true);
    chargeBtn->setTouchEnabled(true);
    if (state == giftDataManager::CLOSE) {
        chargeBtn->loadTextures(chargeImage_, chargeImage_);
    } else if (state == giftDataManager::ACCEPTABLE) {
        chargeBtn->loadTextures(kClaimNormal, kClaimPressed);
    } else {
        chargeBtn->setBright(false);
        chargeBtn->setTouchEnabled(false);
    }
}

void firstChargeLayer::onEnter() {
    eng::Layer::onEnter();
    if (auto* g = gifts())
        giftInfo_ = g->addEventListener(EVENT_CODE::GIFT_INFO, [this](const fw::EventRecord& e) {
            // The button is redrawn at every GIFT_INFO event, but the success text needs an
            // operaType of ACTIVITY_TYPE_REWARD.
            updateButtonState();
            if (plat::jsonInt(e, "operaType") == giftDataManager::ACTIVITY_TYPE_REWARD && msgBox)
                msgBox->showText(MESSAGE_TIPS("GET_SUCCESS"));
        });
}

void firstChargeLayer::onExit() {
    // The listener captures this layer, so it is dropped on leaving; onEnter subscribes again.
    giftInfo_.reset();
    eng::Layer::onExit();
}
