/*
 * Runs the legion hall: info, member and chat pages, the applicant list, the player detail panel
 * and the shared edit box. The constructor loads the layouts hidden and wires the buttons; onEnter
 * subscribes to the manager and asks for data, and the replies arrive as events. setLegionInfo
 * copies the legion's record into the layer and refills the pages from it. Chat and notice
 * messages pass through queues that timers empty one row at a time. onExit ends the subscriptions,
 * polling and recording, so no step may rely on them afterwards.
 */
#include "app/layer/legion/LegionHallLayer.h"

#include <cmath>

#include "app/MyApp.h"
#include "app/data/db/Tables.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/legion/LegionChatRow.h"
#include "app/scenes/LegionScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Layout.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "sdk/VoiceService.h"

namespace {
using json = nlohmann::json;

// Accepts a null root, so a layout that failed to load simply yields no widgets.
template <class T>
T* as(fw::ui::Widget* root, const char* name) {
    return root ? dynamic_cast<T*>(fw::ui::seekWidget(root, name)) : nullptr;
}
void setText(fw::ui::Widget* root, const char* name, const std::string& v) {
    if (auto* t = as<fw::ui::Text>(root, name)) t->setString(v);
}
// The head shows the first card's icon, with 492 standing in when there are no cards, no row or no
// icon.
std::string headPath(const json& record) {
    const json& cards = plat::jsonArray(record, "Cards");
    int64_t icon = 492;
    if (!cards.empty())
        if (const auto* row = db::cardDef().row(plat::jsonInt(cards[0], "ID"))) icon = row->intOr("icon", 492);
    return "photo/smallicon/normal/" + std::to_string(icon) + ".png";
}
// Positions 3 and 2 have badges of their own; every other value gets the member badge.
std::string badgePath(int64_t pos) {
    if (pos == 3) return "Json/LegionScene/hall/map_firstmaster.png";
    if (pos == 2) return "Json/LegionScene/hall/map_secondmaster.png";
    return "Json/LegionScene/hall/map_member1.png";
}
}  // namespace

