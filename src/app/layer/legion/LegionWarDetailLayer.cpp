/*
 * Builds the war detail screen and keeps it in step with the war model. The constructor loads the
 * screen and the separate formation panel, wires the buttons and opens the first tab; onEnter
 * subscribes to the model's events and asks for fresh data. Switching tabs and receiving an event
 * both end in setItemByType, which rebuilds the visible list from what the model holds at that
 * moment. The row builders hang their press handlers on the rows, and those handlers lead to the
 * card picker, the formation panel or the legion pop-up. Changes go out as requests to the model,
 * and the lists are redrawn from its events rather than from the player's choice.
 */
#include "app/layer/legion/LegionWarDetailLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/card/BaseCardLayer.h"
#include "app/data/Common.h"
#include "app/data/RichTextEx.h"
#include "app/data/db/Tables.h"
#include "app/data/legionMgr.h"
#include "app/layer/legion/DefenseCardSelLayer.h"
#include "app/layer/legion/WarLegionInfoLayer.h"
#include "app/layer/legion/WarUi.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
using json = nlohmann::json;
// In the order of the tab constants, which start at 1: tab t uses entry t - 1, so RANK (3) gives
// "rankList".
const char* kLists[] = {"recordList", "defendList", "rankList"};
}  // namespace

// The values follow the order of the placeholders in each template, which differs by record type:
// an attack starts with the player's name, a defence with the town. Changing a template means
// changing its list here as well.
std::string LegionWarDetailLayer::recordText(const json& r) {
    const std::string role = warui::plain(plat::jsonText(r, "RoleName")), clan = warui::plain(plat::jsonText(r, "ClanName"));
    const int64_t pos = plat::jsonInt(r, "Pos"), hurt = plat::jsonInt(r, "TownHurt"), score = plat::jsonInt(r, "GetScore");
    const std::string town = warui::plain(warui::townName(pos));
    switch (plat::jsonInt(r, "Type")) {
        case 1: return formatText(MESSAGE_TIPS("WAR_RECORD_ATTK"), {role, clan, town, hurt, score});
        case 2: return formatText(MESSAGE_TIPS("WAR_RECORD_ATTK_FINISH"), {role, clan, town, hurt, score});
        case 3: return formatText(MESSAGE_TIPS("WAR_RECORD_DEFEN"), {town, clan, role, hurt, score});
        case 4:
            // The main town has a message of its own, which takes the damage in place of the
            // player's name.
            if (pos == legionMgr::WAR_TOWN::MAIN) return formatText(MESSAGE_TIPS("WAR_RECORD_MAIN_BREAK"), {town, clan, hurt, score});
            return formatText(MESSAGE_TIPS("WAR_RECORD_BREAK"), {town, clan, role, score});
        case 5: return formatText(MESSAGE_TIPS("WAR_RECORD_FERFECT_BROKEN"), {role, clan, score});
        default: return "";
    }
}

// Both conditions must hold, and the comparisons rely on the numeric order of the constants:
// higher offices have higher numbers, and phases before WAITING have lower ones.
bool LegionWarDetailLayer::canEdit(int duties, int64_t phaseType) {
    return duties >= legionMgr::POSITION::VICE_PRESIDENT && phaseType < legionMgr::WAR_PHASE::WAITING;
}

// Town p is kept at index p - 1. Cards with Pos 2, 0, 2 and Idx 7, 8, 9 give {7, 9} at index 1 and
// three empty lists: the card at 0 stands in no town and is left out. A pool that is not an array
// gives four empty lists.
std::array<std::vector<int64_t>, LegionWarDetailLayer::kTowns> LegionWarDetailLayer::townSlots(const json& pool) {
    std::array<std::vector<int64_t>, kTowns> slots;
    if (!pool.is_array()) return slots;
    for (const auto& c : pool) {
        const int64_t pos = plat::jsonInt(c, "Pos");
        if (pos >= 1 && pos <= kTowns) slots[static_cast<size_t>(pos - 1)].push_back(plat::jsonInt(c, "Idx"));
    }
    return slots;
}

