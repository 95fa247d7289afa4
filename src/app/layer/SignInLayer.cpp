/*
 * Shows the month's sign-in slots and signs the next due one without a tap. The constructor
 * requests the sign-in state; onEnter subscribes to the model's events and starts a timer that
 * builds one tile per frame. The state answer and the tiles can come in either order, so both
 * paths end in tryAutoSignIn, which sends once both are there. The sign-in answer then reaches
 * onSignIn, which marks the tile and plays the strip from the row kept in signInDayInfo.
 */
#include "app/layer/SignInLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/SignInData.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/timeManager.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

signInData* model() {
    const auto& p = currentMainPlayer();
    return p ? p->getSignInData() : nullptr;
}

// The icon of a slot's reward at the given scales (money, arm, card).
eng::Ptr<eng::Node> rewardIcon(const db::Row& row, float money, float arm, float card) {
    const auto reward = db::signinReward(row);
    if (!reward) return nullptr;
    if (reward->rewardType == db::REWARD_CARD) {
        // A reward id with no table row still gets an icon, drawn with icon 0 and quality 1.
        const auto* c = db::cardDef().row(reward->rewardId);
        auto icon = eng::Sprite::create(Common::getSmallIconPathById(c ? c->intOr("icon") : 0));
        icon->setScale(card);
        // The border becomes a child of the icon, so it is centred in the icon's unscaled size and
        // takes on the icon's scale.
        const auto s = icon->getContentSize();
        auto border = eng::Sprite::create(Common::getSmallIconBorderByQuality(c ? c->intOr("quality") : 1));
        border->setPosition(s.width / 2, s.height / 2);
        icon->addChild(border);
        return icon;
    }
    if (reward->rewardType == db::REWARD_ARM) {
        const auto* a = db::armDef().row(reward->rewardId);
        auto icon = eng::Sprite::create(Common::getArmIconById(a ? a->intOr("icon") : 0));
        icon->setScale(arm);
        const auto s = icon->getContentSize();
        auto frame = eng::Sprite::create("photo/newAssets/quality/frame" + std::to_string(a ? a->intOr("quality") : 1) + ".png");
        frame->setPosition(s.width / 2, s.height / 2);
        icon->addChild(frame);
        return icon;
    }
    // What is neither card nor arm is drawn as money, with rewardId choosing the money icon.
    auto icon = eng::Sprite::create(Common::getMoneyIconByType(reward->rewardId));
    icon->setScale(money);
    return icon;
}

void centreIn(eng::Node* parent, const eng::Ptr<eng::Node>& child) {
    if (!parent || !child) return;
    const auto s = parent->getContentSize();
    child->setPosition(s.width / 2, s.height / 2);
    parent->addChild(child);
}

}  // namespace

signInLayer::signInLayer() {
    setName("SignInLayer");
    uiWidget = addScaledLayout(kLayout);
    uiWidget->setPropagateTouchEvents(true);
    if (auto* centre = app().findWidget(uiWidget, "Panel_SignCenter", kLayout)) {
        centre->setTouchEnabled(true);
        centre->addClickEventListener([](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::CLOSEBTN);
            app().enterMainLayer();
        });
    }
    if (auto* m = model()) m->onReqSignInfo();
}

signInLayer::~signInLayer() = default;

int signInLayer::frameState() const { return layerManager::STATE::CLEAR; }

int64_t signInLayer::awardCount(const db::Row& row, int64_t vip) {
    // With itemNum 100 and vip 3, a role at VIP 2 gets 100 and one at VIP 3 gets 200. A vip of 0
    // marks a slot that is not doubled for anyone.
    const int64_t n = row.intOr("itemNum"), need = row.intOr("vip");
    return need != 0 && vip >= need ? n * 2 : n;
}

void signInLayer::setCount(int64_t days) {
    // The label stays within 0 to 31: a total of 35 would read 31.
    if (auto* t = dynamic_cast<fw::ui::Text*>(app().findWidget(uiWidget, "Label_Count", kLayout)))
        t->setString(std::to_string(std::clamp<int64_t>(days, 0, kSlots)));
}

