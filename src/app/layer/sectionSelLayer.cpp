/*
 * Runs the chooser on section ids built as chapter * 10 + slot, so 13 is slot 3 of chapter 1.
 * Entering settles the mode's chapter, draws its four slots and selects one; a selection is held
 * to the highest open section. Chapter and mode changes play the layout out, wait, then draw
 * again. A fight passes the team checks and sends a request, whose answer returns as an event and
 * starts the loading. isChallenge_ turns that path towards the challenge section of the selected
 * slot.
 */
#include "app/layer/sectionSelLayer.h"

#include <string>

#include "app/MyApp.h"
#include "app/data/campaignRules.h"
#include "app/data/cardManager.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/guideManager.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/effect/UIEffect.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/storyLayer.h"
#include "app/layerManager.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainMenuLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"

namespace {
struct ModePics {
    const char *arrow, *bg, *lock, *border, *empty;
};
const ModePics& picsOf(int mode) {
    static const ModePics normal{"Json/SectionSel/jiantou.png", "Json/SectionSel/bbg.png", "Json/SectionSel/bsuo.png",
                                 "Json/SectionSel/bguankakuang.png", "Json/SectionSel/n_notOpen.png"};
    static const ModePics elite{"Json/SectionSel/yjiantou.png", "Json/SectionSel/ybg.png", "Json/SectionSel/ysuo.png",
                                "Json/SectionSel/yguankakuang.png", "Json/SectionSel/e_notOpen.png"};
    return mode == sectionSelLayer::secType::ELITE ? elite : normal;
}

// A null widget or one of another type is skipped, since dynamic_cast gives null for both.
void setText(fw::ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(text);
}
void setImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(w)) i->loadTexture(path);
    else if (auto* b = dynamic_cast<fw::ui::Button*>(w)) b->loadTextures(path, path);
}
constexpr double kMoveWait = 0.6;
}  // namespace

eng::Ptr<sectionSelLayer> sectionSelLayer::create(int64_t sectionId, int mode) {
    return eng::make<sectionSelLayer>(sectionId, mode);
}

sectionSelLayer::~sectionSelLayer() = default;

