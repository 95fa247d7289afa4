/*
 * Shows the opponent held in the arena model beside the player's attack team and turns the
 * player's taps into requests. On entering it draws what the model already has, subscribes to the
 * model's events, then asks for the defence info and repeats that until UPDATE_ENEMYINFO comes.
 * Requests change nothing on the screen themselves: the events redraw it, and ENTER_PVP leaves it
 * for the fight view. A one-second tick runs the recovery countdown, whose state the buy button
 * reads too.
 */
#include "app/layer/pvp/PvpSeekLayer.h"

#include "app/MyApp.h"
#include "app/card/BaseCardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/data/pvpManager.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/pvp/CardPvpSelLayer.h"
#include "app/layer/pvp/PvpTeamSlot.h"
#include "app/scenes/PvpScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Json.h"

// The toast box and the search layer are owned as children; msgBox_ and search_ only point at
// them.
pvpSeekLayer::pvpSeekLayer(PvpScene* scene) : pvpSubLayer(scene, kLayout) {
    setName("pvpSeekLayer");
    auto box = MessageBoxLayer::create();
    msgBox_ = box.get();
    addChild(box, kToastZ);
    auto search = makePvpSearchLayer();
    search_ = search.get();
    addChild(search, kSearchZ);
    onPress("Button_Back", SOUNDS_FX::RETURNBTN, [this] { this->scene()->showMainLayer(); });
    onPress("Button_Fight", SOUNDS_FX::RETURNBTN, [this] { onFight(); });
    onPress("Button_ChgEnemy", SOUNDS_FX::RETURNBTN, [this] { onChgEnemy(); });
    // Buying is offered only while the countdown shows, that is with no fights left and the
    // recovery time still ahead. The manager is looked up again on confirming, not kept from when
    // the box opened.
    onPress("AddFightNumBtn", SOUNDS_FX::NORMALBTN, [this] {
        if (!countdownShown_) return;
        this->scene()->showConfirmBox(msgText("PVP_MSG", "BUY_FIGHT_NUM"), [] {
            if (pvpManager* m = manager()) m->reqBuyFightNum();
        });
    });
    // Slots count from 1 and wids_ from 0. The wid is read at the tap, so the picker gets the card
    // last drawn there, or 0 for an empty slot.
    pvpSlot::wireSlots(widget("PanelFight_AtkTeam"), [this](int slot) { openPicker(wids_[static_cast<size_t>(slot - 1)]); });
    // The opponent's slots have the same edit icons, which must not react here.
    if (auto* enemy = widget("PanelFight_DefTeam"))
        for (int i = 1; i <= 6; ++i)
            if (auto* edit = fw::ui::seekWidget(widgetIn(enemy, "Slot_" + std::to_string(i)), "editIcon")) edit->setTouchEnabled(false);
}

pvpSeekLayer::~pvpSeekLayer() = default;

// The subscriptions come before updateAndShow sends the query, so its answer finds a listener.
// Drawing first fills the screen from the model while the answer is awaited.
void pvpSeekLayer::onEnter() {
    pvpSubLayer::onEnter();
    updateRestOfFightNum();
    drawAtkTeam();
    drawEnemy();
    if (pvpManager* m = manager()) {
        // This event ends the resend; without the stop the defence query would repeat until the
        // screen is left.
        subs_.add(m->addEventListener(pvpManager::PVP_EVENT::UPDATE_ENEMYINFO, [this](const fw::EventRecord&) {
            stopResend();
            drawEnemy();
        }));
        subs_.add(m->addEventListener(pvpManager::PVP_EVENT::ENTER_PVP,
                                      [this](const fw::EventRecord& e) { onEnterPvp(plat::jsonInt(e, "spy")); }));
        subs_.add(m->addEventListener(pvpManager::PVP_EVENT::UPDATE_TEAM, [this](const fw::EventRecord&) { drawAtkTeam(); }));
        subs_.add(m->addEventListener(pvpManager::PVP_EVENT::ALL_INFO, [this](const fw::EventRecord&) { updateRestOfFightNum(); }));
    }
    updateAndShow();
    tick_ = schedule([this](double) { onTick(); }, 1.0);
}

// Zero means no timer, so a further exit has nothing to unschedule.
void pvpSeekLayer::onExit() {
    if (tick_) unschedule(tick_);
    tick_ = 0;
    pvpSubLayer::onExit();
}

// The first request goes out directly and the timer only repeats it. The repeated call holds the
// plain manager pointer, so the manager has to live until stopResend.
void pvpSeekLayer::query() {
    if (pvpManager* m = manager()) {
        m->reqDefenceInfo();
        startResend([m] { m->reqDefenceInfo(); });
    }
}

void pvpSeekLayer::updateAndShow() {
    query();
    setVisible(true);
}

// The countdown needs both no fights and a recovery time ahead: 0 fights with 90 s to go shows the
// clock, while 3 fights show "3/5" even if secondsLeft_ is 90.
void pvpSeekLayer::updateRestOfFightNum() {
    pvpManager* m = manager();
    const int64_t fights = m ? m->getPvpInfo().fightNum : 0;
    secondsLeft_ = m ? m->getFightNumRecoverTime() - playerdeps::svrNow() : 0;
    countdownShown_ = fights <= 0 && secondsLeft_ > 0;
    if (auto* w = widget("Image_TimeTickBg")) w->setVisible(countdownShown_);
    if (auto* w = widget("CanFightTimes")) w->setVisible(!countdownShown_);
    if (countdownShown_) setText(widget("Label_TimeBMFont"), cardart::clockText(static_cast<double>(secondsLeft_)));
    setText(widget("CanFightNum"), std::to_string(fights) + "/" + std::to_string(kMaxFights));
}