LegionWarDetailLayer::LegionWarDetailLayer(int tab, std::function<void()> onClose) : onClose_(std::move(onClose)) {
    setName("LegionWarDetailLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    legionMgr* m = warui::manager();
    // A copy taken once. The rows read the phase from here, so the edit buttons, the defence count
    // and the hiding of empty slots keep to this phase even if the war moves on while the screen
    // is open.
    phase_ = m ? m->getCurPhaseInfo() : json::object();
    auto root = app().loadCCSJsonFile(kLayout);
    // An empty widget stands in for a layout that did not load, so the code below can use root_
    // without a check; the lookups by name then find nothing and are skipped.
    if (!root) root = fw::ui::Widget::create();
    root_ = root.get();
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(win.width / 2, win.height / 2);
    app().setWidgetScale(root_);
    root->setTouchEnabled(true);
    addChild(root);

    // The panel is only held by camp_ here and has no parent yet. It joins the running scene in
    // onEnter, hidden until a town's formation is asked for.
    camp_ = app().loadCCSJsonFile(kCampPanel);
    if (!camp_) camp_ = fw::ui::Widget::create();
    camp_->setAnchorPoint({0.5f, 0.5f});
    camp_->setPosition(win.width / 2, win.height / 2);
    app().setWidgetScale(camp_.get());
    camp_->setTouchEnabled(true);
    camp_->setVisible(false);
    // The five boxes work as one group: a press on any of them goes through markLineUp, which sets
    // the state of the other four too.
    for (int k = 1; k <= 5; ++k)
        if (auto* box = fw::ui::seekWidget<fw::ui::CheckBox>(camp_.get(), "camp_" + std::to_string(k)))
            box->addEventListener([this, k](fw::ui::CheckBox*, auto) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                markLineUp(k);
            });
    if (auto* b = fw::ui::seekWidget(camp_.get(), "ensureBtn")) b->addClickEventListener([this](fw::ui::Widget*) { ensureLineUp(); });
    if (auto* b = fw::ui::seekWidget(camp_.get(), "cancelBtn"))
        b->addClickEventListener([this](fw::ui::Widget*) {
            camp_->setVisible(false);
            markLineUp(0);
        });

    warui::setText(root_, "l_RankDescTxt", MESSAGE_TIPS("MY_LEGION_RANK_TXT"));
    warui::setText(root_, "l_CreditDescTxt", MESSAGE_TIPS("LEGION_CREDIT_TXT"));
    warui::setText(root_, "creditDescTxt", "");
    warui::setText(root_, "creditTxt", "");
    for (int t = RECORD; t <= RANK; ++t)
        if (auto* box = warui::find<fw::ui::CheckBox>(root_, ("CheckBox_" + std::to_string(t)).c_str()))
            box->addEventListener([this, t](fw::ui::CheckBox* b, auto) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                // A press on the open tab's box would switch its mark off, so the mark is put back
                // and the list is not rebuilt.
                if (t == tab_) b->setSelected(true);
                else setPanelByTag(t);
            });
    if (auto* back = widget("backBtn"))
        back->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::CLOSEBTN);
            close();
        });
    // Hide the three lists first, since setPanelByTag hides only the list of the tab it leaves.
    for (int t = RECORD; t <= RANK; ++t)
        if (auto* l = list(t)) l->setVisible(false);
    // A tab number outside 1 to 3 opens the battle log.
    setPanelByTag(tab >= RECORD && tab <= RANK ? tab : RECORD);
}

LegionWarDetailLayer::~LegionWarDetailLayer() = default;

fw::ui::Widget* LegionWarDetailLayer::widget(const char* name) const { return fw::ui::seekWidget(root_, name); }

fw::ui::ListView* LegionWarDetailLayer::list(int t) const {
    return t >= RECORD && t <= RANK ? warui::find<fw::ui::ListView>(root_, kLists[t - 1]) : nullptr;
}

void LegionWarDetailLayer::onEnter() {
    eng::Layer::onEnter();
    // The formation panel stands above every layer of the scene while this screen lives, and
    // goes with it: no panel is left behind to send a formation for a closed screen.
    if (camp_ && !camp_->getParent())
        if (auto* running = eng::director().getRunningScene()) running->addChild(camp_, kCampZ);
    legionMgr* m = warui::manager();
    if (!m) return;
    // Listen before asking, so that no answer can come before there is a listener for it. Both
    // events redraw whichever tab is open, not one particular list.
    subs_.add(m->addEventListener(legionMgr::WAR_TEAM_CHG, [this](const json&) { setItemByType(); }));
    subs_.add(m->addEventListener(legionMgr::WAR_LEGION_RANK, [this](const json&) { setItemByType(); }));
    // Only a legion that takes part in the war asks for the data; otherwise the lists show what
    // the model already has.
    if (m->isJoinWar()) {
        m->warDefendInfoReq();
        m->warRecordReq();
        m->warRankInfoReq();
    }
    fw::ui::playTimeline(root_, "UIAniIn", [] {});
}

