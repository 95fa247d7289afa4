/*
 * Runs two endless card showcases and sells a one-card recruit for badges. The constructor builds
 * the widgets and starts the showcases, whose actions step through fixed card lists. A recruit
 * goes from getBadgeOneRecruit through the confirm box to a request, and the result returns as a
 * recruit event to onRecruitRes, which shows the award, refreshes the badge total and moves the
 * marquee on. The event listener lives from onEnter to onExit.
 */
#include "app/layer/NaInvasionLayer.h"

#include <string>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/RecruitCardData.h"
#include "app/data/cardManager.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/BroadcastLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/CardBaseDetailLayer.h"
#include "app/layer/awardRevealChain.h"
#include "app/layerManager.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainMenuLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
constexpr eng::Color4B kValueOutline{177, 101, 53, 255};
constexpr int kConfirmZ = 200, kMarqueeZ = 99, kDetailZ = 123;
constexpr awardRevealChain::ZOrders kRevealZ{198, 199, 200};

// This helper and the two after it ignore a null widget or one of another type, since the cast
// then gives null, so callers pass lookup results unchecked.
void styleValue(fw::ui::Widget* w) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) {
        t->setFontName(TTF_FILE::FZDH);
        t->enableOutline(kValueOutline, 2);
    }
}

void setText(fw::ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(text);
}

void setImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(w)) i->loadTexture(path);
}
}  // namespace

int64_t NaInvasionLayer::badgePrice() { return db::dictVal(kBadgePriceRow).value_or(0); }

NaInvasionLayer::NaInvasionLayer() {
    setName("NaInvasionLayer");
    if (auto p = currentMainPlayer()) {
        bag_ = p->getCardManager();
        recruits_ = p->getRecruitData();
    }
    root_ = addLayout(kLayout);
    // Without the layout the confirm box is never made, which is why getBadgeOneRecruit tests
    // confirmBox_.
    if (!root_) return;
    auto find = [this](const char* n) { return app().findWidget(root_, n, kLayout); };
    auto& click = onRelease;
    click(find("closeBtn"), SOUNDS_FX::CLOSEBTN, [] { app().enterMainLayer(); });

    auto box = ConfirmBoxLayer::create();
    box->setVisible(false);
    addChild(box, kConfirmZ);
    confirmBox_ = box.get();

    const auto win = eng::director().getWinSize();
    showcases_[0] = {&kShowcase1, 0, find("girlImg_1"), find("name_1")};
    showcases_[1] = {&kShowcase2, 0, find("girlImg_2"), find("name_2")};
    for (auto& s : showcases_) drawShowcase(s);
    if (auto* p = showcases_[0].picture) {
        // The first card starts at the centre and moves at once; the second waits beyond the right
        // edge for kSecondStart seconds. With a 10 second crossing, the 5 second delay keeps them
        // half a crossing apart.
        p->setPositionX(0.5f * win.width);
        crossing(showcases_[0]);
    }
    if (auto* p = showcases_[1].picture) {
        p->setPositionX(1.4f * win.width);
        runAction(eng::sequence(eng::delayTime(kSecondStart), eng::callFunc([this] { crossing(showcases_[1]); })));
    }
    for (int i = 0; i < 2; ++i)
        click(find(i == 0 ? "girlBtn_1" : "girlBtn_2"), nullptr, [this, i] {
            // The card is read at the moment of the tap, because the showcase may have moved on
            // since the button was wired.
            if (eng::Scene* scene = eng::director().getRunningScene())
                scene->addChild(eng::make<cardBaseDetailLayer>(showcaseCard(i + 1), true), kDetailZ);
        });

    totalVal_ = find("totalVal");
    for (auto* w : {find("badgeVal"), totalVal_, find("diamondVal")}) styleValue(w);
    setText(find("badgeVal"), std::to_string(badgePrice()));
    setImage(find("badgeImg"), "photo/moneyIcon2/money41.png");
    drawBadges();

    click(find("fightBtn"), SOUNDS_FX::NORMALBTN, [] { app().enterNaIncidentLayer(); });
    click(find("diamondBtn"), SOUNDS_FX::NORMALBTN, [] { app().enterWheelSurfLayer(); });
    click(find("badgeBtn"), SOUNDS_FX::NORMALBTN, [this] { getBadgeOneRecruit(); });
    // Started last, when all widgets have their texts and pictures.
    fw::ui::playTimeline(root_, "UIAniIn");
}

int NaInvasionLayer::frameState() const { return layerManager::STATE::NAINVASION; }

void NaInvasionLayer::onLeaveAction(std::function<void()> action) { leaveByTimeline(root_, std::move(action)); }

void NaInvasionLayer::onEnter() {
    ContentLayer::onEnter();
    if (!recruits_) return;
    recruits_->getCardNoticeReq();
    recruitListener_ = recruits_->addEventListener(EVENT_CODE::RECRUIT, [this](const nlohmann::json& e) { onRecruitRes(e); });
}