// Finds and wires the widgets; the chapter isn't drawn before onEnter. A sectionId of 0 means no
// choice yet and is resolved in settleMode. Without a player levels_ and bag_ stay null, and
// without the layout the widgets do, which the null tests further down are for.
sectionSelLayer::sectionSelLayer(int64_t sectionId, int mode)
    : sectionId_(sectionId), secType_(mode), effects_(std::make_unique<UIEffect>()) {
    setName(mode == secType::ELITE ? "EliteBattleLayer" : "NormalBattleLayer");
    if (auto p = currentMainPlayer()) {
        levels_ = p->getLevelManager();
        bag_ = p->getCardManager();
    }
    if (!frame_.build(*this, "bg/heiye/3.png", kLayout)) return;
    root_ = frame_.root();
    auto& a = app();
    auto find = [this](const char* n) { return frame_.find(n); };
    fw::ui::playTimeline(root_, "ArrowMove");
    title_ = find("title");
    bgPic_ = find("bgPic");
    teamSel_ = find("teamSel");
    challengeBtn_ = find("challengeBtn");
    passPic_ = find("passPic");
    preBtn_ = find("preBtn");
    nextBtn_ = find("nextBtn");
    auto& click = onRelease;
    click(preBtn_, SOUNDS_FX::NORMALBTN, [this] { onPreChapter(); });
    click(nextBtn_, SOUNDS_FX::NORMALBTN, [this] { onNextChapter(); });
    fightBtn_ = find("fightBtn");
    click(fightBtn_, SOUNDS_FX::NORMALBTN, [this] { onFightBtn(); });
    click(challengeBtn_, nullptr, [this] { openChallenge(); });
    slots_ = sectionViews::findSlots(find("middle"), [this](int i) { selectSlot(i); });
    normalBtn_ = dynamic_cast<fw::ui::CheckBox*>(find("normalBtn"));
    eliteBtn_ = dynamic_cast<fw::ui::CheckBox*>(find("eliteBtn"));
    if (normalBtn_) normalBtn_->addEventListener([this](fw::ui::CheckBox*, auto) { onModeChosen(secType::NORMAL); });
    if (eliteBtn_) eliteBtn_->addEventListener([this](fw::ui::CheckBox*, auto) { onModeChosen(secType::ELITE); });
    if (bag_) sectionViews::wireTeamButtons(teamSel_, *bag_, [this](int t) { startWithTeam(t); });
    drops_ = sectionViews::createDropItems(find("drop"), -12);
    sectionViews::startFightButtonAnimation(fightBtn_, *effects_);

    // The extreme panel over the layout.
    if (auto panel = a.loadCCSJsonFile(kChallengeLayout)) {
        // The tree holds the panel from addChild on; panel_ is a plain pointer into it. If the
        // file doesn't load, panel_ stays null and openChallenge does nothing.
        panel_ = panel.get();
        root_->addChild(panel, 2);
        auto pfind = [&](const std::string& n) { return a.findWidget(panel_, n, kChallengeLayout); };
        for (int i = 0; i < 7; ++i) lines_[static_cast<size_t>(i)] = pfind("text_" + std::to_string(i + 1));
        awardNum_ = pfind("awardNum");
        rankPanel_ = pfind("rankPanel");
        rankList_ = pfind("rankList");
        // Shares the handler of the normal fight button; isChallenge_, set while the panel is
        // open, tells the two apart.
        click(pfind("startBtn"), SOUNDS_FX::NORMALBTN, [this] { onFightBtn(); });
        click(pfind("closeBtn"), SOUNDS_FX::CLOSEBTN, [this] { closeChallenge(); });
        click(pfind("rankBtn"), SOUNDS_FX::NORMALBTN, [this] { askRanking(); });
        click(pfind("rankCloseBtn"), SOUNDS_FX::CLOSEBTN, [this] {
            if (rankPanel_) rankPanel_->setVisible(false);
        });
        panel_->setVisible(false);
    }
}

int sectionSelLayer::frameState() const { return layerManager::STATE::CLEAR; }

void sectionSelLayer::onLeaveAction(std::function<void()> action) {
    frame_.leave(kMoveWait, once(std::move(action)));
}

void sectionSelLayer::onEnter() {
    ContentLayer::onEnter();
    frame_.enter();
    if (!levels_) return;
    listeners_.add(levels_->addEventListener(EVENT_CODE::UPDATELEVELSEL, [this](const nlohmann::json& e) { onLevelSel(e); }));
    listeners_.add(levels_->addEventListener(EVENT_CODE::CHALLENGE_RANK, [this](const nlohmann::json& e) { onRank(e); }));
    levels_->onEliteInfo();
    // Puts the layer back into normal play, so a challenge left open earlier doesn't carry over.
    // settleMode must then run before drawChapter, which computes the slots' ids from the
    // chapterId_ it sets.
    closeChallenge();
    settleMode();
    drawChapter();
    frame_.showSoon([this] { guideHook(); });
}

void sectionSelLayer::onExit() {
    frame_.exit();
    // With both ids at 0, the next onEnter takes the section that selectSlot last stored in
    // levels_. Clearing the listeners keeps a second onEnter from handling events twice.
    sectionId_ = chapterId_ = 0;
    listeners_.clear();
    ContentLayer::onExit();
}

void sectionSelLayer::settleMode() {
    const ModePics& p = picsOf(secType_);
    setImage(preBtn_, p.arrow);
    setImage(nextBtn_, p.arrow);
    setImage(bgPic_, p.bg);
    if (normalBtn_) normalBtn_->setSelected(secType_ == secType::NORMAL);
    if (eliteBtn_) eliteBtn_->setSelected(secType_ == secType::ELITE);
    // An id of 0 is replaced by the mode's last selection or, if that is 0 too, by its highest
    // open section. Integer division then gives the chapter: 5023 / 10 is 502.
    if (sectionId_ == 0) {
        const int64_t last = levels_->getSelSection(secType_);
        sectionId_ = last != 0 ? last : levels_->getMaxOpenSectionId(secType_);
    }
    chapterId_ = sectionId_ / 10;
}