LegionHallLayer::LegionHallLayer() {
    setName("LegionHallLayer");
    hall_ = addScaledLayout(kLayout);
    apply_ = addScaledLayout(kApplyLayout);
    detail_ = addScaledLayout(kDetailLayout);
    // All three start hidden; the hall is first shown by setLegionInfo, once there is a record to
    // fill it with.
    if (hall_) hall_->setVisible(false);
    if (apply_) apply_->setVisible(false);
    if (detail_) detail_->setVisible(false);
    members_ = as<fw::ui::ListView>(hall_, "ListView");
    chat_ = as<fw::ui::ListView>(hall_, "chat_ListView");
    notice_ = as<fw::ui::ListView>(hall_, "notice_ListView");
    applys_ = as<fw::ui::ListView>(apply_, "ListView");

    const char* tabs[] = {"inofs_Btn", "member_Btn", "chat_Btn"};
    // Pages count from 1 while the tab names count from 0, hence p - 1.
    for (int p = PAGE::INFO; p <= PAGE::CHAT; ++p)
        if (auto* tab = as<fw::ui::CheckBox>(hall_, tabs[p - 1]))
            tab->addEventListener([this, p](fw::ui::CheckBox* box, auto) {
                // The box would otherwise lose its mark when the current page's tab is tapped,
                // leaving no tab selected.
                if (page == p) {
                    box->setSelected(true);
                    return;
                }
                app().playSound(SOUNDS_FX::NORMALBTN);
                setPage(p);
            });
    onRelease(widget("back_Btn"), SOUNDS_FX::CLOSEBTN, [] { app().enterLegionScene(); });
    // The applicant list and the hall take turns: opening one hides the other, and this button
    // swaps them back.
    onRelease(as<fw::ui::Widget>(apply_, "back_Btn"), SOUNDS_FX::CLOSEBTN, [this] {
        apply_->setVisible(false);
        hall_->setVisible(true);
    });
    onRelease(widget("list_Btn"), SOUNDS_FX::NORMALBTN, [this] {
        if (apply_->isVisible()) return;
        apply_->setVisible(true);
        hall_->setVisible(false);
    });
    // Four buttons share one edit box. The kind passed here is remembered and decides in editDone
    // where the text goes.
    onRelease(widget("notice_Btn"), SOUNDS_FX::NORMALBTN, [this] { openEdit(EDIT::NOTICE); });
    onRelease(widget("declare_Btn"), SOUNDS_FX::NORMALBTN, [this] { openEdit(EDIT::DECLARE); });
    onRelease(widget("send_Btn"), SOUNDS_FX::NORMALBTN, [this] { openEdit(EDIT::CHATSEND); });
    onRelease(widget("send_notice_Btn"), SOUNDS_FX::NORMALBTN, [this] { openEdit(EDIT::SENDNOTICE); });
    onRelease(widget("done_Btn"), SOUNDS_FX::NORMALBTN, [this] { editDone(); });
    // Closing discards the draft, so it cannot turn up under the next edit kind.
    onRelease(widget("editClose_Btn"), SOUNDS_FX::NORMALBTN, [this] {
        if (auto* box = widget("editBoxlayer")) box->setVisible(false);
        if (editInput_) editInput_->setString("");
    });
    // The field is created in code inside the layout's holder. If the holder is missing,
    // editInput_ stays null and the edit methods work without it.
    if (auto* holder = widget("inputBg")) {
        auto input = eng::make<fw::ui::TextField>();
        input->setName("input_field");
        input->setFontSize(22);
        input->setMaxLength(100);
        input->setMaxLengthEnabled(true);
        input->setContentSize(holder->getContentSize());
        input->setAnchorPoint({0, 0});
        input->setPosition(8, 0);
        holder->addChild(input);
        editInput_ = input.get();
    }
    if (detail_) {
        // A tap on the panel itself closes it.
        detail_->setTouchEnabled(true);
        detail_->addClickEventListener([this](fw::ui::Widget*) { detail_->setVisible(false); });
    }
    // Without voice the record buttons go and the text buttons sit at the centre.
    legionMgr* m = manager();
    if (m && m->isVoiceEnable()) wireVoiceButtons();
    else {
        const float mid = eng::director().getWinSize().width / 2;
        for (const char* n : {"voice_Btn", "send_voice_Btn"})
            if (auto* w = widget(n)) w->setVisible(false);
        for (const char* n : {"send_Btn", "send_notice_Btn"})
            if (auto* w = widget(n)) w->setPositionX(mid);
    }
    if (m) {
        // One query with 0 at the start, then the poll without an argument. The timer's closure
        // holds a reference to the layer, so onExit has to unschedule it to let the layer go.
        m->queryInner(0);
        eng::Ptr<LegionHallLayer> self(this);
        pollTimer_ = schedule([self](double) {
            if (legionMgr* lm = self->manager()) lm->queryInner();
        }, kPoll);
    }
    setPage(PAGE::INFO);
}

fw::ui::Widget* LegionHallLayer::widget(const char* name) const { return hall_ ? fw::ui::seekWidget(hall_, name) : nullptr; }

// Looked up anew on each use instead of being stored, because the player or the manager may be
// absent; callers check for null.
legionMgr* LegionHallLayer::manager() const {
    auto& p = currentMainPlayer();
    return p ? p->getLegionMgr() : nullptr;
}

void LegionHallLayer::toast(const std::string& text) {
    if (auto* scene = dynamic_cast<legionScene*>(app().rootScene())) scene->showMsgBox(text);
    else app().showMsgTips(text);
}

// Without a legionScene as root scene no box appears and the action does not run.
void LegionHallLayer::confirm(const std::string& text, std::function<void()> action) {
    // The box is the scene's: it may outlast this layer.
    if (auto* scene = dynamic_cast<legionScene*>(app().rootScene())) scene->showConfirmBox(text, eng::weakly(this, std::move(action)));
}

