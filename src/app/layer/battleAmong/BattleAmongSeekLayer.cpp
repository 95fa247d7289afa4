/*
 * Shows the own and the opposing side in two panels made from one layout, and sends attack,
 * purchase and slot requests. showTeamList stores which team a side displays, and
 * updateTeamListInfo draws that team into the side's slots; refreshInfo adds the ranks, the totals
 * and the counts. The requests change nothing on screen by themselves: the events bound in
 * onLayerEnter bring the redraw or, after a fight, the move to the fight view.
 */
#include "app/layer/battleAmong/BattleAmongSeekLayer.h"

#include <algorithm>

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/data/mainPlayer.h"
#include "app/data/battleAmongManager.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/playerCard.h"
#include "app/layer/battleAmong/BattleAmongCardSelLayer.h"
#include "app/layer/battleAmong/BattleAmongTeamSlot.h"
#include "app/scenes/BattleAmongScene.h"
#include "config.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {
using TEAM = battleAmongManager::TEAM_INDEX;
constexpr eng::Color4B kOutline{103, 47, 10, 255};

// Adds up the levels of a whole team, skipping null entries, which stand for empty slots.
int64_t levels(const battleAmongManager::CardList& team) {
    int64_t sum = 0;
    for (const auto& c : team)
        if (c) sum += c->getLv();
    return sum;
}
}  // namespace

BattleAmongSeekLayer::BattleAmongSeekLayer(BattleAmongScene* scene) : BattleAmongBaseLayer(scene, kLayout) {
    setName("SeekLayer");
    auto* holder = widget("Panel_Team");
    // The panel pointer is stored before the slot loop because slot() searches inside it. The
    // calls to showTeamList at the end of the constructor need both panels for the same reason.
    for (int camp : {SELF_TEAM, ENEMY_TEAM}) {
        auto item = app().loadCCSJsonFile(kTeamItem);
        if (!item) item = fw::ui::Widget::create();
        item->setName(camp == SELF_TEAM ? "SelfTeam" : "EnemyTeam");
        item->setPosition(0, camp == SELF_TEAM ? 0 : kEnemyPanelY);
        (camp == SELF_TEAM ? selfPanel_ : enemyPanel_) = item.get();
        (holder ? holder : uiWidget)->addChild(item);
        for (int n = 1; n <= kSlots; ++n) {
            // May be null when the layout lacks the button or failed to load, hence the tests of s
            // below.
            auto* s = slot(camp, n);
            BattleAmongTeamSlot::initStars(s);
            if (auto* name = dynamic_cast<fw::ui::Text*>(s ? fw::ui::seekWidget(s, "LabelName") : nullptr)) {
                name->setFontName(TTF_FILE::FZDH);
                name->enableOutline({TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b, 255}, 2);
            }
            auto* add = s ? fw::ui::seekWidget(s, "ButtonAdd") : nullptr;
            // The opponent's slots take no card: no "+" that reads as a control over them.
            if (add && camp != SELF_TEAM) add->setVisible(false);
            if (add)
                add->addClickEventListener([this, camp, n](fw::ui::Widget* b) {
                    battleamong::lockFor(b, kSlotLock);
                    if (camp != SELF_TEAM) return;
                    auto* m = manager();
                    // Stays 0 when the slot is empty or lies past the end of the team. Slots count
                    // from 1 and the list from 0: slot 4 of a team of three finds no entry, while
                    // slot 3 reads entry 2.
                    int64_t wid = 0;
                    if (m) {
                        // selfTeam_ is read at the click, so the listener made once here follows
                        // the team shown at that moment.
                        const auto& team = m->getTeamInfo(selfTeam_);
                        if (static_cast<size_t>(n) <= team.size() && team[static_cast<size_t>(n) - 1])
                            wid = team[static_cast<size_t>(n) - 1]->getWid();
                    }
                    parent->addChild(battleAmongCardSelLayer::create(wid, eng::weakly(this, [this](const cardSelChoice& c) { onChgTeamCard(c); }), selfTeam_),
                                     BattleAmongScene::kPickerZ);
                });
        }
        for (auto [box, team] : {std::pair{"CheckBoxVanguardTeam", TEAM::VANGUARD}, {"CheckBoxMiddleTeam", TEAM::MIDDLE}})
            if (auto* cb = dynamic_cast<fw::ui::CheckBox*>(fw::ui::seekWidget(item.get(), box)))
                cb->addEventListener([this, camp, t = team](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
                    app().playSound(SOUNDS_FX::NORMALBTN);
                    showTeamList(t, camp);
                });
    }
    for (const char* name : {"LabelSelfRank", "LabelSelfTotalLv", "LabelEnemyRank", "LabelEnemyTotalLv", "LabelEnemyInfo",
                             "LabelTxtTimes", "LabelTxtChangeTimes"})
        if (auto* t = dynamic_cast<fw::ui::Text*>(widget(name))) {
            t->setFontName(TTF_FILE::FZY4);
            t->enableOutline(kOutline, 2);
        }
    if (auto* b = widget("ButtonAttack"))
        b->addClickEventListener([this](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            battleamong::lockFor(w, kAttackLock);
            onAttack();
        });
    onPress("ButtonCannel", [this] { parent->onChildCommand(BattleAmongScene::MAIN); });
    onPress("ButtonExtraBuy", [this] { onExtraBuy(); });
    // Both indexes start at -1, so these first calls get past the equality test in showTeamList
    // and set up the check boxes. refreshInfo comes after them, when each side has a valid team to
    // draw.
    showTeamList(TEAM::VANGUARD, SELF_TEAM);
    showTeamList(TEAM::VANGUARD, ENEMY_TEAM);
    refreshInfo();
}

