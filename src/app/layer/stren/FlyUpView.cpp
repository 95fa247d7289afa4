/*
 * Draws one card's fly-up page and turns presses on its two buttons into requests that the tab
 * sends. updataFlyUpUi derives a state from the card and stores it as the tag of FlyBtn; onFlyBtn
 * later acts on that tag, not on a fresh reading of the card. Picks return through
 * onCardFlyUpSelCallBack, which moves both buttons between CHOOSE and FLYUP. In the SPEEDUP state
 * a one-second timer on the time label refreshes the text and redraws the page at the end. The tab
 * holds the card id and the picks, so they must be set there before the handlers run.
 */
#include "app/layer/stren/FlyUpView.h"

#include <string>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layer/stren/StrenChgLayer.h"
#include "app/layer/stren/StrenPickers.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Log.h"

namespace {

using growthui::setText;
using growthui::toast;
using evolve::Levels;

constexpr const char* kTransformBg = "Json/GameBaseLayer/StrenChg/pannel_transformtion.png";
constexpr const char* kFlyUpBg = "Json/GameBaseLayer/StrenChg/pannel_feisheng.png";
constexpr const char* kGoldIcon = "photo/moneyIcon2/money1.png";
constexpr const char* kCrystalIcon = "photo/moneyIcon2/money2.png";
constexpr const char* kDiamondIcon = "photo/moneyIcon2/money3.png";
constexpr const char* kBorderName = "FlyItemBorder";
constexpr eng::Color3B kWhite{255, 255, 255}, kRed{255, 0, 0};

void show(fw::ui::Widget* w, bool on) {
    if (w) w->setVisible(on);
}

void loadImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(w)) img->loadTexture(path);
}

void setColor(fw::ui::Widget* w, eng::Color3B c) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setTextColor(c);
}

// A level without a row gives an empty text, which lets updataFlyUpUi ask for lv + 1 without
// checking for the top level.
std::string levelText(int64_t level, const char* field) {
    const db::Row* row = evolve::levelRow(Levels::REBORN, level);
    return row ? std::string(row->strOr(field)) : "";
}

std::string moneyName(int64_t id) {
    const db::Row* row = db::moneyDesc().row(id);
    return row ? std::string(row->strOr("name")) : "";
}

}  // namespace

fw::ui::Widget* FlyUpView::w(const char* name) const { return tab_.widget(name); }

void FlyUpView::wire() {
    // The handlers hold a bare this, so the view must live as long as the buttons that keep them.
    if (auto* b = w("FlyBtn"))
        b->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            onFlyBtn();
        });
    if (auto* b = w("changeBtn"))
        b->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            onChangeBtn();
        });
}

// The widget's tag is the one place where the button's state is kept; a missing button reads as 0.
int FlyUpView::flyBtnState() const {
    auto* b = w("FlyBtn");
    return b ? b->getTag() : 0;
}

int FlyUpView::changeBtnState() const {
    auto* b = w("changeBtn");
    return b ? b->getTag() : 0;
}

// The tag is set in either case. Pass faces as false for a button that keeps its own picture, as
// changeBtn does; otherwise the normal and pressed textures follow the state.
void FlyUpView::setState(fw::ui::Widget* button, int state, bool faces) {
    if (!button) return;
    button->setTag(state);
    if (auto* b = dynamic_cast<fw::ui::Button*>(button); b && faces)
        b->loadTextures(evolve::flyFace(state, false), evolve::flyFace(state, true));
}

// Gives the whole state, not a yes or no: the rule weighs the card's reborn time and value, its
// open flag and the server's clock.
evolve::FlyState FlyUpView::isTimeUp(const playerCard& card) const {
    return evolve::flyState(card.getRebornTime(), card.getReborn(), card.isRebornOpen(), playerdeps::svrNow());
}