// Subscribing comes before the two queries, so that even an answer given at once finds its
// listener.
void LegionHallLayer::onEnter() {
    ContentLayer::onEnter();
    legionMgr* m = manager();
    if (!m) return;
    subs_.add(m->addEventListener(legionMgr::QUERY_LEGION, [this](const json& e) {
        if (e.value("getData", false)) setLegionInfo();
        else toast(MESSAGE_TIPS("SEARCH_FAIL"));
    }));
    // begin is the place, counted from 1, of the first new message in the manager's store; 0 means
    // there is nothing to add.
    subs_.add(m->addEventListener(legionMgr::QUERY_OUTTER, [this](const json& e) { refreshNoticeList(plat::jsonInt(e, "begin")); }));
    subs_.add(m->addEventListener(legionMgr::QUERY_INNER, [this](const json& e) { refreshchatList(plat::jsonInt(e, "begin")); }));
    subs_.add(m->addEventListener(legionMgr::LEGION_OPERATE, [this](const json& e) { legionOptRsp(plat::jsonInt(e, "optType")); }));
    m->queryLegionByID(m->getLegionId());
    m->queryOutter();
}

void LegionHallLayer::onExit() {
    // Dropped first, so nothing the manager announces while its data is cleared below reaches this
    // layer.
    subs_.clear();
    // A voice send still under way ends with the hall: its completions send nothing.
    ++voiceGen_;
    hideBusy();
    if (recording_) {
        recording_ = false;
        sdk::voiceService().stopRecording();
    }
    if (pollTimer_) unschedule(pollTimer_);
    // 0 marks that no poll is running.
    pollTimer_ = 0;
    if (legionMgr* m = manager()) m->clearAllData();
    ContentLayer::onExit();
}

// The current tab is selected and takes no touches; the others are the reverse. Widgets of the
// other two pages are hidden.
void LegionHallLayer::setPage(int p) {
    page = p;
    const char* tabs[] = {"inofs_Btn", "member_Btn", "chat_Btn"};
    for (int k = PAGE::INFO; k <= PAGE::CHAT; ++k)
        if (auto* tab = as<fw::ui::CheckBox>(hall_, tabs[k - 1])) {
            tab->setSelected(k == p);
            tab->setTouchEnabled(k != p);
        }
    // The groups follow the page order, so group k belongs to page k + 1. A widget added to a page
    // outside its container needs an entry here, or it stays visible on the other pages.
    const std::vector<std::vector<const char*>> parts = {
        {"infos_page", "info_page_boottom"}, {"Member_page", "MemberGrayBg"}, {"chat_page", "chat_ListView", "chat_bottom"}};
    for (int k = 0; k < 3; ++k)
        for (const char* n : parts[static_cast<size_t>(k)])
            if (auto* w = widget(n)) w->setVisible(k + 1 == p);
}

// At the top level the bar is full with a fixed text. Below it, 150 of 600 gives 25 percent and
// "150/600".
std::pair<float, std::string> LegionHallLayer::expBar(int64_t level, int64_t exp) {
    if (level >= legionMgr::getMaxClanLvl()) return {100.0f, MESSAGE_TIPS("LEGION_LVMAX")};
    const int64_t all = legionMgr::getCurLvAllExp(level);
    const std::string text = std::to_string(exp) + "/" + std::to_string(all);
    // No row for the level: a full bar once anything is gained, never a division by zero.
    if (all <= 0) return {exp > 0 ? 100.0f : 0.0f, text};
    // The clamp touches the bar alone: 700 of 600 fills it to 100 while the text still reads
    // "700/600".
    return {std::clamp(static_cast<float>(exp) / static_cast<float>(all) * 100.0f, 0.0f, 100.0f), text};
}

// Hours round down and minutes round up: 7300 seconds give 2 hours, 90 seconds give (90 + 59) / 60
// = 2 minutes. From 72 hours on the text stays at 72 with the sign in front.
std::string LegionHallLayer::onlineText(const json& m, int64_t now) {
    if (plat::jsonInt(m, "Online") == 1) return MESSAGE_TIPS("LEGION_ONLINE");
    int64_t s = now - plat::jsonInt(m, "offlineTime");
    // An offline time ahead of now counts as zero.
    if (s <= 0) s = 0;
    const int64_t h = s / 3600;
    if (h >= 72) return "≥" + formatText(MESSAGE_TIPS("CD_TIME_HOUR"), {int64_t{72}});
    if (h >= 1) return formatText(MESSAGE_TIPS("CD_TIME_HOUR"), {h});
    return formatText(MESSAGE_TIPS("CD_TIME_MINUTES"), {(s + 59) / 60});
}