void signInLayer::onEnter() {
    ContentLayer::onEnter();
    auto* m = model();
    const auto* clock = currentTimeManager();
    // The month is read once per entry, so the tiles, the due check and the award row use the same
    // month even if it changes meanwhile. Without a time manager it is 0.
    month_ = clock ? clock->getSvrMonth() : 0;
    setCount(m ? m->getTotalSignInDay() : 0);
    if (m) {
        model_.add(m->addEventListener(signInData::DOSIGNIN, [this](const fw::EventRecord& e) { onSignIn(plat::jsonInt(e, "curSignDay")); }));
        model_.add(m->addEventListener(signInData::SIGNININFO, [this](const fw::EventRecord&) {
            stateArrived_ = true;
            if (auto* mm = model()) {
                setCount(mm->getTotalSignInDay());
                // Only tiles built so far can be marked here; buildSlot marks the later ones
                // itself. With a total of 5 and 8 tiles built, 1 to 5 become signed and 6 to 8
                // open.
                for (int i = 1; i <= built_; ++i) markSigned(i, i <= mm->getTotalSignInDay());
            }
            tryAutoSignIn();
        }));
    }
    dayModel_ = app().loadCCSJsonFile(kDayLayout);
    built_ = 0;
    build_ = eng::ScopedTimer(eng::scheduler().scheduleUpdate([this](double) {
        // The counter rises before the build, so tryAutoSignIn, called at the end of buildSlot,
        // already counts this tile as built. After slot 31 the timer and the template are
        // released.
        buildSlot(++built_);
        if (built_ >= kSlots) {
            build_.reset();
            dayModel_.reset();
        }
    }, this));
}

void signInLayer::onExit() {
    // The timer and the listeners capture this layer, so both are dropped on the way out.
    build_.reset();
    model_.clear();
    ContentLayer::onExit();
}

void signInLayer::buildSlot(int slot) {
    auto* holder = app().findWidget(uiWidget, "Item_" + std::to_string(slot), kLayout);
    if (!holder) return;
    const auto* m = model();
    // Slots count from 1 and the month's rows from 0: slot 31 reads index 30.
    const db::Row* row = m ? m->getSignInDataByMonth(month_)[static_cast<size_t>(slot - 1)] : nullptr;
    if (!row || !m || m->isDayEmpty(month_, slot) || !dayModel_) {
        holder->setVisible(false);
        return;
    }
    holder->setVisible(true);
    // Entering the layer again rebuilds the tiles, so the tile of an earlier entry is taken out
    // first.
    if (auto* old = signInButtons[static_cast<size_t>(slot)]) old->removeFromParent();
    auto day = dayModel_->clone();
    day->setName("SignInNode");
    signInButtons[static_cast<size_t>(slot)] = day.get();
    const auto s = holder->getContentSize();
    day->setPosition(s.width / 2, s.height / 2);
    holder->addChild(day);
    if (auto* can = fw::ui::seekWidget(day.get(), "CanSignBg")) can->setVisible(false);
    if (auto* over = fw::ui::seekWidget(day.get(), "SignOverIcon")) over->setVisible(false);
    if (auto* vip = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(day.get(), "VipIcon"))) {
        const int64_t level = row->intOr("vip");
        vip->setVisible(level > 0);
        if (level > 0) vip->loadTexture(formatText("Json/SignIn/v%d.png", {level}));
    }
    if (auto* num = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(day.get(), "Label_ItemNum"))) {
        const int64_t n = row->intOr("itemNum");
        num->setVisible(n > 0);
        num->setString(std::to_string(n));
        growthui::fitWidth(num, day->getContentSize().width - 8);  // "200000" within its day
    }
    centreIn(fw::ui::seekWidget(day.get(), "ItemIcon"), rewardIcon(*row, 0.9f, 0.26f, 0.9f));
    if (auto* bg = fw::ui::seekWidget(day.get(), "SignBg")) {
        bg->setTouchEnabled(true);
        // The listener keeps the bare row pointer, so the row must stay in place as long as the
        // tile can be tapped.
        bg->addClickEventListener([this, row](fw::ui::Widget*) { showTips(*row); });
    }
    const int64_t total = m->getTotalSignInDay();
    if (total > 0 && slot <= total) markSigned(slot);
    // The state answer may have come before this tile existed, so the check is repeated after each
    // built tile.
    tryAutoSignIn();
}

// Signs the due slot once per opening, and only from the state this opening asked for.
void signInLayer::tryAutoSignIn() {
    auto* m = model();
    if (!m || signSent_ || !stateArrived_) return;
    const int64_t next = m->getTotalSignInDay() + 1;
    // With a total of 4, slot 5 is next. If the answer comes when only 3 tiles exist, this
    // returns, and building slot 5 tries again. A total of 31 gives 32, which has no slot, so
    // nothing is sent.
    if (next < 1 || next > kSlots || next > built_) return;
    auto* day = signInButtons[static_cast<size_t>(next)];
    if (!day || !m->isDue(playerdeps::svrNow())) return;
    // Set only after the due check passes, so a call that finds nothing due leaves later calls
    // free to try. Once set, it stops the remaining tile builds from sending the request again.
    signSent_ = true;
    if (auto* can = fw::ui::seekWidget(day, "CanSignBg")) can->setVisible(true);
    // Kept before the request goes out, because onSignIn reads the award from this row and shows
    // no strip without it.
    signInDayInfo = m->getSignInDataByMonth(month_)[static_cast<size_t>(next - 1)];
    m->onReqSignIn(static_cast<int>(next));
}