// A redraw first fills in what the states share, then the switch overrides texts, panels and
// buttons for the one that applies. An id of 0, a missing bag or a card no longer in it stops the
// countdown and empties the tab.
void FlyUpView::updataFlyUpUi(int64_t wid) {
    auto* bag = growthui::cardBag();
    auto c = bag && wid ? bag->getCardByWid(wid) : nullptr;
    if (!c) {
        stopCountdown();
        tab_.resetAllData();
        return;
    }
    const auto info = c->getRebornInfo();
    tab_.updataFlyUpExpBar(info);
    tab_.drawNamePic(*c);

    const db::Row& row = c->getCardInfo();
    const int64_t costId = row.intOr("RebornCostId");
    if (auto* pic = w("FlyItemPic")) {
        loadImage(pic, Common::getMoneyIcon2ByType(costId));
        pic->setScale(0.5f);
    }
    setText(w("FlyItemName"), moneyName(costId));
    const auto& player = currentMainPlayer();
    const int64_t have = player ? player->getMaterialNumById(costId).value_or(0) : 0;
    setText(w("FlyItemNum"), std::to_string(have) + "/" + std::to_string(row.intOr("RebornCostNum")));

    // The consumed cards: their kind's small picture in the border of its quality.
    const db::Row* kind = db::cardDef().row(row.intOr("RebornCostCard"));
    if (auto* pic = dynamic_cast<fw::ui::ImageView*>(w("FlyItemPic_1"))) {
        pic->loadTexture(Common::getSmallIconPathById(kind ? kind->intOr("icon") : 0, false));
        pic->setScale(0.5f);
        // The border is found by name on later redraws, so it is made once instead of piling up a
        // new child each time. The picture owns it, which keeps the bare pointer valid after the
        // creating handle is gone.
        auto* border = dynamic_cast<fw::ui::ImageView*>(pic->getChildByName(kBorderName));
        if (!border) {
            auto made = fw::ui::ImageView::create();
            made->setName(kBorderName);
            pic->addChild(made, 1);
            border = made.get();
        }
        border->loadTexture(Common::getSmallIconBorderByQuality(kind ? kind->intOr("quality") : 0));
        // Centred again on each redraw, since a new picture can have another size.
        border->setPosition(pic->getContentSize().width / 2, pic->getContentSize().height / 2);
    }
    auto* count = w("FlyItemNum_1");
    setText(count, (kind ? std::string(kind->strOr("name")) : "") + "X" + std::to_string(row.intOr("RebornCostCardNum")));
    // Red stands for cards still to be chosen; updataFlyUpState turns it white once the number of
    // picks is right.
    setColor(count, kRed);

    setText(w("Tips1"), MESSAGE_TIPS("FLYUP_CUR_EFFECT"));
    setText(w("Tips2"), MESSAGE_TIPS("FLYUP_NEXT_EFFECT"));
    setText(w("TipsContent1"), levelText(info.lv, "desc"));
    setText(w("TipsContent2"), levelText(info.lv + 1, "desc"));

    // Hidden before the switch, so a state that wants the bar has to ask for it and none inherits
    // it from the last card.
    tab_.isShowBar(false);
    auto* flyBtn = w("FlyBtn");
    auto* changeBtn = w("changeBtn");
    auto* itemBg = w("Image_ItemFlyBg");
    auto* cdBg = w("Image_ItemFlyCDBg");
    auto* time = w("Timelable");
    const auto state = isTimeUp(*c);
    switch (state) {
        case evolve::EVOLVE: {
            tab_.isShowBar(true);
            show(changeBtn, false);
            show(itemBg, false);
            show(cdBg, true);
            loadImage(w("FlyForeBg"), kTransformBg);
            setState(flyBtn, evolve::EVOLVE, true);
            // A quality without a row shows nothing to pay; the press refuses it.
            const auto cost = evolve::flyUpStepCost(c->getQuality());
            loadImage(w("FlyCDItemPic_1"), kGoldIcon);
            setText(w("FlyCDItemName_1"), std::to_string(cost ? cost->gold : 0));
            loadImage(w("FlyCDItemPic_2"), kCrystalIcon);
            setText(w("FlyCDItemName_2"), std::to_string(cost ? cost->crystal : 0));
            for (const char* n : {"FlyCDItemPic_1", "FlyCDItemName_1", "FlyCDItemPic_2", "FlyCDItemName_2"}) show(w(n), true);
            break;
        }
        case evolve::SPEEDUP: {
            show(changeBtn, false);
            show(itemBg, false);
            show(cdBg, true);
            show(time, true);
            loadImage(w("FlyForeBg"), kFlyUpBg);
            setState(flyBtn, evolve::SPEEDUP, true);
            // One reading of the clock serves both the time left and the price, so the two agree.
            const int64_t now = playerdeps::svrNow();
            setText(time, evolve::timeFormat(c->getRebornTime(), now));
            loadImage(w("FlyCDItemPic_1"), kDiamondIcon);
            setText(w("FlyCDItemName_1"), "X" + std::to_string(evolve::cutCDCost(c->getRebornTime(), now)));
            show(w("FlyCDItemPic_1"), true);
            show(w("FlyCDItemName_1"), true);
            show(w("FlyCDItemPic_2"), false);
            show(w("FlyCDItemName_2"), false);
            // Replaces the current and next level texts written before the switch.
            setText(w("TipsContent1"), MESSAGE_TIPS("FLYUP_NULL"));
            setText(w("TipsContent2"), MESSAGE_TIPS("FLYUP_NULL"));
            break;
        }
        case evolve::END:
            tab_.clearBar();
            show(itemBg, false);
            show(cdBg, false);
            show(changeBtn, false);
            setState(flyBtn, evolve::END, true);
            break;
        default:
            // Only the background and the bar depend on the open flag here; the condition and
            // effect texts below show in either case.
            if (c->isRebornOpen()) {
                tab_.isShowBar(true);
                loadImage(w("FlyForeBg"), kTransformBg);
            }
            show(changeBtn, true);
            show(itemBg, true);
            show(cdBg, false);
            // A redraw in this state puts both buttons back to CHOOSE, so picks made earlier need
            // updataFlyUpState afterwards to count again.
            setState(flyBtn, evolve::CHOOSE, true);
            setState(changeBtn, evolve::CHOOSE, false);
            setText(w("Tips1"), MESSAGE_TIPS("FLYUP_CONDITION"));
            setText(w("Tips2"), MESSAGE_TIPS("FLYUP_EFFECT"));
            setText(w("TipsContent1"), levelText(info.lv, "rebornDesc"));
            setText(w("TipsContent2"), levelText(info.lv, "rebornEffectDesc"));
            break;
    }
    if (state == evolve::SPEEDUP) {
        // Redrawing the same card leaves its running timer alone; a new one starts only if none
        // runs or it belongs to another card.
        if (!counting() || countdownWid_ != wid) updataFlyUpTime();
    } else {
        stopCountdown();
        show(time, false);
    }
    tab_.drawPictures("RolePicFly", "RoleShadowPicFly", "RolePicBigFly", *c, info.lv >= evolve::kTopLevel);
}