std::vector<std::string> LegionHallLayer::officeButtons(int viewer, const json& record) {
    // Tested before any rank, so even the president sees just the quit button on their own record.
    if (legionMgr::isMyOwn(record)) return {"quit_Btn"};
    const int64_t pos = plat::jsonInt(record, "Position");
    // A vice president may remove plain members, but neither a fellow vice president nor the
    // president.
    if (viewer == legionMgr::POSITION::VICE_PRESIDENT) return pos < 2 ? std::vector<std::string>{"kick_Btn"} : std::vector<std::string>{};
    if (viewer == legionMgr::POSITION::PRESIDENT) {
        // The president can demote a vice president or hand over the legion; a plain member can be
        // promoted or removed. Viewers of lower rank reach the empty list.
        if (pos == 2) return {"relieve_Btn", "alternate_Btn"};
        if (pos == 1) return {"lift_Btn", "kick_Btn"};
    }
    return {};
}

// Without own legion data it returns early and leaves the screen as it is.
void LegionHallLayer::setLegionInfo() {
    legionMgr* m = manager();
    const json* own = m ? m->getOwnLegionData() : nullptr;
    if (!own) return;
    // Copied, as are the lists below, so rows and later lookups do not depend on the manager's
    // record staying unchanged.
    legion_ = *own;
    Applys = plat::jsonArray(legion_, "Applys");
    Members = plat::jsonArray(legion_, "Members");
    duties = m->getSelfDuties();
    if (auto* red = widget("Red_Img")) {
        red->setVisible(!Applys.empty());
        // The old pulse is stopped on each refresh, or repeated refreshes would pile up endless
        // scale actions on the mark.
        red->stopAllActions();
        if (!Applys.empty()) red->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(1.0, 1.3f), eng::scaleTo(1.0, 1.0f))));
    }
    // Vice president and above get the editing, applicant and notice buttons.
    const bool office = duties >= legionMgr::POSITION::VICE_PRESIDENT;
    for (const char* n : {"declare_Btn", "notice_Btn", "list_Btn", "send_notice_Btn"})
        if (auto* w = widget(n)) w->setVisible(office);
    if (auto* b = as<fw::ui::ImageView>(hall_, "badge")) b->loadTexture("Json/LegionScene/" + std::to_string(plat::jsonInt(legion_, "Icon")) + ".png");
    const int64_t lv = plat::jsonInt(legion_, "Level");
    setText(hall_, "name_label", plat::jsonText(legion_, "Name"));
    setText(hall_, "lv_label", "Lv." + std::to_string(lv));
    setText(hall_, "lvnum_label", std::to_string(lv));
    const std::string maxText = std::to_string(plat::jsonInt(legion_, "MemMax"));
    setText(hall_, "num_label", std::to_string(plat::jsonInt(legion_, "MemNum")) + "/" + maxText);
    setText(hall_, "leader_label", plat::jsonText(legion_, "OwnerName"));
    const auto [percent, barText] = expBar(lv, m->getLegionExp());
    if (auto* bar = as<fw::ui::LoadingBar>(hall_, "ProgressBar")) bar->setPercent(percent);
    setText(hall_, "Bar_label", barText);
    const std::string bulletin = plat::jsonText(legion_, "Bulletin"), declaration = plat::jsonText(legion_, "Declaration");
    setText(hall_, "notice_label", bulletin.empty() ? MESSAGE_TIPS("NO_NOTICE") : bulletin);
    setText(hall_, "declare_label", declaration.empty() ? MESSAGE_TIPS("NO_DECLARE") : declaration);

    // Several refreshes within a second lead to one rebuild: if number 4 is followed by number 5,
    // the callback of 4 finds applyGen_ at 5 and does nothing. The same number also cancels rows
    // still waiting in rebuildApplys.
    const int gen = ++applyGen_;
    eng::Ptr<LegionHallLayer> self(this);
    runAction(eng::sequence(eng::delayTime(1.0), eng::callFunc([self, gen] {
                                if (self->applyGen_ == gen) self->rebuildApplys();
                            })));
    if (members_) members_->removeAllItems();
    for (const auto& mem : Members) addMemberRow(mem);
    if (auto* t = as<fw::ui::Text>(hall_, "memberNumlabel")) t->setString(std::to_string(Members.size()) + "/" + maxText);
    if (!(apply_ && apply_->isVisible()) && page == PAGE::INFO && hall_) hall_->setVisible(true);
    // The first record brings the hall into view, but a refresh while the applicant list is open
    // must not put the hall back beside it.
    if (hall_ && !(apply_ && apply_->isVisible())) hall_->setVisible(true);
}