// A changed team or opponent redraws everything, while a purchase touches only the two count
// labels.
void BattleAmongSeekLayer::onLayerEnter() {
    listen(battleAmongManager::EVENT::UPDATE_ENEMYINFO, [this] { updateInfo(); });
    listen(battleAmongManager::EVENT::UPDATE_TEAM, [this] { updateInfo(); });
    listen(battleAmongManager::EVENT::UPDATE_FIGHTE, [this] { onFightRes(); });
    listen(battleAmongManager::EVENT::UPDATE_COUNT_BUY, [this] { updateCountBuy(); });
}

fw::ui::Widget* BattleAmongSeekLayer::slot(int camp, int n) const {
    auto* p = panel(camp);
    return p ? fw::ui::seekWidget(p, "ButtonTeam" + std::to_string(n)) : nullptr;
}

// Makes the two check boxes act as a pair of which one is on. The box of the shown team takes no
// touches, so it cannot be switched off by pressing it again.
void BattleAmongSeekLayer::showTeamList(int index, int camp) {
    if (curTeamListID(camp) == index) return;
    auto* p = panel(camp);
    for (auto [box, team] : {std::pair{"CheckBoxVanguardTeam", TEAM::VANGUARD}, {"CheckBoxMiddleTeam", TEAM::MIDDLE}})
        if (auto* cb = dynamic_cast<fw::ui::CheckBox*>(p ? fw::ui::seekWidget(p, box) : nullptr)) {
            cb->setSelected(team == index);
            cb->setTouchEnabled(team != index);
        }
    (camp == SELF_TEAM ? selfTeam_ : enemyTeam_) = index;
    // Runs after the index is stored, because it reads the team to draw from there.
    updateTeamListInfo(camp);
}

// Draws every slot, also those past the end of the team, so a shorter team leaves no cards of the
// longer one behind. Without a manager the empty list clears all slots and the sum reads 0.
void BattleAmongSeekLayer::updateTeamListInfo(int camp) {
    auto* m = manager();
    static const battleAmongManager::CardList none;
    const auto& team = !m ? none : camp == SELF_TEAM ? m->getTeamInfo(selfTeam_) : m->getEnemyTeamInfo(enemyTeam_);
    int64_t sum = 0;
    for (int n = 1; n <= kSlots; ++n)
        sum += BattleAmongTeamSlot::draw(slot(camp, n), static_cast<size_t>(n) <= team.size() ? team[static_cast<size_t>(n) - 1].get() : nullptr);
    auto* p = panel(camp);
    battleamong::setText(p ? fw::ui::seekWidget(p, "LabelTeamLv") : nullptr, std::to_string(sum));
}

