/*
 * Shows the role's arena record and one of its two teams at a time, and sends team and formation
 * changes through the arena manager. The manager holds the data: its events lead to drawRecord or
 * redrawPanel, which read it again and rewrite the widgets. panel_ decides which team is drawn,
 * which one the picker is opened for and which one a choice is sent to. wids_ is refilled with
 * each panel redraw and is what a tapped slot hands to the picker.
 */
#include "app/layer/pvp/PvpMainLayer.h"

#include <algorithm>
#include <cmath>

#include "app/MyApp.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/data/pvpManager.h"
#include "app/layer/pvp/CardPvpSelLayer.h"
#include "app/layer/pvp/PvpTeamSlot.h"
#include "app/scenes/PvpScene.h"
#include "config.h"
#include "engine/Armature.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Widget.h"
#include "message.h"

namespace {
constexpr const char* kAtkOn = "Json/Pvp/MainRes/jingongduiwu_click.png";
constexpr const char* kAtkOff = "Json/Pvp/MainRes/jingongduiwu_normal.png";
constexpr const char* kDefOn = "Json/Pvp/MainRes/fangshouduiwu_click.png";
constexpr const char* kDefOff = "Json/Pvp/MainRes/fangshouduiwu_normal.png";
constexpr const char* kEffectArmature = "duanwei";

// The same picture serves as normal and pressed, so a tab keeps its on or off look while it is
// held down.
void setTextures(fw::ui::Widget* w, const char* path) {
    if (auto* b = dynamic_cast<fw::ui::Button*>(w)) b->loadTextures(path, path);
}
}  // namespace

pvpMainLayer::pvpMainLayer(PvpScene* scene) : pvpSubLayer(scene, kLayout) {
    setName("pvpMainLayer");
    if (auto* p = widget("Panel_SelCamp")) p->setVisible(false);
    buildSlots("Panel_AtkTeam");
    buildSlots("Panel_DefTeam");
    // The boxes act as a radio group. The event type is ignored: whichever way a box was toggled,
    // chooseCamp sets all five again, so tapping the marked box leaves it marked.
    for (int i = 1; i <= 5; ++i)
        if (auto* box = dynamic_cast<fw::ui::CheckBox*>(widget("camp_" + std::to_string(i))))
            box->addEventListener([this, i](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                chooseCamp(i);
            });
    onPress("SelCampBtn", SOUNDS_FX::NORMALBTN, [this] { openCampPanel(); });
    onPress("ensureBtn", SOUNDS_FX::NORMALBTN, [this] { ensureCamp(); });
    onPress("cancelBtn", SOUNDS_FX::NORMALBTN, [this] {
        if (auto* p = widget("Panel_SelCamp")) p->setVisible(false);
    });
    onPress("AtkTeamBtn", SOUNDS_FX::NORMALBTN, [this] { showPanel(Panel::ATK); });
    onPress("DefTeamBtn", SOUNDS_FX::NORMALBTN, [this] { showPanel(Panel::DEF); });
    onPress("RankBtn", SOUNDS_FX::NORMALBTN, [this] {
        const auto& player = currentMainPlayer();
        if (!player || player->getLv() < kRankLevel) this->scene()->showMessageBox(msgText("PVP_MSG", "PVP_RANK_CHEECK_LIMIT"));
        else this->scene()->showRankLayer();
    });
    onPress("GloryShopBtn", SOUNDS_FX::NORMALBTN, [this] { this->scene()->showGloryStoreLayer(); });
    onPress("SearchEnemyBtn", SOUNDS_FX::NORMALBTN, [this] {
        pvpManager* m = manager();
        // An attack team without a single member stops the search here, before the searching layer
        // is shown.
        if (!m || !pvpManager::hasMember(m->getAtkTeam())) {
            this->scene()->showMessageBox(msgText("PVP_MSG", "EMPTY_FIGHT_CARD"));
            return;
        }
        // The delayed callback captures the scene pointer and not this layer, so it does not use
        // the layer when it runs.
        PvpScene* s = this->scene();
        s->showSearchingLayerWithDelay([s] { s->showSeekEnemyLayer(); });
    });
    showPanel(Panel::ATK);
    addGradeEffects();
}

pvpMainLayer::~pvpMainLayer() = default;

