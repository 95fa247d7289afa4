/*
 * Wires the donation screen up once in the constructor and afterwards repaints it from legionMgr's
 * data. Button presses only send requests; the counts and chest pictures change when a LEGION_SHOP
 * event arrives and onShopEvent calls refresh. The subscription lives from onEnter to onExit, so
 * events reach the layer only in between. A chest goes from openChest through the preview box to
 * claim, which checks the day's total before it sends the request.
 */
#include "app/layer/legion/donationLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/BoxRewardLayer.h"
#include "app/scenes/LegionScene.h"
#include "config.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"

namespace {
using json = nlohmann::json;

// Prefixes of widget names: press 2 works with crystalDonation, crystalNum and crystalText_1. The
// order has to match the rows of the donation list, because both are indexed by i - 1.
const char* const kKinds[] = {"coin", "crystal", "diamond"};

// A null widget or one that is not a Text fails the cast and is ignored, so lookups can be passed
// in unchecked.
void setText(fw::ui::Widget* w, const std::string& v) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(v);
}
std::string num(int i) { return std::to_string(i); }
}  // namespace

donationLayer::donationLayer() {
    setName("donationLayer");
    root_ = addScaledLayout(kLayout);
    if (legionMgr* m = manager()) donationInfo_ = m->getClanShopData(legionMgr::SHOP_LIST::DONATION);
    if (auto* role = dynamic_cast<fw::ui::ImageView*>(widget("role"))) {
        role->loadTexture(kRole);
        role->setScale(1.3f);
    }
    setText(widget("txtTip"), MESSAGE_TIPS("LEGION_DAY_DONATION"));
    for (int i = 1; i <= 3; ++i) {
        const std::string kind = kKinds[i - 1];
        // With only two entries in the list, i = 3 gets a null row: its price stays empty and its
        // gains read +0, instead of the index running past the end.
        const db::Row* row = donationInfo_ && donationInfo_->size() >= static_cast<size_t>(i) ? (*donationInfo_)[i - 1].row : nullptr;
        if (auto* b = widget(kind + "Donation")) {
            setText(fw::ui::seekWidget(b, kind + "Num"), row ? std::to_string(row->intOr("costNum")) : "");
            onRelease(b, SOUNDS_FX::NORMALBTN, [this, i] { donate(i); });
        }
        for (int j = 1; j <= 3; ++j) {
            setText(widget(kind + "Text_" + num(j)), msgText("LEGION_DONATION", j));
            const int64_t gain = row ? row->intOr(j == 2 ? "clanExp" : "rewardNum1") : 0;
            setText(widget(kind + "Val_" + num(j)), "+" + std::to_string(gain));
        }
        onRelease(widget("box_" + num(i)), SOUNDS_FX::NORMALBTN, [this, i] { openChest(i); });
    }
    // The way back plays no sound of its own.
    onRelease(widget("closeBtn"), nullptr, [] { app().enterLegionScene(); });
    refresh();
}

fw::ui::Widget* donationLayer::widget(const std::string& name) const { return root_ ? fw::ui::seekWidget(root_, name) : nullptr; }

// Looked up afresh on each call and null without a player, so callers have to test it.
legionMgr* donationLayer::manager() const {
    auto& p = currentMainPlayer();
    return p ? p->getLegionMgr() : nullptr;
}

void donationLayer::toast(const std::string& text) {
    if (auto* scene = dynamic_cast<legionScene*>(app().rootScene())) scene->showMsgBox(text);
    else app().showMsgTips(text);
}

void donationLayer::onEnter() {
    ContentLayer::onEnter();
    legionMgr* m = manager();
    if (!m) return;
    // Subscribed before the query goes out, so that its answer finds a listener however soon it
    // comes.
    subs_.add(m->addEventListener(legionMgr::LEGION_SHOP, [this](const json& e) { onShopEvent(e); }));
    m->shopQueryReq(legionMgr::SHOP_TYPE::CLAN_SHOP);
}

void donationLayer::onExit() {
    // The listener holds a bare this, so it must be gone before the layer can be destroyed.
    subs_.clear();
    ContentLayer::onExit();
}

// A claimed chest stays CLAIMED whatever the total says, and an id without a row counts as BELOW.
// The threshold is inclusive: a limitDonation of 50 with 50 donated gives REACHED.
donationLayer::Chest donationLayer::chestState(legionMgr& m, int64_t id) {
    if (m.isDonatedRewardClaimed(id)) return Chest::CLAIMED;
    const db::Row* row = db::clanDailyAwardDef().row(id);
    if (!row || row->intOr("limitDonation") > m.getTodayDonated()) return Chest::BELOW;
    return Chest::REACHED;
}