// The rest is worked out from the server time on each tick instead of counted down, so late ticks
// add no drift. It runs on while the clock is hidden. At zero the whole display is worked out
// again, which picks up a later recovery time if the model has one.
void pvpSeekLayer::onTick() {
    if (secondsLeft_ <= 0) return;
    pvpManager* m = manager();
    secondsLeft_ = m ? m->getFightNumRecoverTime() - playerdeps::svrNow() : 0;
    if (secondsLeft_ > 0) {
        setText(widget("Label_TimeBMFont"), cardart::clockText(static_cast<double>(secondsLeft_)));
        return;
    }
    secondsLeft_ = 0;
    updateRestOfFightNum();
}

// Without a manager the last drawing stays. The card list may hold fewer than six entries or null
// ones; both count as an empty slot.
void pvpSeekLayer::drawEnemy() {
    pvpManager* m = manager();
    if (!m) return;
    const auto& e = m->getEnemyInfo();
    const auto& cards = m->getEnemyDefTeamPlayer();
    setText(widget("CanRefreshNum"), std::to_string(m->getPvpInfo().chgNum));
    setText(widget("Label_Name"), e.name);
    setText(widget("WinNum"), std::to_string(e.winNum));
    setText(widget("FailNum"), std::to_string(e.failNum));
    setText(widget("WinRate"), std::to_string(e.winRate) + "%");
    setText(widget("GloryNum"), std::to_string(e.gloryAward));
    setText(widget("RankFNT"), pvpSlot::rankText(e.top));
    if (auto* medal = widget("medalPic")) {
        setImage(medal, pvpSlot::badgePath(e.pvpLv));
        medal->setVisible(true);
    }
    setImage(widget("titlePic"), pvpSlot::titlePath(e.pvpLv));
    setText(widget("Label_DefTotalLv"), std::to_string(pvpManager::totalLevel(cards)));
    auto* panel = widget("PanelFight_DefTeam");
    for (size_t i = 0; i < 6 && panel; ++i) {
        auto* slot = widgetIn(panel, "Slot_" + std::to_string(i + 1));
        if (!slot) continue;
        const auto card = i < cards.size() ? cards[i] : nullptr;
        // An empty slot of the opponent disappears whole, whereas drawAtkTeam keeps the player's
        // empty slots visible so that a card can be put in.
        slot->setVisible(card != nullptr);
        pvpSlot::draw(slot, card, true);
    }
}

void pvpSeekLayer::drawAtkTeam() {
    pvpManager* m = manager();
    const pvpManager::CardList team = m ? m->getAtkTeam() : pvpManager::CardList{};
    setText(widget("Label_AtkTotalLv"), std::to_string(pvpManager::totalLevel(team)));
    auto* panel = widget("PanelFight_AtkTeam");
    for (size_t i = 0; i < 6 && panel; ++i) {
        auto* slot = widgetIn(panel, "Slot_" + std::to_string(i + 1));
        const auto card = i < team.size() ? team[i] : nullptr;
        // Set before the widget test, so wids_ follows the team even where the layout lacks the
        // slot.
        wids_[i] = card ? card->getWid() : 0;
        if (!slot) continue;
        slot->setVisible(true);
        pvpSlot::draw(slot, card, true);
    }
}

// The lock drops further taps for 0.8 s, so a quick double tap doesn't stack two pickers.
void pvpSeekLayer::openPicker(int64_t wid) {
    if (locked_) return;
    locked_ = true;
    scheduleOnce([this](double) { locked_ = false; }, kSlotLock);
    addChild(cardPvpSelLayer::create(wid, [this](const cardSelChoice& c) { onChgTeamCard(c); }, cardPvpSelLayer::TEAM_SIZE::ATK),
             kPickerZ);
}

// Only sends the change; the slots are redrawn on UPDATE_TEAM.
void pvpSeekLayer::onChgTeamCard(const cardSelChoice& choice) {
    if (pvpManager* m = manager()) pvpSlot::sendChoice(*m, choice, true);
}

// Both conditions are tested here so that the player gets a message instead of a request: first a
// fight left, then at least one card in the team. The screen stays until ENTER_PVP arrives.
void pvpSeekLayer::onFight() {
    pvpManager* m = manager();
    if (!m) return;
    if (m->getPvpInfo().fightNum <= 0) {
        msgBox_->showText(msgText("PVP_MSG", "CHALLENGE_NOT_ENOUGH"));
        return;
    }
    if (!pvpManager::hasMember(m->getAtkTeam())) {
        msgBox_->showText(msgText("PVP_MSG", "EMPTY_FIGHT_CARD"));
        return;
    }
    // The opponent is named by rank, the same value RankFNT shows.
    m->reqEnterPvp(m->getEnemyInfo().top);
}

void pvpSeekLayer::onChgEnemy() {
    pvpManager* m = manager();
    if (!m) return;
    if (m->getPvpInfo().chgNum <= 0) {
        msgBox_->showText(msgText("PVP_MSG", "CHGENEMY_NOT_ENOUGH"));
        return;
    }
    // Another press during the search drops the running sequence with its unsent request and
    // starts the wait anew, so two quick presses send one request.
    search_->stopAllActions();
    search_->runAction(eng::sequence(eng::show(), eng::delayTime(PvpScene::kSearchSeconds), eng::callFunc([] {
                                         if (pvpManager* a = manager()) a->reqChgEnemy();
                                     }),
                                     eng::hide()));
}

// The scene goes back to its main layer along with the push, so this opponent screen is not the
// one left showing in it.
void pvpSeekLayer::onEnterPvp(int64_t spy) {
    updateRestOfFightNum();
    app().pushPvpAttackView(spy);
    scene()->showMainLayer();
}