void sectionSelLayer::drawChapter() {
    // selectSlot ignores the slot it already holds, so without this reset a chapter change that
    // stays on slot 2 would leave the old chapter's drops on show.
    curSecIdx_ = preSecIdx_ = 0;
    setImage(title_, levels_->getChapterTitle(chapterId_));
    const int64_t m = levels_->getMaxOpenSectionId(secType_);
    const int64_t c = m / 10;
    const ModePics& p = picsOf(secType_);
    for (int i = 1; i <= 4; ++i) {
        const int64_t id = chapterId_ * 10 + i;
        // Normal sections are asked one by one; elite ones are compared with the highest open id.
        // With m = 5023, c is 502: chapter 501 is open throughout and chapter 502 up to slot 3.
        const bool open = secType_ == secType::NORMAL ? levels_->isSecOpen(id) : (chapterId_ < c || i <= m % 10);
        sectionViews::drawSlot(slots_[static_cast<size_t>(i - 1)], *levels_, id, open, p.lock, p.border, p.empty, *effects_);
    }
    selectSlot(static_cast<int>(sectionId_ % 10));
}

void sectionSelLayer::selectSlot(int slot) {
    if (slot < 1 || slot > 4 || slot == preSecIdx_ || !levels_) return;
    sectionId_ = chapterId_ * 10 + slot;
    const int64_t max = levels_->getMaxOpenSectionId(secType_);
    // A closed slot isn't refused but replaced by the highest open section: with max = 12, slot 4
    // of chapter 1 gives 14, then section 12 and slot 2. The slot must follow the id, or the mark
    // would sit on another section than the drops.
    if (sectionId_ > max) {
        sectionId_ = max;
        slot = static_cast<int>(max % 10);
    }
    curSecIdx_ = slot;
    sectionViews::fillDropItems(drops_, sectionId_);
    sectionViews::markSlot(slots_, slot);
    preSecIdx_ = slot;
    const auto state = campaign::challengeState(*levels_, sectionId_);
    if (challengeBtn_) {
        challengeBtn_->setEnabled(state.enabled);
        challengeBtn_->setBright(state.enabled);
    }
    if (passPic_) passPic_->setVisible(state.passed);
    levels_->setSelSection(secType_, sectionId_);
}

// Expects chapterId_ to be the new chapter already, while sectionId_ still belongs to the old one.
// After the wait the slot number moves over: 13 with chapter 2 becomes 23, which selectSlot lowers
// if it isn't open.
void sectionSelLayer::redraw() {
    if (root_) fw::ui::playTimeline(root_, "UIAniOut");
    runAction(eng::sequence(eng::delayTime(kMoveWait), eng::callFunc([this] {
                                moveIn();
                                const int slot = static_cast<int>(sectionId_ % 10);
                                sectionId_ = chapterId_ * 10 + slot;
                                drawChapter();
                            })));
}

void sectionSelLayer::moveIn() {
    if (root_) fw::ui::playTimeline(root_, "UIAniIn", [this] { guideHook(); });
}

// The tutorial leads to its section: by the guide's episode, a slot and the fight button, the
// healing layer for an injured team, or the story.
void sectionSelLayer::guideHook() {
    guideManager* g = currentGuideManager();
    if (!g || !levels_) return;
    const int e = g->episode;
    if (e == 6) guideSlot(1);
    else if (e >= 7 && e <= 9) judgeSection(11, 6);
    else if (e == 12) guideSlot(2);
    else if (e == 13 || e == 14) judgeSection(12, 12);
    else if (e == 19) guideSlot(3);
    else if (e == 21 && levels_->isSecPass(13)) openStory();
    else if (e == 22) guideSlot(4);
}