void FlyUpView::showCardFlyUpSelLayer(int64_t wid) {
    auto picker = FlyUpLayer::create(
        wid,
        [self = eng::Ptr<strenChgLayer>(&tab_), wid](const std::vector<int64_t>& picks) {
            self->flyView().onCardFlyUpSelCallBack(wid, picks);
        },
        {});
    growthui::openPicker(picker.get(), 10);
}

void FlyUpView::onCardFlyUpSelCallBack(int64_t teamWid, const std::vector<int64_t>& pkgWids) {
    // The id and the picks go into the tab before showFlyLayer, and the button state is set last
    // so that drawing the page cannot overwrite it.
    tab_.cardWid = teamWid;
    tab_.Costids = pkgWids;
    tab_.showFlyLayer();
    updataFlyUpState(teamWid, pkgWids);
}

void FlyUpView::updataFlyUpState(int64_t wid, const std::vector<int64_t>& chosen) {
    auto* bag = growthui::cardBag();
    auto c = bag && wid ? bag->getCardByWid(wid) : nullptr;
    if (!c) return;
    // The count must match exactly: with a RebornCostCardNum of 3, three picks give FLYUP and
    // white text, while two or four give CHOOSE and red.
    const bool ready = static_cast<int64_t>(chosen.size()) == c->getCardInfo().intOr("RebornCostCardNum");
    setColor(w("FlyItemNum_1"), ready ? kWhite : kRed);
    setState(w("FlyBtn"), ready ? evolve::FLYUP : evolve::CHOOSE, true);
    setState(w("changeBtn"), ready ? evolve::FLYUP : evolve::CHOOSE, false);
}