void BattleAmongSeekLayer::refreshInfo() {
    updateTeamListInfo(SELF_TEAM);
    updateTeamListInfo(ENEMY_TEAM);
    auto* m = manager();
    if (!m) return;
    const auto& self = m->getSelfInfo();
    const auto& enemy = m->getEnemyInfo();
    battleamong::setText(widget("LabelSelfRank"), std::to_string(self.rank));
    // The total covers both teams, whichever is shown, while LabelTeamLv covers the visible one.
    // With levels 30 and 20 in the vanguard and 40 in the middle team, the vanguard panel reads 50
    // and this label 90.
    battleamong::setText(widget("LabelSelfTotalLv"), std::to_string(levels(m->getTeamInfo(TEAM::VANGUARD)) + levels(m->getTeamInfo(TEAM::MIDDLE))));
    battleamong::setText(widget("LabelEnemyRank"), std::to_string(enemy.rank));
    battleamong::setText(widget("LabelEnemyTotalLv"),
                         std::to_string(levels(m->getEnemyTeamInfo(TEAM::VANGUARD)) + levels(m->getEnemyTeamInfo(TEAM::MIDDLE))));
    // An opponent without a legion gets a fixed text in place of the empty name.
    const std::string clan = enemy.clan_name.empty() ? msgText("BATTLEAMONG_RECORD_MESSAGE", "BATTLEAMONG_CLAN_NAME_0") : enemy.clan_name;
    battleamong::setText(widget("LabelEnemyInfo"), clan + "  " + enemy.name);
    updateCountBuy();
}

void BattleAmongSeekLayer::updateCountBuy() {
    auto* m = manager();
    if (!m) return;
    const auto& self = m->getSelfInfo();
    battleamong::setText(widget("LabelTxtTimes"), msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_SEEK_TITLE_0") + std::to_string(self.attk_count));
    // Purchases left are the limit less those made: a limit of 10 with 3 bought shows 7. If the
    // limit row is missing, the label keeps its text.
    if (auto limit = db::dictVal(kBuyLimitRow))
        battleamong::setText(widget("LabelTxtChangeTimes"),
                             msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_SEEK_TITLE_1") + std::to_string(*limit - self.attk_bought));
}

void BattleAmongSeekLayer::onAttack() {
    auto* m = manager();
    if (!m) return;
    // With no attacks left the player gets a message and no request goes out.
    if (m->getSelfInfo().attk_count <= 0) {
        parent->showMessageBox(msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_SEEK_TIPS"));
        return;
    }
    // Only asks for the fight; the count is not lowered here, and the answer arrives as
    // UPDATE_FIGHTE, handled by onFightRes.
    m->sendEnemyFightReq(m->getEnemyInfo().uin, m->getEnemyInfo().worldid);
}

void BattleAmongSeekLayer::onExtraBuy() {
    auto* m = manager();
    const auto price = db::dictVal(kPriceRow), limit = db::dictVal(kBuyLimitRow);
    // Ends silently when price or limit is unknown or the limit is reached: with 10 of 10 bought,
    // the button shows no box.
    if (!m || !price || !limit || m->getSelfInfo().attk_bought >= *limit) return;
    parent->showConfirmBox(formatText(msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_SEEK_COUNT_BUY"), {*price}), [] {
        // Looks the manager up again when the player agrees, as the box may stay open for any
        // length of time.
        const auto& p = currentMainPlayer();
        if (auto* w = p ? p->getBattleAmongManager() : nullptr) w->sendCountBuyReq(1);
    });
}

// The request goes to the own team now shown; the slots change when UPDATE_TEAM arrives.
void BattleAmongSeekLayer::onChgTeamCard(const cardSelChoice& choice) { BattleAmongTeamSlot::applyChoice(selfTeam_, choice); }

void BattleAmongSeekLayer::onFightRes() {
    const auto& view = APP_ENTER_VIEW_NAME[0];
    app().enterView(view.name, view.isTransition);
    parent->onChildCommand(BattleAmongScene::MAIN);
}