// Does nothing if the row layout or the list is missing.
void LegionHallLayer::addMemberRow(const json& mem) {
    auto row = app().loadCCSJsonFile(kMemberRow);
    if (!row || !members_) return;
    auto* r = row.get();
    if (legionMgr::isMyOwn(mem))
        if (auto* bg = as<fw::ui::Layout>(r, "ItemBg")) bg->setBackGroundImage(kMineRowBg);
    if (auto* head = as<fw::ui::ImageView>(r, "head")) head->loadTexture(headPath(mem));
    setText(r, "name_label", plat::jsonText(mem, "Name"));
    setText(r, "lv_label", "Lv." + std::to_string(plat::jsonInt(mem, "Level")));
    setText(r, "lvname_label", MESSAGE_TIPS("LEGION_LEVEL"));
    setText(r, "teamLv_label", "Lv." + std::to_string(plat::jsonInt(mem, "TotalLevel")));
    setText(r, "teamLvName_label", MESSAGE_TIPS("LEGION_ALLLEVEL"));
    setText(r, "allcon_label", std::to_string(plat::jsonInt(mem, "TotalDonated")));
    setText(r, "allcontribute_label", MESSAGE_TIPS("LEGION_ACCUMULATE"));
    setText(r, "con_label", std::to_string(plat::jsonInt(mem, "TodayDonated")));
    setText(r, "contribute_label", MESSAGE_TIPS("LEGION_TODAY"));
    setText(r, "rank_num", std::to_string(plat::jsonInt(mem, "Rank")));
    setText(r, "rank_label", MESSAGE_TIPS("LEGION_PERSONAGE_RANK"));
    setText(r, "score_num", std::to_string(plat::jsonInt(mem, "WarScore")));
    setText(r, "score_label", MESSAGE_TIPS("LEGION_PERSONAGE_SCORE"));
    if (auto* t = as<fw::ui::Text>(r, "online_label")) {
        // The offline time is measured against the server's clock rather than the device's.
        t->setString(onlineText(mem, playerdeps::svrNow()));
        t->setTextColor(plat::jsonInt(mem, "Online") == 1 ? eng::Color3B{90, 220, 90} : eng::Color3B{160, 160, 160});
    }
    if (auto* b = as<fw::ui::ImageView>(r, "pos_Img")) b->loadTexture(badgePath(plat::jsonInt(mem, "Position")));
    // Head and info button open the same panel. Each listener has its own copy of the record,
    // since Members is replaced on the next refresh.
    for (const char* n : {"head_Btn", "infos_Btn"}) onRelease(fw::ui::seekWidget(r, n), SOUNDS_FX::NORMALBTN, [this, mem] { openPlayerTeamInfo(mem); });
    members_->pushBackCustomItem(r);
}

