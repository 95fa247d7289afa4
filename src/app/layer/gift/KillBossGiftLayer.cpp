/*
 * Supplies the shared row list with the boss-kill table and takes each row's state from two
 * questions to the gift manager: already claimed, and ready to claim.
 */
#include "app/layer/gift/KillBossGiftLayer.h"

#include "app/MyApp.h"
#include "app/data/GiftDataManager.h"
#include "app/data/db/Tables.h"
#include "app/layer/gift/GiftRewardSlot.h"
#include "framework/ui/ImageView.h"
#include "message.h"

// build needs the finished object because it calls this class's rows and view. The title picture
// comes after it, since build sets uiWidget.
eng::Ptr<killBossGiftLayer> killBossGiftLayer::create() {
    auto layer = eng::make<killBossGiftLayer>();
    layer->build();
    if (auto* pic = dynamic_cast<fw::ui::ImageView*>(app().findWidget(layer->uiWidget, "TitlePic", kLayout)))
        pic->loadTexture(kTitlePic);
    return layer;
}

killBossGiftLayer::killBossGiftLayer() { setName("killBossGiftLayer"); }

std::span<const db::Row> killBossGiftLayer::rows() const { return db::bossKillRewardDef().rows(); }

giftTierLayer::RowView killBossGiftLayer::view(const db::Row& row) const {
    const auto* g = gifts();
    // The key stands in for a missing id column. claim works out the id in the same way, so the
    // state shown and the request sent concern the same gift.
    const int64_t id = row.intOr("id", row.key());
    RowView v;
    v.title = formatText(MESSAGE_TIPS("GIFT_PASS_LEVEL"), {giftui::sectionText(row.intOr("sectionid"))});
    const bool claimed = g && g->isKillBossGiftAlreadyGet(id);
    const bool earned = g && g->isKillBossGiftAcceptable(id);
    // Claimed is tested first and wins when both answers are true. Without a gift manager both are
    // false and the row is NotEarned.
    v.state = claimed ? State::Claimed : earned ? State::Claimable : State::NotEarned;
    // A boss counts as killed in both the claimed and the earned state, and this one flag picks
    // the colour as well as the text.
    v.detailRed = claimed || earned;
    v.detail = MESSAGE_TIPS(v.detailRed ? "GIFT_KILL_BOSS" : "GIFT_NOT_KILL_BOSS");
    return v;
}

void killBossGiftLayer::claim(const db::Row& row) {
    if (auto* g = gifts())
        g->reqGiftReward(giftDataManager::ACTIVITY_TYPE_REWARD, giftDataManager::ACTIVITY_BOSS_KILL, row.intOr("id", row.key()));
}