std::string donationLayer::chestImage(int64_t id, Chest state) {
    // REACHED has no suffix: chest 2 is chesticon02.png when it can be claimed,
    // chesticon02_close.png before that and chesticon02_open.png afterwards.
    const char* suffix = state == Chest::CLAIMED ? "_open" : state == Chest::BELOW ? "_close" : "";
    return formatText("Json/LegionScene/DonationLayer/chesticon%02d%s.png", {id, suffix});
}

// Divides as floats, so 30 of 120 gives 25 and not 0; 150 of 120 is clamped to 100.
float donationLayer::barPercent(int64_t total, int64_t most) {
    if (most <= 0) return 0;
    return std::clamp(100.0f * static_cast<float>(total) / static_cast<float>(most), 0.0f, 100.0f);
}

void donationLayer::donate(int i) {
    // Every press is a donation: the server counts the times left and refuses beyond them.
    if (legionMgr* m = manager()) m->shopBuyReq(i, legionMgr::SHOP_TYPE::CLAN_SHOP);
}

// The threshold is not tested here: a chest below it can still be previewed, and claim decides
// when the box's button is pressed.
void donationLayer::openChest(int i) {
    const db::Row* row = db::clanDailyAwardDef().row(i);
    if (!row) return;
    auto box = BoxRewardLayer::create();
    box->setName("chestPreview");
    box->setItemInfo(row);
    box->setButtonCallback([this, i] { return claim(i); });
    addChild(box, kBoxZ);
}

bool donationLayer::claim(int i) {
    legionMgr* m = manager();
    const db::Row* row = db::clanDailyAwardDef().row(i);
    // Nothing can be claimed without a manager or a row, so the box just closes.
    if (!m || !row) return true;
    if (row->intOr("limitDonation") > m->getTodayDonated()) {
        toast(MESSAGE_TIPS("LACK_DONATION"));
        return false;
    }
    curRewardId_ = i;
    m->dailyAwardReq(row->intOr("id", i));
    return true;
}

void donationLayer::onShopEvent(const json& e) {
    // Repaints on every shop event, whatever its optType; only AWARD goes on to the reward tips.
    refresh();
    if (plat::jsonInt(e, "optType") != legionMgr::SHOP_OPT::AWARD) return;
    // The tips of the chest the answer names: a second claim sent meanwhile does not take its place.
    const db::Row* row = db::clanDailyAwardDef().row(plat::jsonInt(e, "ID"));
    if (!row) return;
    for (int j = 1; j <= 3; ++j) {
        const auto slot = db::rewardSlot(*row, db::kRewardTriples, j);
        // The second argument follows the slot number: 0, 0.3 and 0.6 for slots 1 to 3. An empty
        // slot is skipped without moving the later ones forward.
        if (slot && slot->rewardNum != 0) Common::showReward(*slot, (j - 1) * kTipStep);
    }
}

void donationLayer::refresh() {
    legionMgr* m = manager();
    if (!m) return;
    if (auto* bar = dynamic_cast<fw::ui::LoadingBar*>(widget("ProgressBar")))
        bar->setPercent(barPercent(m->getTodayDonated(), m->getMaxDonation()));
    // Without the donation list both loops below run zero times, and the chests and times left
    // stay as they were.
    const size_t chests = donationInfo_ ? donationInfo_->size() : 0;
    for (size_t i = 1; i <= chests; ++i) {
        auto* box = widget("box_" + std::to_string(i));
        if (!box) continue;
        const Chest state = chestState(*m, static_cast<int64_t>(i));
        if (auto* img = dynamic_cast<fw::ui::ImageView*>(box)) img->loadTexture(chestImage(static_cast<int64_t>(i), state));
        // Only a claimed chest stops taking touches; one below its threshold must stay pressable
        // for the preview.
        box->setTouchEnabled(state != Chest::CLAIMED);
    }
    for (size_t i = 1; i <= chests; ++i) {
        const auto& entry = (*donationInfo_)[i - 1];
        const int64_t limit = entry.row->intOr("limitTimes");
        // Held at zero: a limit of 3 with 4 bought shows 0 left.
        const int64_t left = std::max<int64_t>(0, limit - entry.bought());
        setText(widget("leftTimes_" + std::to_string(i)), formatText(MESSAGE_TIPS("DONATION_TIMES_LEFT"), {left, limit}));
    }
    const int64_t lv = m->getLegionLv();
    // At the top level there is no next level to count towards, so the progress text and the tip
    // are hidden and no limit is asked for.
    const bool top = lv >= legionMgr::getMaxClanLvl();
    if (auto* t = widget("txtContribution")) {
        t->setVisible(!top);
        if (!top) setText(t, std::to_string(m->getLegionDayExp()) + "/" + std::to_string(legionMgr::getLegionExpLimet(lv)));
    }
    if (auto* t = widget("txtTip")) t->setVisible(!top);
    const auto& p = currentMainPlayer();
    setText(widget("contributionVal"), std::to_string(p ? p->getDonation() : 0));
}