// Rows appear one after another, the first after 0.1 seconds and the tenth after a full second,
// which spreads the loading of layouts over several frames.
void LegionHallLayer::rebuildApplys() {
    if (!applys_) return;
    applys_->removeAllItems();
    setText(apply_, "applylabel", std::to_string(Applys.size()) + "/50");
    const int gen = applyGen_;
    eng::Ptr<LegionHallLayer> self(this);
    int i = 0;
    for (const auto& a : Applys) {
        ++i;
        // A copy, because Applys may be replaced before the delayed callback runs.
        const json who = plat::jsonObject(a, "Applicant");
        runAction(eng::sequence(eng::delayTime(0.1 * i), eng::callFunc([self, who, gen] {
                                    // A newer refresh has started its own rebuild; adding this row
                                    // would mix old applicants into the new list.
                                    if (self->applyGen_ != gen) return;
                                    auto row = app().loadCCSJsonFile(kApplyRow);
                                    if (!row) return;
                                    auto* r = row.get();
                                    if (auto* head = as<fw::ui::ImageView>(r, "head")) head->loadTexture(headPath(who));
                                    setText(r, "name_label", plat::jsonText(who, "Name"));
                                    setText(r, "lv_label", std::to_string(plat::jsonInt(who, "Level")));
                                    setText(r, "lvname_label", MESSAGE_TIPS("LEGION_LEVEL"));
                                    setText(r, "teamLv_label", std::to_string(plat::jsonInt(who, "TotalLevel")));
                                    setText(r, "teamLvName_label", MESSAGE_TIPS("LEGION_ALLLEVEL"));
                                    // The buttons end up inside the layer's own list, so they hold
                                    // it by raw pointer; a counted one would keep the layer alive
                                    // through its own children.
                                    LegionHallLayer* h = self.get();
                                    onRelease(fw::ui::seekWidget(r, "consent_Btn"), SOUNDS_FX::NORMALBTN, [h, who] {
                                        // 1 accepts the applicant and 0, below, turns them down.
                                        // The list is not changed here: the VERIFY reply queries
                                        // the legion again and that refresh rebuilds it.
                                        if (legionMgr* m = h->manager()) m->applyVerify(1, who);
                                    });
                                    onRelease(fw::ui::seekWidget(r, "repulse_Btn"), SOUNDS_FX::NORMALBTN, [h, who] {
                                        if (legionMgr* m = h->manager()) m->applyVerify(0, who);
                                    });
                                    onRelease(fw::ui::seekWidget(r, "head_Btn"), SOUNDS_FX::NORMALBTN, [h, who] { h->openPlayerTeamInfo(who); });
                                    self->applys_->pushBackCustomItem(r);
                                })));
    }
}