// The result has at most three names, which is what the three armatures in addGradeEffects can
// play; a longer list would lose its tail. Grade 8 gives star and liuguang, and a grade outside 1
// to 15 gives none.
std::vector<std::string> pvpMainLayer::gradeEffects(int64_t grade) {
    if (grade >= 1 && grade <= 3) return {"star"};
    if (grade >= 4 && grade <= 6) return {"liuguang"};
    if (grade >= 7 && grade <= 9) return {"star", "liuguang"};
    if (grade >= 10 && grade <= 12) return {"liuguang", "liubian"};
    if (grade >= 13 && grade <= 15) return {"star", "liuguang", "liubian"};
    return {};
}

// A ceiling of 0 or less returns 0 before the division. 1 of 3 gives 33.3 and is floored to 33; 5
// of 4 gives 125 and is held at 100.
int pvpMainLayer::gloryPercent(int64_t glory, int64_t ceiling) {
    if (ceiling <= 0) return 0;
    const double p = std::floor(static_cast<double>(glory) / static_cast<double>(ceiling) * 100.0);
    return static_cast<int>(std::clamp(p, 0.0, 100.0));
}

void pvpMainLayer::addGradeEffects() {
    auto* holder = widget("Effect");
    pvpManager* m = manager();
    if (!holder || !m) return;
    // The armature file has to be registered before create can find the armature by name; onExit
    // removes it again.
    eng::armatureDataManager().addArmatureFileInfo(kEffectFile);
    effects_ = gradeEffects(m->getPvpInfo().pvpLv);
    const auto size = holder->getContentSize();
    // Three armatures are always added, centred in the holder, and those without an effect stay
    // hidden. For grade 5 only GradeEffect_1 plays.
    for (int i = 0; i < 3; ++i) {
        auto a = eng::Armature::create(kEffectArmature);
        a->setName("GradeEffect_" + std::to_string(i + 1));
        a->setPosition(size.width / 2, size.height / 2);
        a->setVisible(false);
        if (static_cast<size_t>(i) < effects_.size()) {
            a->setVisible(true);
            a->getAnimation().play(effects_[static_cast<size_t>(i)], 1);
        }
        holder->addChild(a);
    }
}

void pvpMainLayer::buildSlots(const char* panelName) {
    // Slots count from 1 and wids_ from 0, so slot 1 reads wids_[0]. The value is read at the tap,
    // not when the slots are wired, because both panels share this array and it holds the team on
    // show.
    pvpSlot::wireSlots(widget(panelName), [this](int slot) { openPicker(wids_[static_cast<size_t>(slot - 1)]); });
}

// The lock drops further taps for kSlotLock seconds, so a quick double tap cannot open two
// pickers. The callback is bound weakly to this layer because the picker is a child of the scene
// and not of the layer.
void pvpMainLayer::openPicker(int64_t wid) {
    if (locked_) return;
    locked_ = true;
    scheduleOnce([this](double) { locked_ = false; }, kSlotLock);
    auto picker = cardPvpSelLayer::create(wid, eng::weakly(this, [this](const cardSelChoice& c) { onChgTeamCard(c); }),
                                          panel_ == Panel::ATK ? cardPvpSelLayer::TEAM_SIZE::ATK : cardPvpSelLayer::TEAM_SIZE::DEF);
    scene()->addChild(picker, PvpScene::kPickerZ);
}

void pvpMainLayer::onEnter() {
    pvpSubLayer::onEnter();
    if (pvpManager* m = manager()) {
        subs_.add(m->addEventListener(pvpManager::PVP_EVENT::ALL_INFO, [this](const fw::EventRecord&) { onAllInfo(); }));
        subs_.add(m->addEventListener(pvpManager::PVP_EVENT::UPDATE_TEAM, [this](const fw::EventRecord&) { redrawPanel(); }));
        // Draws what the manager already holds, so the screen has content while the request is
        // under way. The request is then repeated until onAllInfo stops it.
        drawRecord();
        m->reqAllPvpInfo();
        startResend([m] { m->reqAllPvpInfo(); });
    }
}

void pvpMainLayer::onExit() {
    pvpSubLayer::onExit();
    eng::armatureDataManager().removeArmatureFileInfo(kEffectFile);
}

void pvpMainLayer::updateAndShow() {
    if (pvpManager* m = manager()) {
        m->reqAllPvpInfo();
        startResend([m] { m->reqAllPvpInfo(); });
    }
    setVisible(true);
}

void pvpMainLayer::onAllInfo() {
    stopResend();
    drawRecord();
}

