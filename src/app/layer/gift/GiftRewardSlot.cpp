/*
 * Gives the gift tabs their root widget and toast box, and turns a reward record into a slot that
 * can be tapped. A slot may be filled again and again: the earlier icon is found by name and
 * removed, and the tap handler carries its own copy of the reward to openRewardPopup.
 */
#include "app/layer/gift/GiftRewardSlot.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/CardBaseDetailLayer.h"
#include "app/layer/ItemDetailLayer.h"
#include "app/layer/armAttrLayer.h"
#include "app/layer/stren/GrowthUi.h"
#include "engine/Director.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"

namespace giftui {

namespace {
constexpr const char* kIconName = "RewardIcon";
// Drawing orders within different parents: the card page and item tip go on the running scene, the
// arm popup inside the slot, the message box on the tab.
constexpr int kCardDetailZ = 10, kArmPopupZ = 100, kItemTipZ = 130, kMsgBoxZ = 200;
}  // namespace

fw::ui::Widget* addTabLayout(eng::Node* tab, const char* layout, MessageBoxLayer** msgBox) {
    auto root = app().loadCCSJsonFile(layout);
    if (!root) root = fw::ui::Widget::create();
    fw::ui::Widget* ui = root.get();
    ui->setPropagateTouchEvents(true);
    tab->addChild(root);
    auto box = MessageBoxLayer::create();
    *msgBox = box.get();
    tab->addChild(box, kMsgBoxZ);
    return ui;
}

// A height of 960 gives 1, and 1136 gives about 1.183 + 0.135 = 1.318. The factor jumps just above
// 960, from 1 to a little over 1.135.
float listHeightFactor(float screenHeight) {
    const float f = screenHeight / 960.0f;
    return f > 1.0f ? f + 0.135f : f;
}

std::string sectionText(int64_t sectionId) {
    const std::string digits = std::to_string(sectionId);
    if (digits.size() < 4) return {};
    // For 50123 this takes two characters from the third on, "12", and the last one is "3". The
    // length test above keeps the unsigned subtraction from wrapping and leaves at least one
    // character here.
    const std::string chapter = digits.substr(2, digits.size() - 3);
    return formatText("精英%s-%s", {chapter, digits.substr(digits.size() - 1)});
}

// Without a running scene, the card and item popups are skipped; without a slot, the arm popup is.
void openRewardPopup(fw::ui::Widget* slot, const db::RewardItem& reward) {
    auto* scene = eng::director().getRunningScene();
    switch (reward.rewardType) {
        case db::REWARD_CARD:
            if (scene) scene->addChild(cardBaseDetailLayer::create(reward.rewardId), kCardDetailZ);
            break;
        case db::REWARD_ARM:
            if (slot) slot->addChild(armAttrLayer::create(reward.rewardId), kArmPopupZ);
            break;
        case db::REWARD_MONEY:
            if (scene) scene->addChild(itemDetailLayer::create(static_cast<int>(db::REWARD_MONEY), reward.rewardId, reward.rewardNum), kItemTipZ);
            break;
        default: break;
    }
}

void fillRewardSlot(fw::ui::Widget* slot, const db::RewardItem& reward, int64_t emptyKind) {
    if (!slot) return;
    // Hiding the slot and removing the old icon come before the test for an empty reward, so a
    // slot that becomes empty on a refill shows nothing of its earlier reward.
    slot->setVisible(false);
    if (auto* old = slot->getChildByName(kIconName)) old->removeFromParent();
    auto* count = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(slot, "ItemNum"));
    // The caller's empty kind is tested beside REWARD_NONE because tables differ: the level gifts
    // pass 99.
    if (reward.rewardType == emptyKind || reward.rewardType == db::REWARD_NONE) return;
    auto icon = Common::createIconByType(static_cast<int>(reward.rewardType), reward.rewardId, "SMALL");
    if (icon) {
        icon->setName(kIconName);
        const auto s = slot->getContentSize();
        icon->setPosition(s.width / 2, s.height / 2);
        slot->addChild(icon, 1);  // over the slot frame, under its count
    }
    if (count) {
        count->setString(std::to_string(reward.rewardNum));
        count->setVisible(reward.rewardNum != 1);
        growthui::fitWidth(count, slot->getContentSize().width - 8);  // "10000" within its slot
    }
    slot->setVisible(true);
    slot->setTouchEnabled(true);
    // The reward is captured by value, since the caller's record may be gone by the time of the
    // tap.
    slot->addClickEventListener([reward](fw::ui::Widget* w) {
        openRewardPopup(w, reward);
        growthui::lockFor(w, kIconTapLock);
    });
}

}  // namespace giftui
