/*
 * Compares the player's level with each gift's level and sends claims to the level-gift model. The
 * model's answers arrive as LVGIFTDATA events, heard between onEnter and onExit; each one restarts
 * the row fill and is passed on as a GIFT_INFO event of the gift manager. Entering the tab also
 * starts the tutorial step when its episode is the current one.
 */
#include "app/layer/gift/LvUpGiftLayer.h"

#include "app/MyApp.h"
#include "app/data/GiftDataManager.h"
#include "app/data/LvGiftData.h"
#include "app/data/db/Table.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/views/MainMenuLayer.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "message.h"
#include "platform/Json.h"

eng::Ptr<lvUpGiftLayer> lvUpGiftLayer::create() {
    auto layer = eng::make<lvUpGiftLayer>();
    layer->build();
    return layer;
}

lvUpGiftLayer::lvUpGiftLayer() : giftTierLayer(kLayout) { setName("lvUpGiftLayer"); }

// Null without a current player; view then treats the gifts as unclaimed and claim sends nothing.
lvGiftData* lvUpGiftLayer::model() {
    const auto& p = currentMainPlayer();
    return p ? p->getLvUpGiftData() : nullptr;
}

std::span<const db::Row> lvUpGiftLayer::rows() const { return lvGiftData::getLvUpGiftDef().run(); }

giftTierLayer::RowView lvUpGiftLayer::view(const db::Row& row) const {
    const auto* m = model();
    const auto& p = currentMainPlayer();
    // Without a player the level counts as 0. For a gift of level 10, level 9 reads "9/10" and is
    // NotEarned, while level 10 reads "10/10" and is Claimable unless already claimed.
    const int64_t lv = p ? p->getLv() : 0, need = row.intOr("level");
    RowView v;
    v.title = formatText(MESSAGE_TIPS("GIFT_LV_TXT"), {need});
    const bool claimed = m && m->isGiftAlreadyAccept(row.intOr("id", row.key()));
    v.state = claimed ? State::Claimed : lv >= need ? State::Claimable : State::NotEarned;
    v.detail = std::to_string(lv) + "/" + std::to_string(need);
    // Once the gift is claimed, the level text is hidden.
    v.detailWhenClaimed = false;
    return v;
}

void lvUpGiftLayer::claim(const db::Row& row) {
    if (auto* m = model()) m->reqAcceptGift(row.intOr("id", row.key()));
}

void lvUpGiftLayer::onEnter() {
    giftTierLayer::onEnter();
    if (auto* m = model())
        answers_ = m->addEventListener(lvGiftData::LVGIFTDATA, [this](const fw::EventRecord& e) {
            // Every answer refills the rows, but the success text appears only for an ACCEPT
            // answer.
            updateGiftBarInfo();
            if (plat::jsonInt(plat::jsonObject(e, "data"), "MsgType") == lvGiftData::ACCEPT && msgBox)
                msgBox->showText(MESSAGE_TIPS("GET_SUCCESS"));
            const auto& p = currentMainPlayer();
            // The event carries empty data and no operaType: it asks listeners to redraw and does
            // not report a reward.
            if (auto* g = p ? p->getGiftDataManager() : nullptr)
                g->dispatchEvent({{"name", EVENT_CODE::GIFT_INFO}, {"data", nlohmann::json::object()}});
        });
    // Comes after the subscription, so an answer to the guided claim finds its listener in place.
    startGuide();
}

void lvUpGiftLayer::onExit() {
    // Dropped before the base class stops the fill, so no later answer can start a new one.
    answers_.reset();
    giftTierLayer::onExit();
}

void lvUpGiftLayer::startGuide() {
    auto* guide = currentGuideManager();
    if (!guide || guide->episode != kGuideEpisode) return;
    // build creates the row widgets at once, so the button can be found here even while the rows
    // are still being filled.
    auto* first = row(1);
    auto* getBtn = first ? fw::ui::seekWidget(first, "GetBtn") : nullptr;
    auto* scene = eng::director().getRunningScene();
    auto* bar = scene ? scene->getChildByName<MainMenuLayer>("MainMenuLayer") : nullptr;
    eng::Node* home = bar ? bar->tab(1) : nullptr;
    // The claim button is required for the guide; the home tab is not, and without the menu bar
    // the step has a single target.
    if (!getBtn) return;
    // This action requests gift id 1 itself and does not use the button's own listener, so the
    // first row of the table has to be the gift with id 1.
    std::vector<guideManager::Target> targets{{getBtn, [] {
                                                   if (auto* m = model()) m->reqAcceptGift(1);
                                               }}};
    if (home) targets.push_back({home, [] { app().enterMainLayer(); }});
    guide->guideByStep(kGuideStep, targets);
}