void sectionSelLayer::guideSlot(int slot) {
    guideManager* g = currentGuideManager();
    const auto& s = slots_[static_cast<size_t>(slot - 1)];
    if (!g || !s.border || !fightBtn_) return;
    // Two steps for the guide: the slot, then the fight button. The second goes straight to
    // sendEnter, past the picker and the team checks, so the team is whatever teamIdx_ holds, 1
    // until startWithTeam sets another.
    g->guideByStep(9, {{s.border, [this, slot] { selectSlot(slot); }}, {fightBtn_, [this] { sendEnter(); }}});
}

// Passed and healthy returns to the main layer; passed but injured opens the story. Not passed and
// injured points to the cure layer; not passed and healthy sets the episode back and guides to the
// slot again. The slot is section - 10, which fits chapter 1 only.
void sectionSelLayer::judgeSection(int64_t section, int episode) {
    guideManager* g = currentGuideManager();
    if (!g || !bag_) return;
    const bool injured = !bag_->cureListEmpty();
    if (levels_->isSecPass(section)) {
        if (!injured) {
            app().enterMainLayer();
            return;
        }
        g->needCure = true;
        openStory();
        return;
    }
    if (injured) {
        g->needCure = true;
        auto* home = dynamic_cast<MainScene*>(app().rootScene());
        if (home && home->uiToolBar) g->guideByStep(14, {{home->uiToolBar->tab(3), [] { app().enterCureLayer(); }}});
        return;
    }
    g->episode = episode;
    guideSlot(static_cast<int>(section - 10));
}

void sectionSelLayer::openStory() {
    if (eng::Scene* root = app().rootScene()) root->addChild(storyLayer::create(), kStoryZ);
}

void sectionSelLayer::onPreChapter() {
    // Elite chapters start at 501 and normal ones at 1. From 501 the test reads 500 <= 500 and the
    // step back is refused.
    const int64_t floor = secType_ == secType::ELITE ? 500 : 0;
    if (chapterId_ - 1 <= floor) return;
    --chapterId_;
    redraw();
}

void sectionSelLayer::onNextChapter() {
    if (chapterId_ >= levels_->getMaxOpenChapterId(secType_)) {
        app().showMsgTips(MESSAGE_TIPS("NEXT_CHAPTER_NOT_OPEN"));
        return;
    }
    ++chapterId_;
    redraw();
}

void sectionSelLayer::onModeChosen(int mode) {
    // A press has already flipped the box, so a refused or unchanged choice must set both boxes
    // back to match secType_.
    auto keep = [this] {
        if (normalBtn_) normalBtn_->setSelected(secType_ == secType::NORMAL);
        if (eliteBtn_) eliteBtn_->setSelected(secType_ == secType::ELITE);
    };
    if (mode == secType::ELITE && !levels_->isEliteOpen()) {
        keep();
        app().showMsgTips(MESSAGE_TIPS("ELITE_LEVE_CLOSE"));
        return;
    }
    if (mode == secType_) {
        keep();
        return;
    }
    app().playSound(SOUNDS_FX::NORMALBTN);
    // Zeroed so that settleMode looks up the new mode's own section instead of keeping the old
    // mode's id.
    sectionId_ = chapterId_ = 0;
    secType_ = mode;
    keep();
    lockModeBoxes(true);
    // The lock lasts 1.0 second and the redraw comes after 0.6, so another press on the boxes
    // can't start a second switch before the first is drawn.
    runAction(eng::sequence(eng::delayTime(kModeLock), eng::callFunc([this] { lockModeBoxes(false); })));
    if (root_) fw::ui::playTimeline(root_, "UIAniOut");
    runAction(eng::sequence(eng::delayTime(kMoveWait), eng::callFunc([this] {
                                settleMode();
                                moveIn();
                                drawChapter();
                            })));
}

// Both boxes refuse touches for a while after a switch, and look grey meanwhile.
void sectionSelLayer::lockModeBoxes(bool locked) {
    for (auto* box : {normalBtn_, eliteBtn_})
        if (box) {
            box->setTouchEnabled(!locked);
            box->setGrey(locked);
        }
}