void NaInvasionLayer::onExit() {
    recruitListener_ = {};
    ContentLayer::onExit();
}

void NaInvasionLayer::drawShowcase(Showcase& s) {
    // A card missing from the table falls back to icon 0 and group 0 and doesn't stop the
    // showcase.
    const db::Row* row = db::cardDef().row((*s.cards)[s.index]);
    setImage(s.picture, Common::getHugeIconPathById(row ? row->intOr("icon") : 0));
    setImage(s.name, Common::getCardNameIconById(row ? row->intOr("groupid") : 0));
}

// One crossing to the left edge, then the next card of the list from beyond the right edge, for ever.
void NaInvasionLayer::crossing(Showcase& s) {
    if (!s.picture) return;
    const auto win = eng::director().getWinSize();
    // The pointer stays valid for the repeated callback because the showcases sit in a fixed array
    // inside the layer.
    auto* self = &s;
    s.picture->runAction(eng::repeatForever(
        eng::sequence(eng::moveTo(kCrossSeconds, {-0.5f * win.width, s.picture->getPositionY()}), eng::callFunc([this, self, win] {
                          // The index wraps over the three cards: 0, 1, 2, then 0 again.
                          self->index = (self->index + 1) % self->cards->size();
                          // The move starts from wherever the picture stands, so it has to be put
                          // back on the right before the next round. At a width of 1000 the later
                          // rounds run from 1400 to -500, while the very first one starts at 500.
                          self->picture->setPositionX(1.4f * win.width);
                          drawShowcase(*self);
                      }))));
}

int64_t NaInvasionLayer::showcaseCard(int which) const {
    // Every value other than 2 means the first showcase.
    const Showcase& s = showcases_[which == 2 ? 1 : 0];
    return (*s.cards)[s.index];
}

void NaInvasionLayer::drawBadges() {
    auto p = currentMainPlayer();
    setText(totalVal_, std::to_string(p ? p->getBadge() : 0));
}

void NaInvasionLayer::getBadgeOneRecruit() {
    auto p = currentMainPlayer();
    if (!bag_ || !p || !confirmBox_) return;
    // One free place is needed: with a grid of 50, a highest slot of 49 passes and 50 is refused.
    if (bag_->getMaxSlot() + 1 > bag_->getMaxGridNum()) {
        app().showMsgTips(MESSAGE_TIPS("CARD_NOT_CONTAIN_MORE"));
        return;
    }
    const int64_t price = badgePrice();
    // A missing row reads as price 0. Stopping here keeps it from passing the balance test below
    // and offering a draw for nothing.
    if (price <= 0) {
        PLOG_WARN("invasion") << "commDictDef has no badge price (row " << kBadgePriceRow << "); no draw";
        return;
    }
    if (p->getBadge() < price) {
        app().showMsgTips(MESSAGE_TIPS("NOT_ENOUTH_BADGE_NO_RECRUIT"));
        return;
    }
    // A further press while the question is open must not replace it.
    if (confirmBox_->isShown()) return;
    // Nothing is deducted locally; the shown total changes when the answer reaches onRecruitRes.
    confirmBox_->showConfirmMessageBox(formatText(MESSAGE_TIPS("COST_BADGE_RECRUIT"), {price}), [] {
        auto req = playerdeps::request(MSG_TYPE::AWARD_REQ);
        req["MsgType"] = kBadgeOne;
        playerdeps::send(MSG_TYPE::AWARD_REQ, req);
    });
}

void NaInvasionLayer::onRecruitRes(const nlohmann::json& event) {
    const auto& data = plat::jsonObject(event, "data");
    // A failed draw shows no award, but the steps below still run: the total is redrawn for a
    // badge draw and the marquee moves on for any recruit event.
    if (plat::jsonInt(data, "Succ") == 0) showAward(plat::jsonArray(data, "One"));
    if (plat::jsonInt(data, "MsgType") == kBadgeOne) drawBadges();
    showNotice();
}

void NaInvasionLayer::showAward(const nlohmann::json& list) {
    awardRevealChain::show(eng::director().getRunningScene(), list, kRevealZ, [] {
        // The tutorial's recruit lesson goes home through the toolbar's first tab.
        if (guideEpisode() != 4) return;
        // The scene and the guide are looked up when the callback runs and not captured, so it
        // holds no pointer to this layer. If either is missing, the lesson step is skipped.
        auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene());
        auto* g = currentGuideManager();
        if (!g || !home || !home->uiToolBar) return;
        g->guideByStep(3, {{home->uiToolBar->tab(1), [] { app().enterMainLayer(); }}});
    });
}

void NaInvasionLayer::showNotice() {
    // Made at the first notice and reused afterwards, so one marquee serves the whole life of the
    // layer.
    if (!marquee_) {
        auto m = BroadcastLayer::create();
        addChild(m, kMarqueeZ);
        marquee_ = m.get();
    }
    marquee_->playNextMsg();
}