void LegionWarDetailLayer::onExit() {
    subs_.clear();
    // The panel is a child of the scene, not of this layer, so it has to be taken out by hand.
    // camp_ still owns it, and a later onEnter can add it again.
    if (camp_) camp_->removeFromParent();
    eng::Layer::onExit();
}

void LegionWarDetailLayer::close() {
    legionMgr* m = warui::manager();
    // Without a legion there is no legion scene to fall back to, so the player goes to the main
    // layer and onClose_ is not called.
    if (!m || m->getLegionId() == 0) {
        app().enterMainLayer();
        return;
    }
    // Removing the layer from its parent may drop the last outside reference to it. The callback
    // is copied and the layer held until the end of this method, so that the callback runs after
    // the screen has left the scene and nothing is used after its release.
    auto cb = onClose_;
    eng::Ptr<LegionWarDetailLayer> keep(this);
    removeFromParent();
    if (cb) cb();
}

// Undoes the old tab while tab_ still names it, then moves tab_ on and marks the new one. The
// order matters because setItemByType fills the list that tab_ names. It also works when the old
// and new tab are the same, as on the first call with RECORD.
void LegionWarDetailLayer::setPanelByTag(int t) {
    if (auto* old = warui::find<fw::ui::CheckBox>(root_, ("CheckBox_" + std::to_string(tab_)).c_str())) {
        old->setSelected(false);
        old->setTouchEnabled(true);
    }
    if (auto* l = list(tab_)) l->setVisible(false);
    tab_ = t;
    if (auto* box = warui::find<fw::ui::CheckBox>(root_, ("CheckBox_" + std::to_string(t)).c_str())) {
        box->setSelected(true);
        box->setTouchEnabled(false);
    }
    if (auto* l = list(t)) l->setVisible(true);
    setItemByType();
}

void LegionWarDetailLayer::setItemByType() {
    legionMgr* m = warui::manager();
    auto* l = list(tab_);
    if (!m || !l) return;
    const bool rank = tab_ == RANK;
    for (const char* n : {"rankTxtPnl", "titleImg"})
        if (auto* w = widget(n)) w->setVisible(rank);
    // The new rows are complete before the old ones are removed, and the pointers here keep them
    // alive until the list takes them.
    std::vector<eng::Ptr<fw::ui::Widget>> rows;
    if (tab_ == RECORD) {
        std::vector<json> records;
        if (m->getWarRecords().is_array())
            for (const auto& r : m->getWarRecords()) records.push_back(r);
        // Newest first. The sort works on a copy, so the model's own order stays as it is, and
        // records with the same time keep the order in which the model lists them.
        std::stable_sort(records.begin(), records.end(),
                         [](const json& a, const json& b) { return plat::jsonInt(a, "Time") > plat::jsonInt(b, "Time"); });
        for (const auto& r : records) rows.push_back(recordRow(r));
    } else if (tab_ == DEFEND) {
        const auto slots = townSlots(m->getWarCards());
        size_t n = 0;
        for (const auto& town : m->getWarTeams()) {
            // The screen has room for four towns; further entries are ignored.
            if (n++ >= static_cast<size_t>(kTowns)) break;
            const int64_t type = plat::jsonInt(town, "Type");
            // The team's Type picks the slot list, not its place in the array: a team with Type 3
            // gets slots[2] wherever it stands. A type outside 1 to 4 gets a row with no cards.
            rows.push_back(townRow(town, type >= 1 && type <= kTowns ? slots[static_cast<size_t>(type - 1)] : std::vector<int64_t>{}));
        }
    } else {
        const json& tops = m->getWarTopInfo();
        warui::setText(root_, "l_RankTxt", std::to_string(plat::jsonInt(tops, "ClanTop")));
        warui::setText(root_, "l_CreditTxt", std::to_string(plat::jsonInt(tops, "ClanScore")));
        size_t order = 0;
        // A Top of 0 means no place in the ranking, so that legion gets no row. The counter moves
        // on only for legions that do, which keeps the rows' opening animation free of gaps.
        for (const auto& e : plat::jsonArray(tops, "List"))
            if (plat::jsonInt(e, "Top") != 0) rows.push_back(rankRow(e, order++));
    }
    l->jumpToTop();
    l->removeAllItems();
    for (auto& r : rows)
        if (r) l->pushBackCustomItem(r.get());
}