// Serves members and applicants alike. There is one panel, refilled for each record, so whatever
// depends on the record has to be set or hidden again here.
void LegionHallLayer::openPlayerTeamInfo(const json& record) {
    if (!detail_) return;
    detail_->setVisible(true);
    if (auto* head = as<fw::ui::ImageView>(detail_, "headIcon")) head->loadTexture(headPath(record));
    const json& cards = plat::jsonArray(record, "Cards");
    // The level shown by the head belongs to the first card, the one that also gives the icon;
    // without cards it is blank.
    setText(detail_, "LvFNT", cards.empty() ? "" : std::to_string(plat::jsonInt(cards[0], "Lvl")));
    setText(detail_, "playerName_label", plat::jsonText(record, "Name"));
    setText(detail_, "ser_label", app().getWorldName(plat::jsonInt(record, "WorldId")));
    setText(detail_, "allTeamlv_label", std::to_string(plat::jsonInt(record, "TotalLevel")));
    const int64_t top = plat::jsonInt(record, "JjcTop");
    // 2000 is still written out, 2001 and above become "2000+".
    setText(detail_, "ranking_label", top > 2000 ? "2000+" : std::to_string(top));
    // Applicants are no members yet: they get no office buttons.
    bool member = false;
    for (const auto& m : Members)
        if (plat::jsonInt(m, "Uin") == plat::jsonInt(record, "Uin") && plat::jsonInt(m, "WorldId") == plat::jsonInt(record, "WorldId")) member = true;
    // All five are hidden first, or buttons granted for the previous player would remain.
    for (const char* n : {"quit_Btn", "lift_Btn", "relieve_Btn", "alternate_Btn", "kick_Btn"})
        if (auto* w = fw::ui::seekWidget(detail_, n)) w->setVisible(false);
    if (member)
        for (const auto& n : officeButtons(duties, record))
            if (auto* w = fw::ui::seekWidget(detail_, n)) w->setVisible(true);
    const std::string name = plat::jsonText(record, "Name");
    // Wraps a request for use as a confirm action. The manager is looked up when the action runs,
    // not when the panel opens, and the panel closes even if there is none by then.
    auto act = [this, record](std::function<void(legionMgr&)> fn) {
        return [this, fn] {
            if (legionMgr* m = manager()) fn(*m);
            detail_->setVisible(false);
        };
    };
    onRelease(fw::ui::seekWidget(detail_, "quit_Btn"), SOUNDS_FX::NORMALBTN,
              [this, act] { confirm(MESSAGE_TIPS("LEAVE_LEGION"), act([](legionMgr& m) { m.leaveLegionReq(); })); });
    onRelease(fw::ui::seekWidget(detail_, "lift_Btn"), SOUNDS_FX::NORMALBTN, [this, act, name, record] {
        // The first argument selects the change: 2 promotes to vice president, 1 puts back to
        // plain member and 3 hands over the presidency.
        confirm(formatText(MESSAGE_TIPS("PROMOTION_JOBS"), {name}), act([record](legionMgr& m) { m.changePosReq(2, record); }));
    });
    onRelease(fw::ui::seekWidget(detail_, "relieve_Btn"), SOUNDS_FX::NORMALBTN, [this, act, name, record] {
        confirm(formatText(MESSAGE_TIPS("DEMOTION_JOBS"), {name}), act([record](legionMgr& m) { m.changePosReq(1, record); }));
    });
    onRelease(fw::ui::seekWidget(detail_, "alternate_Btn"), SOUNDS_FX::NORMALBTN, [this, act, name, record] {
        confirm(formatText(MESSAGE_TIPS("TRANSFER_LEGION"), {name}), act([record](legionMgr& m) { m.changePosReq(3, record); }));
    });
    onRelease(fw::ui::seekWidget(detail_, "kick_Btn"), SOUNDS_FX::NORMALBTN, [this, act, name, record] {
        confirm(formatText(MESSAGE_TIPS("LEGION_KICKOUT"), {name}), act([record](legionMgr& m) { m.kickoutReq(record); }));
    });
    for (int i = 1; i <= 6; ++i) {
        auto* slot = fw::ui::seekWidget(detail_, ("Slot_" + std::to_string(i)).c_str());
        if (!slot) continue;
        // With 4 cards slots 1 to 4 are filled and slots 5 and 6 hidden; cards beyond the sixth
        // are not shown.
        const bool has = static_cast<size_t>(i) <= cards.size();
        slot->setVisible(has);
        if (!has) continue;
        const json& card = cards[static_cast<size_t>(i - 1)];
        // An unknown kind still gets a slot, with the default icon and no stars.
        const auto* row = db::cardDef().row(plat::jsonInt(card, "ID"));
        if (auto* icon = as<fw::ui::ImageView>(slot, "Icon"))
            icon->loadTexture("photo/smallicon/normal/" + std::to_string(row ? row->intOr("icon", 492) : 492) + ".png");
        setText(slot, "LvFNT", std::to_string(plat::jsonInt(card, "Lvl")));
        const int64_t stars = row ? row->intOr("star") : 0;
        for (int s = 1; s <= 5; ++s)
            if (auto* star = fw::ui::seekWidget(slot, ("star_" + std::to_string(s)).c_str())) {
                star->setVisible(s <= stars);
                // Keeps the visible stars centred on 40: three stars stand at 25, 40 and 55, a
                // single one at 40.
                star->setPositionX(40 - 7.5f * static_cast<float>(stars - 1) + 15.0f * static_cast<float>(s - 1));
            }
    }
}

void LegionHallLayer::openEdit(int kind) {
    editKind_ = kind;
    if (auto* box = widget("editBoxlayer")) box->setVisible(true);
}

