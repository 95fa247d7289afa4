/*
 * Lets the player pick one of four daily sections, buy further entries and start a fight with a
 * chosen team. onEnter subscribes, asks for the daily progress and draws the chapter; later
 * answers come back through the listeners and redraw the label and slots. A fight runs from the
 * button through the team choice and team check to an enter request, and the level scene loads
 * once the server accepts it. chapterId_ and sectionId_ stay in step because a section id is the
 * chapter times ten plus the slot.
 */
#include "app/layer/NaIncidentLayer.h"

#include <string>

#include "app/MyApp.h"
#include "app/data/campaignRules.h"
#include "app/data/db/Row.h"
#include "app/data/cardManager.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/effect/UIEffect.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layerManager.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Json.h"

namespace {
using ST = levelManager::SECTION_TYPE;
MainScene* homeScene() { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }
}  // namespace

eng::Ptr<NaIncidentLayer> NaIncidentLayer::create(int64_t sectionId) { return eng::make<NaIncidentLayer>(sectionId); }

NaIncidentLayer::~NaIncidentLayer() = default;

NaIncidentLayer::NaIncidentLayer(int64_t sectionId)
    : initialSection_(sectionId), sectionId_(sectionId), effects_(std::make_unique<UIEffect>()) {
    setName("NaIncidentLayer");
    if (auto p = currentMainPlayer()) {
        levels_ = p->getLevelManager();
        bag_ = p->getCardManager();
    }
    if (!frame_.build(*this, "bg/heiye/2.png", kLayout)) return;
    auto find = [this](const char* n) { return frame_.find(n); };
    attackLabel_ = find("attacklabel");
    teamSel_ = find("teamSel");
    if (auto* add = find("addBtn")) add->addClickEventListener([this](fw::ui::Widget*) { onBuyBtn(); });
    slots_ = sectionViews::findSlots(find("middle"), [this](int i) { sectionSelByIdx(i); });
    // The buttons of the team panel lead straight to startFight, the same path the fight button
    // takes when no choice is needed.
    if (bag_) sectionViews::wireTeamButtons(teamSel_, *bag_, [this](int t) { startFight(t); });
    drops_ = sectionViews::createDropItems(find("drop"), 0);
    auto* fight = find("fightBtn");
    onRelease(fight, SOUNDS_FX::NORMALBTN, [this] { onClickFightBtn(); });
    sectionViews::startFightButtonAnimation(fight, *effects_);
}

int NaIncidentLayer::frameState() const { return layerManager::STATE::CLEAR; }

void NaIncidentLayer::onLeaveAction(std::function<void()> action) {
    frame_.leave(0.8, once(std::move(action)));
}

void NaIncidentLayer::onEnter() {
    ContentLayer::onEnter();
    frame_.enter();
    // drawSlots and redrawChapter use levels_ unchecked, so nothing that reaches them may be
    // registered or run without it.
    if (!levels_) return;
    listeners_.add(levels_->addEventListener(EVENT_CODE::UPDATELEVELSEL, [this](const nlohmann::json& e) { onLevelSel(e); }));
    listeners_.add(levels_->addEventListener(EVENT_CODE::BUYPOLY, [this](const nlohmann::json& e) { onBuyPoly(e); }));
    // Every daily-progress answer redraws the entries and the slots' states.
    listeners_.add(playerdeps::onAnswer(MSG_TYPE::PLOY_SECTION_INFO_RES, [this](const nlohmann::json&) {
        drawEntries();
        drawSlots();
        // Selecting the current slot again is normally ignored. Clearing preSecIdx_ lets the call
        // through, so the drops and the mark are rebuilt after the redraw; 0 means that nothing
        // was selected yet.
        const int keep = curSecIdx_;
        preSecIdx_ = 0;
        if (keep) sectionSelByIdx(keep);
    }));
    // Asked after the listeners are in place, so that the answer finds them.
    levels_->onEliteInfo();
    if (teamSel_) teamSel_->setVisible(false);
    // A selection stored in the manager wins over the id given at creation, and the highest open
    // section is the last resort. onExit zeroes sectionId_, so a second entry depends on the
    // stored or the highest one.
    if (const int64_t sel = levels_->getSelSection(ST::EVERYDAY)) sectionId_ = sel;
    else if (sectionId_ == 0) sectionId_ = levels_->getMaxOpenSectionId(ST::EVERYDAY);
    // Dropping the last digit gives the chapter: 3002 / 10 = 300.
    chapterId_ = sectionId_ / 10;
    redrawChapter();
    frame_.showSoon();
}

void NaIncidentLayer::onExit() {
    frame_.exit();
    sectionId_ = 0;
    listeners_.clear();
    ContentLayer::onExit();
}