void signInLayer::markSigned(int slot, bool on) {
    if (slot < 1 || slot > kSlots) return;
    auto* day = signInButtons[static_cast<size_t>(slot)];
    if (!day) return;
    if (auto* over = fw::ui::seekWidget(day, "SignOverIcon")) over->setVisible(on);
    // Signing hides the highlight, but unsigning does not bring it back: tryAutoSignIn alone shows
    // it, for the slot it is about to sign.
    if (auto* can = fw::ui::seekWidget(day, "CanSignBg"); can && on) can->setVisible(false);
    if (auto* bg = fw::ui::seekWidget(day, "SignBg")) bg->setTouchEnabled(!on);
}

void signInLayer::showTips(const db::Row& row) {
    auto tips = app().loadCCSJsonFile(kTipsLayout);
    if (!tips) return;
    tips->setName("SignInItemTips");
    // The closing listener sits on a child of the tips, so it captures the bare pointer; an owning
    // one would let the tips keep itself alive.
    fw::ui::Widget* raw = tips.get();
    addChild(tips, kTipsZ);
    if (auto* gray = fw::ui::seekWidget(raw, "Panel_Gray")) {
        gray->setTouchEnabled(true);
        gray->addClickEventListener([raw](fw::ui::Widget*) { raw->removeFromParent(); });
    }
    if (auto* node = fw::ui::seekWidget(raw, "ItemNode")) node->addChild(rewardIcon(row, 0.9f, 0.26f, 0.9f));
    if (auto* name = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(raw, "ItemNameTTF"))) name->setString(std::string(row.strOr("name")));
    const auto reward = db::signinReward(row);
    if (auto* num = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(raw, "Label_ItemNum")))
        num->setString(std::to_string(reward && reward->rewardType == db::REWARD_MONEY ? row.intOr("itemNum") : 1));
    if (auto* desc = fw::ui::seekWidget(raw, "ItemDescNode")) {
        auto text = fw::ui::Text::create(std::string(row.strOr("tips")), TTF_FILE::FZY4, 20);
        text->setAnchorPoint({0, 1});
        text->setTextAreaSize({300, 56});
        desc->addChild(text);
    }
}

void signInLayer::onSignIn(int64_t day) {
    setCount(day);
    // A day of 0 or less becomes slot 0, which markSigned ignores.
    markSigned(static_cast<int>(std::clamp<int64_t>(day, 0, kSlots)));
    if (!signInDayInfo) return;
    const db::Row& row = *signInDayInfo;
    const auto win = eng::director().getWinSize();
    auto strip = eng::Sprite::create(kStrip);
    strip->setName("awardStrip");
    strip->setPosition(win.width / 2, win.height / 2);
    strip->setScaleY(0);
    strip->setVisible(false);
    const auto size = strip->getContentSize();
    // A point in the strip's own space, 25 below its centre; the count is then set 30 right of and
    // 30 below the icon.
    const eng::Vec2 at{size.width / 2, size.height / 2 - 25};
    if (auto icon = rewardIcon(row, 0.7f, 0.21f, 0.76f)) {
        icon->setPosition(at);
        strip->addChild(icon);
    }
    if (row.intOr("itemNum") > 0) {
        const auto& p = currentMainPlayer();
        auto count = fw::ui::TextBMFont::create(std::to_string(awardCount(row, p ? p->getVip() : 0)), kNumberFont);
        count->setName("awardCount");
        count->setPosition(at.x + 30, at.y - 30);
        strip->addChild(count, 1);
    }
    eng::Node* raw = strip.get();
    addChild(strip, kStripZ);
    // The strip waits hidden for 0.2 s, unfolds from zero height in 0.05 s, stays for 4 s and
    // removes itself, about 4.25 s in all.
    raw->runAction(eng::sequence(eng::delayTime(kStripDelay), eng::show(), eng::scaleYTo(kStripOpen, 1),
                                 eng::delayTime(kStripShown), eng::removeSelf()));
}