eng::Ptr<fw::ui::Widget> LegionWarDetailLayer::recordRow(const json& r) {
    auto row = app().loadCCSJsonFile(kRecordItem);
    if (!row) return nullptr;
    const int64_t type = plat::jsonInt(r, "Type");
    // The type comes from the data, so it is checked against the number of texts before it is used
    // as an index; an unknown type leaves the field empty.
    warui::setText(row.get(), "stateTxt", type >= 1 && type <= msgCount("WAR_RECORD_TYPE") ? msgText("WAR_RECORD_TYPE", static_cast<int>(type)) : "");
    // std::tm counts years from 1900 and months from 0, so 124 and 0 are shown as 2024 and 1.
    const std::tm tm = warui::localTime(plat::jsonInt(r, "Time"));
    warui::setText(row.get(), "timeTxt", formatText(MESSAGE_TIPS("WAR_RECORD_TIME_FORMAT"),
                                                    {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}));
    if (auto* place = warui::find<fw::ui::Text>(row.get(), "recordTxt")) {
        // The layout's plain text cannot show markup. It is emptied and only marks the place for
        // the rich text, whose box has a fixed size of 480 by 50 so that long records wrap; the
        // shift of 240 is half that width.
        place->setString("");
        auto rich = RichTextEx::create(26);
        rich->setName("recordRich");
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize({480, 50});
        rich->setText(recordText(r));
        rich->setPosition(place->getPositionX() + 240, place->getPositionY() + 12);
        if (auto* parent = place->getParent()) parent->addChild(rich, 2);
    }
    return row;
}