void NaIncidentLayer::drawEntries() {
    if (auto* t = dynamic_cast<fw::ui::Text*>(attackLabel_))
        t->setString(std::to_string(levels_ ? levels_->getPolyCount() : 0) + " /5");
}

void NaIncidentLayer::drawSlots() {
    for (int i = 1; i <= 4; ++i) {
        const db::Row* row = levels_->getSectionInfo(chapterId_, i);
        // A slot without a table row still gets an id, such as 300 * 10 + 2 = 3002, and is drawn
        // as not open.
        const int64_t id = row ? row->key() : chapterId_ * 10 + i;
        sectionViews::drawSlot(slots_[static_cast<size_t>(i - 1)], *levels_, id, row && levels_->isSecOpen(id), nullptr,
                               nullptr, nullptr, *effects_);
    }
}

void NaIncidentLayer::redrawChapter() {
    // Both indexes are cleared so that the selection below isn't taken for a repeat.
    curSecIdx_ = preSecIdx_ = 0;
    const int64_t m = levels_->getMaxOpenSectionId(ST::EVERYDAY);
    drawEntries();
    drawSlots();
    // The last digit of the highest open section is the slot, so 3003 selects slot 3. A digit
    // outside 1 to 4 is ignored by sectionSelByIdx.
    sectionSelByIdx(static_cast<int>(m % 10));
}

void NaIncidentLayer::sectionSelByIdx(int slot) {
    if (slot < 1 || slot > 4 || slot == preSecIdx_ || !levels_) return;
    curSecIdx_ = slot;
    sectionId_ = chapterId_ * 10 + slot;
    sectionViews::fillDropItems(drops_, sectionId_);
    sectionViews::markSlot(slots_, slot);
    preSecIdx_ = slot;
    // The manager keeps the choice, which is how it outlives this layer and is found again by
    // onEnter.
    levels_->setSelSection(ST::EVERYDAY, sectionId_);
}

void NaIncidentLayer::onClickFightBtn() {
    auto p = currentMainPlayer();
    if (!bag_ || !p) return;
    // With a single valid team, or below level 10, team 1 fights at once and the team panel stays
    // closed.
    if (bag_->getVaildTeamNum() == 1 || p->getLv() < 10) {
        startFight(1);
        return;
    }
    if (teamSel_) teamSel_->setVisible(true);
}

void NaIncidentLayer::startFight(int team) {
    if (!bag_) return;
    teamIdx_ = team;
    // The check answers with the key of a message, and an empty key means that the team may fight.
    if (const std::string key = campaign::teamCheck(*bag_, team); !key.empty()) {
        app().showMsgTips(MESSAGE_TIPS(key));
        return;
    }
    onStartSection();
}

void NaIncidentLayer::onStartSection() {
    // Every press asks, as the section chooser's fight button does.
    sectionViews::sendEnter(sectionId_, teamIdx_, std::nullopt);
}

void NaIncidentLayer::onLevelSel(const nlohmann::json& event) {
    const auto& data = plat::jsonObject(event, "data");
    // The event is shared with other kinds of level answers, so anything but the answer to an
    // enter request is dropped here.
    if (plat::jsonInt(data, "MsgType") != levelManager::EVENT_ENUM::SVR_TG_SECTION_ENTER) return;
    const int64_t code = plat::jsonInt(plat::jsonObject(data, "Enter"), "Succ");
    if (code != 0) {
        app().showErrorTips(code);
        return;
    }
    // Ids of the daily range pass unchanged: 300 % 300 + 300 = 300 and 3002 % 3000 + 3000 = 3002.
    // The values are copied so that the loading callback doesn't need this layer.
    const int chapter = static_cast<int>(chapterId_ % 300 + 300);
    const int section = static_cast<int>(sectionId_ % 3000 + 3000);
    const int team = teamIdx_;
    sectionViews::startLoading(sectionId_, [chapter, section, team] { app().pushLevelSelScene(chapter, section, team, 0); });
}

void NaIncidentLayer::onBuyBtn() {
    if (!levels_) return;
    const int64_t price = campaign::dailyEntryPrice(levels_->getPolyRmbCount());
    // The callback holds the manager and not the layer, because the box is opened through the home
    // scene and may be answered later.
    auto* levels = levels_;
    if (auto* s = homeScene()) s->showConfirmBox(formatText(MESSAGE_TIPS("BUY_POLYNUM"), {price}), [levels] { levels->onBuyPoly(); });
}

void NaIncidentLayer::onBuyPoly(const nlohmann::json& event) {
    const int64_t code = plat::jsonInt(plat::jsonObject(plat::jsonObject(event, "data"), "PolyBuy"), "Succ");
    if (code != 0) {
        app().showErrorTips(code);
        return;
    }
    drawEntries();
    // The purchase changes the entries left: ask again, and the answer redraws the label.
    levels_->onEliteInfo();
}