void sectionSelLayer::onFightBtn() {
    auto p = currentMainPlayer();
    if (!bag_ || !p) return;
    // With one valid team, or below level 10, the picker is skipped and team 1 starts at once;
    // otherwise the picker's buttons call startWithTeam.
    if (bag_->getVaildTeamNum() == 1 || p->getLv() < 10) {
        startWithTeam(1);
        return;
    }
    if (teamSel_) teamSel_->setVisible(true);
}

void sectionSelLayer::startWithTeam(int team) {
    if (!bag_ || !levels_) return;
    // Stored before the checks, because sendEnter and later onLevelSel read the team from here.
    teamIdx_ = team;
    if (isChallenge_) {
        const db::Row* row = levels_->getSectionInfoBySecId(campaign::challengeSectionId(sectionId_));
        if (!row) return;
        // challengeCheck returns text ready to show, while teamCheck below returns a MESSAGE_TIPS
        // key; an empty string from either lets the team go.
        if (const std::string failed = campaign::challengeCheck(*levels_, *row, team); !failed.empty()) {
            app().showMsgTips(failed);
            return;
        }
        sendEnter();
        return;
    }
    if (const std::string key = campaign::teamCheck(*bag_, team); !key.empty()) {
        app().showMsgTips(MESSAGE_TIPS(key));
        return;
    }
    sendEnter();
}

void sectionSelLayer::sendEnter() {
    // Every press asks: an answer lost with a dropped session must not leave the button dead. A
    // second accepted answer's hand-over is refused, the stage map being on the view stack already.
    sectionViews::sendEnter(isChallenge_ ? campaign::challengeSectionId(sectionId_) : sectionId_, teamIdx_, isChallenge_);
}

void sectionSelLayer::onLevelSel(const nlohmann::json& event) {
    const auto& data = plat::jsonObject(event, "data");
    if (plat::jsonInt(data, "MsgType") != levelManager::EVENT_ENUM::SVR_TG_SECTION_ENTER) return;
    const int64_t code = plat::jsonInt(plat::jsonObject(data, "Enter"), "Succ");
    if (code != 0) {
        app().showErrorTips(code);
        return;
    }
    // Values are copied and the lambda holds no `this`, because the fields can change before
    // loading ends: onExit zeroes the ids and closeChallenge clears the flag. A challenge is
    // passed on as EXTREME, while secType_ keeps the chooser's own mode.
    const bool extreme = isChallenge_;
    const int chapter = static_cast<int>(extreme ? campaign::challengeChapterId(chapterId_) : chapterId_);
    const int section = static_cast<int>(extreme ? campaign::challengeSectionId(sectionId_) : sectionId_);
    const int team = teamIdx_, mode = extreme ? secType::EXTREME : secType_;
    sectionViews::startLoading(sectionId_, [chapter, section, team, mode] {
        app().pushLevelSelScene(chapter, section, team, mode);
    });
}

void sectionSelLayer::openChallenge() {
    if (!levels_ || !panel_) return;
    const db::Row* row = levels_->getSectionInfoBySecId(campaign::challengeSectionId(sectionId_));
    if (!row) return;
    const auto lines = campaign::challengeLines(*row);
    for (size_t i = 0; i < lines.size(); ++i) setText(lines_[i], lines[i]);
    setText(awardNum_, "X " + std::to_string(row->intOr("awardNum")));
    // Set only once the panel and the challenge's row are both there, so a missing row leaves
    // normal play as it was. Starts then go to the challenge section until closeChallenge.
    isChallenge_ = true;
    if (teamSel_) teamSel_->setVisible(false);
    if (rankPanel_) rankPanel_->setVisible(false);
    panel_->setVisible(true);
}

void sectionSelLayer::closeChallenge() {
    isChallenge_ = false;
    if (panel_) panel_->setVisible(false);
    if (teamSel_) teamSel_->setVisible(false);
}

// The panel opens without waiting for the answer; the rows come later through onRank.
void sectionSelLayer::askRanking() {
    sectionViews::askExtremeRanking();
    if (rankPanel_) rankPanel_->setVisible(true);
}

void sectionSelLayer::onRank(const nlohmann::json& event) { sectionViews::fillRankList(rankList_, plat::jsonArray(event, "data")); }