// Fills one town's row: its name, the defence count during the fight, the shade over a breached
// town, the six card slots and the formation button. The slots argument holds pool indexes, so
// each card is looked up in the pool again.
eng::Ptr<fw::ui::Widget> LegionWarDetailLayer::townRow(const json& town, const std::vector<int64_t>& slots) {
    auto row = app().loadCCSJsonFile(kDefendItem);
    if (!row) return nullptr;
    legionMgr* m = warui::manager();
    const int64_t type = plat::jsonInt(town, "Type");
    const int64_t phase = plat::jsonInt(phase_, "Type");
    row->setName("town_" + std::to_string(type));
    warui::setText(row.get(), "placeTxt", warui::townName(type));
    auto* detail = fw::ui::seekWidget(row.get(), "detailPnl");
    if (detail && phase == legionMgr::WAR_PHASE::FIGHTING) {
        auto rich = RichTextEx::create(26);
        rich->setName("defenCntTxt");
        rich->setText(formatText(MESSAGE_TIPS("WAR_RECORD_DEFENCNT"), {plat::jsonInt(town, "DefenCnt"), plat::jsonInt(town, "Score")}));
        detail->addChild(rich, 3);
        warui::placeLine(rich.get(), {detail->getContentSize().width - 10 - 480, detail->getContentSize().height + 20}, true);
    }
    if (detail && plat::jsonInt(town, "Hp") == 0) {
        auto shade = eng::LayerColor::create({0, 0, 0, 100});
        shade->setName("breachShade");
        shade->setContentSize({610, 120});
        auto breach = fw::ui::ImageView::create(kBreach);
        breach->setPosition(305, 60);
        shade->addChild(breach);
        detail->addChild(shade, 10);
    }
    const bool edit = m && canEdit(m->getSelfDuties(), phase);
    auto* first = fw::ui::seekWidget(row.get(), "Slot_1");
    if (first) {
        const float step = first->getContentSize().width;
        for (int k = 1; k <= kSlots; ++k) {
            fw::ui::Widget* slot = first;
            // The layout has only the first slot; the other five are copies, each one slot width
            // further right, so slot 3 stands two widths from the first. The first slot is already
            // filled when it is copied, so the fields below have to be set for empty slots too, or
            // a copy would show the first card's level and stars.
            if (k > 1) {
                auto copy = first->clone();
                copy->setName("Slot_" + std::to_string(k));
                copy->setPosition(first->getPositionX() + step * static_cast<float>(k - 1), first->getPositionY());
                if (auto* parent = first->getParent()) parent->addChild(copy, first->getLocalZOrder());
                slot = copy.get();
            }
            const size_t i = static_cast<size_t>(k - 1);
            const json* card = nullptr;
            if (i < slots.size() && m)
                for (const auto& c : m->getWarCards())
                    if (plat::jsonInt(c, "Idx") == slots[i]) card = &c;
            // Once the teams are fixed an empty slot has nothing to offer and is hidden. Before
            // that it stays visible, as its button is the way to put a card in.
            if (!card && phase >= legionMgr::WAR_PHASE::WAITING) slot->setVisible(false);
            const json& c = card ? plat::jsonObject(*card, "Card") : json::object();
            // Null for an empty slot and also for a card whose Id has no row in the table; both
            // then get the border of quality 1 and no stars.
            const auto* kind = card ? db::cardDef().row(plat::jsonInt(c, "Id")) : nullptr;
            if (auto* icon = fw::ui::seekWidget<fw::ui::ImageView>(slot, "Icon")) {
                icon->setVisible(card != nullptr);
                if (kind) icon->loadTexture(Common::getSmallIconPathById(kind->intOr("icon")));
            }
            if (auto* border = fw::ui::seekWidget<fw::ui::ImageView>(slot, "border"))
                border->loadTexture(Common::getSmallIconBorderByQuality(kind ? kind->intOr("quality") : 1));
            warui::setText(slot, "LvFNT", card ? std::to_string(plat::jsonInt(c, "Lvl")) : "");
            if (auto* lv = fw::ui::seekWidget(slot, "LvPic")) lv->setVisible(card != nullptr);
            const int64_t stars = kind ? kind->intOr("star") : 0;
            for (int s = 1; s <= 5; ++s)
                if (auto* star = fw::ui::seekWidget(slot, "star_" + std::to_string(s))) star->setVisible(card && s <= stars);
            if (auto* btn = fw::ui::seekWidget(slot, "editBtn")) {
                btn->setTag(k);
                btn->setEnabled(edit);
                btn->setTouchEnabled(edit);
                // The handler takes the town and slot as plain numbers, because the town and slot
                // data passed to this method need not live as long as the row.
                const int t = static_cast<int>(type);
                btn->addClickEventListener([this, t, k](fw::ui::Widget*) {
                    app().playSound(SOUNDS_FX::CLOSEBTN);
                    showCardSelLayer(t, k);
                });
            }
        }
    }
    if (auto* select = fw::ui::seekWidget(row.get(), "selectBtn")) {
        select->setEnabled(edit);
        select->setVisible(edit);
        const int t = static_cast<int>(type);
        select->addClickEventListener([this, t](fw::ui::Widget*) { showLineUpPanel(t); });
    }
    return row;
}

eng::Ptr<fw::ui::Widget> LegionWarDetailLayer::rankRow(const json& e, size_t order) {
    auto row = app().loadCCSJsonFile(kRankItem);
    if (!row) return nullptr;
    const int64_t top = plat::jsonInt(e, "Top");
    row->setName("rank_" + std::to_string(top));
    auto* bg = fw::ui::seekWidget<fw::ui::ImageView>(row.get(), "bgImg");
    // The first three places have backgrounds of their own and show no number; from the fourth on
    // the number is shown.
    if (bg && top >= 1 && top <= 3) bg->loadTexture("Pvp/RankRes/bg_" + std::to_string(top) + ".png");
    if (auto* fnt = fw::ui::seekWidget(row.get(), "rankFnt")) {
        fnt->setVisible(top > 3);
        warui::setText(row.get(), "rankFnt", std::to_string(top));
    }
    if (auto* icon = fw::ui::seekWidget<fw::ui::ImageView>(row.get(), "Icon"))
        icon->loadTexture("Json/LegionScene/" + std::to_string(plat::jsonInt(e, "ClanIcon")) + ".png");
    for (const char* n : {"border", "LvPic", "LvFNT"})
        if (auto* w = fw::ui::seekWidget(row.get(), n)) w->setVisible(false);
    warui::setText(row.get(), "creditFnt", std::to_string(plat::jsonInt(e, "Score")));
    warui::setText(row.get(), "nameTxt", plat::jsonText(e, "ClanName"));
    if (bg) {
        bg->setScale(0);
        // The rows grow in one after another: the first starts after 0.2 s, the third after 0.2 +
        // 0.15 * 2 = 0.5 s.
        bg->runAction(eng::sequence(eng::delayTime(0.2 + 0.15 * static_cast<double>(order)), eng::scaleTo(0.2, 1.0f)));
    }
    row->setTouchEnabled(true);
    // The handler keeps a copy of its own, since the model may replace the ranking while the row
    // is on screen.
    const json entry = e;
    row->addClickEventListener([this, entry](fw::ui::Widget*) { showLegionInfoLayer(entry); });
    return row;
}