void pvpMainLayer::drawRecord() {
    pvpManager* m = manager();
    if (!m) return;
    const auto& info = m->getPvpInfo();
    const auto& player = currentMainPlayer();
    // The glory held comes from the player, while the rest of the record comes from the manager.
    // GloryNum shows gloryAward, a separate value from the glory in CurGloryNum and the bar.
    const int64_t glory = player ? player->getPvpGlory() : 0;
    setText(widget("RankBMFont"), pvpSlot::rankText(info.rank));
    setText(widget("WinNum"), std::to_string(info.winNum));
    setText(widget("FailNum"), std::to_string(info.failNum));
    setText(widget("WinRate"), std::to_string(info.winRate) + "%");
    setText(widget("GloryNum"), std::to_string(info.gloryAward));
    setText(widget("CurGloryNum"), std::to_string(glory) + "/" + std::to_string(pvpManager::kMaxGlory));
    if (auto* bar = dynamic_cast<fw::ui::LoadingBar*>(widget("GloryBar")))
        bar->setPercent(static_cast<float>(gloryPercent(glory, pvpManager::kMaxGlory)));
    setText(widget("NeedWinNum"), std::to_string(pvpManager::winsToNextGrade(info.needWin, info.winNum)));
    if (auto* badge = widget("BadgeIcon")) {
        setImage(badge, pvpSlot::badgePath(info.pvpLv));
        badge->setVisible(true);
    }
    setImage(widget("BadgeName"), pvpSlot::titlePath(info.pvpLv));
    redrawPanel();
}

void pvpMainLayer::showPanel(Panel p) {
    // Must be set before redrawPanel, which reads panel_ to pick the team and the widgets. The
    // formation button belongs to the defence panel, so it is hidden for attack.
    panel_ = p;
    const bool atk = p == Panel::ATK;
    setTextures(widget("AtkTeamBtn"), atk ? kAtkOn : kAtkOff);
    setTextures(widget("DefTeamBtn"), atk ? kDefOff : kDefOn);
    if (auto* w = widget("Panel_AtkTeam")) w->setVisible(atk);
    if (auto* w = widget("Panel_DefTeam")) w->setVisible(!atk);
    if (auto* w = widget("SelCampBtn")) w->setVisible(!atk);
    redrawPanel();
}

// Only the panel on show is drawn; the other one catches up when showPanel switches to it. Without
// a manager the team counts as empty, so the slots are drawn without cards.
void pvpMainLayer::redrawPanel() {
    pvpManager* m = manager();
    const bool atk = panel_ == Panel::ATK;
    const pvpManager::CardList team = m ? (atk ? m->getAtkTeam() : m->getDefTeam()) : pvpManager::CardList{};
    setText(widget("Label_TotalLvNum"), std::to_string(pvpManager::totalLevel(team)));
    auto* panel = widget(atk ? "Panel_AtkTeam" : "Panel_DefTeam");
    for (size_t i = 0; i < 6; ++i) {
        // A team may have fewer than six entries or gaps in it. With four entries, slots 5 and 6
        // get a null card and a WID of 0, which clears what they showed before.
        const auto card = i < team.size() ? team[i] : nullptr;
        wids_[i] = card ? card->getWid() : 0;
        if (panel) pvpSlot::draw(widgetIn(panel, "Slot_" + std::to_string(i + 1)), card, false);
    }
}

void pvpMainLayer::onChgTeamCard(const cardSelChoice& choice) {
    if (pvpManager* m = manager()) pvpSlot::sendChoice(*m, choice, panel_ == Panel::ATK);
}

void pvpMainLayer::openCampPanel() {
    pvpManager* m = manager();
    // Starts from the saved formation on each opening, so a mark that was cancelled earlier does
    // not come back.
    chooseCamp(m ? static_cast<int>(m->getDefendLineup()) : 0);
    if (auto* p = widget("Panel_SelCamp")) p->setVisible(true);
}

void pvpMainLayer::chooseCamp(int formation) {
    // 0 stands for no formation: 3 is kept, while 0 or 7 becomes 0 and clears all five boxes.
    camp_ = formation >= 1 && formation <= 5 ? formation : 0;
    for (int i = 1; i <= 5; ++i) {
        auto* box = dynamic_cast<fw::ui::CheckBox*>(widget("camp_" + std::to_string(i)));
        if (!box) continue;
        box->setSelected(i == camp_);
        if (auto* flag = widgetIn(box, "flag")) flag->setVisible(i == camp_);
    }
}

void pvpMainLayer::ensureCamp() {
    // With no formation marked this saves none (0).
    if (pvpManager* m = manager()) m->saveCampSel(camp_);
    // The panel closes at once, without waiting for an answer to the save.
    if (auto* p = widget("Panel_SelCamp")) p->setVisible(false);
}