void FlyUpView::onFlyBtn() {
    auto c = tab_.card();
    if (!c) return;
    // Read once at the start: a case below may redraw the page and change the tag, yet the lock at
    // the end must fit the action that was pressed.
    const int state = flyBtnState();
    switch (state) {
        case evolve::CHOOSE: showCardFlyUpSelLayer(tab_.cardWid); break;
        case evolve::FLYUP: {
            const std::string refusal = c->checkFlyUpConditionSatisfaction();
            // The card's own check comes first and its text is shown as the refusal. A card with a
            // reborn value above 0 then sends the upgrade request, one at 0 the first fly-up
            // request.
            if (!refusal.empty()) toast(refusal);
            else if (c->getReborn() > 0) tab_.onStrenFlyUpUpgradeReq();
            else tab_.onStrenFlyUpReq();
            break;
        }
        case evolve::SPEEDUP: {
            // Priced at the moment of the press, so it can be lower than the amount drawn when the
            // page was last refreshed.
            const int64_t price = evolve::cutCDCost(c->getRebornTime(), playerdeps::svrNow());
            // The time ran out since the last tick: nothing is left to buy, the view shows the end.
            if (price <= 0) {
                updataFlyUpUi(tab_.cardWid);
                break;
            }
            auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene());
            if (!home) break;
            // The confirm box can outlast this call, so its callback holds the tab by a counted
            // pointer rather than through this view.
            eng::Ptr<strenChgLayer> self(&tab_);
            home->showConfirmBox(formatText(MESSAGE_TIPS("FLYUP_SPEED_UP"), {price}), [self] { self->onStrenFlyUpSpeedUpReq(); });
            break;
        }
        case evolve::END: tab_.onStrenFlyUpOutReq(); break;
        case evolve::EVOLVE: {
            const auto cost = evolve::flyUpStepCost(c->getQuality());
            const auto& p = currentMainPlayer();
            if (!cost || !p) {
                PLOG_WARN("stren") << "fly-up: no step cost for quality " << c->getQuality() << "; nothing sent";
                break;
            }
            // Both amounts must suffice, and having exactly the cost is enough. When both are
            // short, the gold message wins.
            if (p->getGoldNum() >= cost->gold && p->getShuijingNum() >= cost->crystal) tab_.onStrenFlyUpEvolveReq();
            else if (p->getGoldNum() < cost->gold) toast(MESSAGE_TIPS("COIN_NOT_ENOUGH"));
            else toast(MESSAGE_TIPS("SHUIJING_NOT_ENOUTH"));
            break;
        }
        default: break;
    }
    // Evolve steps may follow each other quickly: the button is back on the next frame.
    growthui::lockFor(w("FlyBtn"), state == evolve::EVOLVE ? 0 : 0.5);
}

void FlyUpView::onChangeBtn() {
    if (!tab_.card()) return;
    // An empty list fails the count test unless the card needs 0 cards, so both buttons return to
    // CHOOSE and the next press of FlyBtn opens the picker. In other states the press changes
    // nothing but the lock.
    if (changeBtnState() == evolve::FLYUP) updataFlyUpState(tab_.cardWid, {});
    growthui::lockFor(w("changeBtn"), 0.5);
}

void FlyUpView::updataFlyUpTime() {
    // Ends any earlier timer first; otherwise its id would be overwritten and it could no longer
    // be stopped.
    stopCountdown();
    auto* time = w("Timelable");
    if (!time) return;
    countdownWid_ = tab_.cardWid;
    countdown_ = time->schedule([this](double) { tick(); }, 1.0);
    // Runs one tick at once, so the label does not show an old time for the first second.
    tick();
}

void FlyUpView::tick() {
    auto c = tab_.card();
    // The tab may have moved to another card, or lost this one, since the timer started; its time
    // must not be written for the wrong card.
    if (!c || c->getWid() != countdownWid_) {
        stopCountdown();
        return;
    }
    const int64_t end = c->getRebornTime(), now = playerdeps::svrNow();
    if (end <= now) {
        // Copied before stopCountdown sets the field to 0, as the redraw still needs the id.
        const int64_t wid = countdownWid_;
        stopCountdown();
        updataFlyUpUi(wid);
        return;
    }
    setText(w("Timelable"), evolve::timeFormat(end, now));
}

void FlyUpView::stopCountdown() {
    // The timer lives on the label, so only the label can end it. The two fields are cleared even
    // if the label is not found, and counting() then answers false.
    if (countdown_ != 0)
        if (auto* time = w("Timelable")) time->unschedule(countdown_);
    countdown_ = 0;
    countdownWid_ = 0;
}