void LegionWarDetailLayer::showCardSelLayer(int town, int slot) {
    legionMgr* m = warui::manager();
    auto* running = eng::director().getRunningScene();
    if (!m || !running) return;
    const auto slots = townSlots(m->getWarCards());
    // Turns the slot number into a pool index. With {7, 9} in the town, slot 2 gives index 9 and
    // op 3, which goes with an occupied slot; slot 5 lies past the end, so no index is set and op
    // is 1.
    const auto& list = slots[static_cast<size_t>(std::clamp(town, 1, kTowns) - 1)];
    DefenseCardSelLayer::SlotRequest req;
    req.pos = town;
    if (slot >= 1 && static_cast<size_t>(slot) <= list.size()) req.teamPosIdx = list[static_cast<size_t>(slot - 1)];
    req.op = req.teamPosIdx ? 3 : 1;
    // The picker belongs to the scene and may outlast this screen, so its callback holds a
    // reference to the layer.
    eng::Ptr<LegionWarDetailLayer> self(this);
    auto picker = DefenseCardSelLayer::create([self](const defenseCardChoice& c) { self->onCardSelCallBack(c); }, req, m->getWarCards());
    picker->setTag(kPickerTag);
    running->addChild(picker, kPickerZ);
}

void LegionWarDetailLayer::onCardSelCallBack(const defenseCardChoice& c) {
    // A choice that names no card in the team is sent with 0 in its place.
    if (legionMgr* m = warui::manager()) m->warTeamChgReq(c.op, c.pos, c.teamWid.value_or(0), c.pkgWid);
}

void LegionWarDetailLayer::showLineUpPanel(int town) {
    legionMgr* m = warui::manager();
    // While the panel is open a further call is ignored, so the town that the confirm button sends
    // for cannot change under the player.
    if (!m || !camp_ || camp_->isVisible()) return;
    campTown_ = town;
    int formation = 0;
    for (const auto& t : m->getWarTeams())
        if (plat::jsonInt(t, "Type") == town) formation = static_cast<int>(plat::jsonInt(t, "LineUp"));
    markLineUp(0);
    // A town without a formation, or with one outside 1 to 5, opens the panel with no box marked.
    if (formation >= 1 && formation <= 5) markLineUp(formation);
    camp_->setVisible(true);
}

// Marks one box and clears the rest. 0 matches no box, so it clears all five. The pressed box is
// set as well, which keeps it marked when the player presses it a second time.
void LegionWarDetailLayer::markLineUp(int formation) {
    for (int k = 1; k <= 5; ++k)
        if (auto* box = fw::ui::seekWidget<fw::ui::CheckBox>(camp_.get(), "camp_" + std::to_string(k))) {
            box->setSelected(k == formation);
            if (auto* flag = fw::ui::seekWidget(box, "flag")) flag->setVisible(k == formation);
        }
    if (formation != 0) lineUp_ = formation;
}

void LegionWarDetailLayer::ensureLineUp() {
    // Nothing is sent until both a town and a formation have been set; the panel closes either
    // way.
    if (legionMgr* m = warui::manager(); m && campTown_ != 0 && lineUp_ != 0) m->warSetLineUpReq(campTown_, lineUp_);
    camp_->setVisible(false);
}

void LegionWarDetailLayer::showLegionInfoLayer(const json& entry) {
    // The pop-up is made at the first press on a ranking row; later presses show the same one
    // again with the new legion's data.
    if (!info_) {
        auto layer = WarLegionInfoLayer::create();
        info_ = layer.get();
        addChild(layer, kInfoZ);
    }
    info_->setVisible(true);
    info_->setLegionInfo(&entry);
}