// The text is read before the field is emptied at the end, and the field is emptied whatever the
// outcome, so a refused notice has to be typed again.
void LegionHallLayer::editDone() {
    if (auto* box = widget("editBoxlayer")) box->setVisible(false);
    const std::string text = editInput_ ? editInput_->getString() : "";
    legionMgr* m = manager();
    const auto& p = currentMainPlayer();
    if (m) switch (editKind_) {
            case EDIT::NOTICE: m->modifyBulletin(text); break;
            case EDIT::DECLARE: m->modifyDeclaration(text); break;
            case EDIT::CHATSEND: m->sendInner(text, m->getInnerMaxID(), 0); break;
            // A notice costs diamonds, so the balance is checked before the question is asked;
            // having exactly the cost is enough. Empty text ends without a message.
            case EDIT::SENDNOTICE: {
                const int64_t cost = m->getOutterCost();
                if (p && cost > p->getDiamond()) toast(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
                else if (!text.empty())
                    confirm(formatText(MESSAGE_TIPS("OUTTER_COST"), {cost}), [this, text] {
                        if (legionMgr* lm = manager()) lm->sendOutter(text, 0);
                    });
                break;
            }
            default: break;
        }
    if (editInput_) editInput_->setString("");
}

// Acts on the reply to a request: a handled applicant leads to a fresh query, and leaving clears
// the legion data before going to the main layer.
void LegionHallLayer::legionOptRsp(int64_t optType) {
    legionMgr* m = manager();
    if (!m) return;
    if (optType == legionMgr::OPERATE_TYPE::VERIFY) {
        m->queryLegionByID(m->getLegionId());
    } else if (optType == legionMgr::OPERATE_TYPE::LEAVE) {
        m->setLegionEmpty();
        app().enterMainLayer();
    } else if (optType == legionMgr::OPERATE_TYPE::MODIFY) {
        auto* n = as<fw::ui::Text>(hall_, "notice_label");
        auto* d = as<fw::ui::Text>(hall_, "declare_label");
        if (!n || !d) return;
        // The reply does not say which of the two texts was changed, so both are compared with
        // what is on screen. The message appears just when one differs, and then both labels are
        // set.
        if (n->getString() != m->getLegionBulletin() || d->getString() != m->getLegionDeclaration()) {
            toast(MESSAGE_TIPS("MODIFY_SUCC"));
            n->setString(m->getLegionBulletin());
            d->setString(m->getLegionDeclaration());
        }
    }
}

// With begin 5 and 7 stored messages, indexes 4, 5 and 6 are queued. The test for 0 also keeps
// begin - 1 from wrapping round to a huge index.
void LegionHallLayer::refreshchatList(size_t begin) {
    legionMgr* m = manager();
    if (!m || !chat_ || begin == 0) return;
    const auto& store = m->getInnerMsg();
    for (size_t i = begin - 1; i < store.size(); ++i) chatQueue_.push_back(store[i]);
    // A running drain picks up the new messages by itself; starting a second one would add rows at
    // double pace.
    if (!chatDraining_) drainChat();
}

// Adds one row, then schedules itself until the queue is empty. chatDraining_ stays true between
// the steps, which is how refreshchatList knows a chain is running.
void LegionHallLayer::drainChat() {
    chatDraining_ = !chatQueue_.empty();
    if (!chatDraining_ || !chat_) return;
    const json msg = std::move(chatQueue_.front());
    chatQueue_.pop_front();
    // A row that could not be built is skipped and the chain goes on.
    if (auto row = legionChat::makeRow(msg, false, &Members)) chat_->pushBackCustomItem(row.get());
    // Trimming and scrolling wait for the last row. The oldest rows are at the top and go first,
    // so the scroll then works on the final length.
    if (chatQueue_.empty()) {
        chatDraining_ = false;
        while (chat_->getItems().size() > kListCap) chat_->removeItem(0);
        chat_->scrollToBottom(kScrollDown);
        return;
    }
    // The pending step keeps the layer alive until it fires.
    eng::Ptr<LegionHallLayer> self(this);
    scheduleOnce([self](double) { self->drainChat(); }, kChatStep);
}

// Works as refreshchatList does, with the outer messages and a queue and flag of their own, so
// both lists can fill at the same time.
void LegionHallLayer::refreshNoticeList(size_t begin) {
    legionMgr* m = manager();
    if (!m || !notice_ || begin == 0) return;
    const auto& store = m->getOutterMsg();
    for (size_t i = begin - 1; i < store.size(); ++i) noticeQueue_.push_back(store[i]);
    if (!noticeDraining_) drainNotice();
}

// The counterpart of drainChat at its own pace, kNoticeStep.
void LegionHallLayer::drainNotice() {
    noticeDraining_ = !noticeQueue_.empty();
    if (!noticeDraining_ || !notice_) return;
    const json msg = std::move(noticeQueue_.front());
    noticeQueue_.pop_front();
    // New notices go in at the top, so the oldest are at the end, where the trimming takes them;
    // no scroll is needed. Outer rows carry their sender's data, hence no member list.
    if (auto row = legionChat::makeRow(msg, true, nullptr)) notice_->insertCustomItem(row.get(), 0);
    if (noticeQueue_.empty()) {
        noticeDraining_ = false;
        while (notice_->getItems().size() > kListCap) notice_->removeLastItem();
        return;
    }
    eng::Ptr<LegionHallLayer> self(this);
    scheduleOnce([self](double) { self->drainNotice(); }, kNoticeStep);
}
