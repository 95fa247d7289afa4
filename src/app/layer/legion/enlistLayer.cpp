/*
 * Fills a paged legion list and a bulletin list from legionMgr's data and sends it the player's
 * searches, applications and creation request. onEnter subscribes and then asks for both lists;
 * onExit unsubscribes and has the manager clear its data. The page buttons and the search only
 * move curPage and send a query; onQueryLegion later rebuilds the rows or records where the pages
 * end. Rows are added one by one through delayed actions, and a counter for each list stops those
 * of an outdated build. onApply then updates the rows in place instead of rebuilding them.
 */
#include "app/layer/legion/enlistLayer.h"

#include "app/MyApp.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/legion/LegionChatRow.h"
#include "app/scenes/LegionScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Saturate.h"
#include "platform/Utf8.h"

namespace {
using json = nlohmann::json;

// Null when the root is missing, the name is not found or the widget has another type, so a single
// test at the caller covers all three.
template <class T>
T* as(fw::ui::Widget* root, const char* name) {
    return root ? dynamic_cast<T*>(fw::ui::seekWidget(root, name)) : nullptr;
}

// Builds a text field the size of its holder and hangs it there. The limit of 40 is wider than the
// 2 to 6 characters createCheck accepts, so a legion name still has to pass that check after
// typing.
eng::Ptr<fw::ui::TextField> makeInput(fw::ui::Widget* holder) {
    auto input = eng::make<fw::ui::TextField>();
    input->setPlaceHolder(MESSAGE_TIPS("INPUT_LEGION_NAME"));
    input->setFontSize(24);
    input->setMaxLength(40);
    input->setMaxLengthEnabled(true);
    if (holder) {
        const auto s = holder->getContentSize();
        input->setContentSize(s);
        input->setAnchorPoint({0, 0});
        input->setPosition(8, 0);
        holder->addChild(input);
    }
    return input;
}
}  // namespace

enlistLayer::enlistLayer() {
    setName("enlistLayer");
    root_ = addScaledLayout(kLayout);
    legionList_ = as<fw::ui::ListView>(root_, "legionList");
    bulletinList_ = as<fw::ui::ListView>(root_, "bulletinList");
    if (auto* t = as<fw::ui::Text>(root_, "nameLabel")) t->setString(MESSAGE_TIPS("LEGION_NAME_TXT"));
    if (auto* t = as<fw::ui::Text>(root_, "markLabel")) t->setString(MESSAGE_TIPS("LEGION_FLAG_TXT"));
    searchInput_ = makeInput(widget("inputBg")).get();
    nameInput_ = makeInput(widget("nameInputBg")).get();
    // The cost is a pair: second is the amount shown here, first the material id that createLegion
    // uses to look up what the player owns.
    if (auto* t = as<fw::ui::Text>(root_, "costNum")) t->setString(std::to_string(legionMgr::getCreateLegionCost().second));

    if (auto* tab = as<fw::ui::CheckBox>(root_, "enlistBtn"))
        tab->addEventListener([this](fw::ui::CheckBox*, auto) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            showTab(true);
        });
    if (auto* tab = as<fw::ui::CheckBox>(root_, "bulletinBtn"))
        tab->addEventListener([this](fw::ui::CheckBox*, auto) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            showTab(false);
        });
    onRelease(widget("nextPageBtn"), nullptr, [this] { nextPage(); });
    onRelease(widget("prePageBtn"), nullptr, [this] { prePage(); });
    onRelease(widget("searchBtn"), nullptr, [this] { search(); });
    onRelease(widget("establishBtn"), nullptr, [this] {
        if (auto* p = widget("createLegion")) p->setVisible(true);
    });
    if (auto* panel = widget("createLegion")) {
        onRelease(fw::ui::seekWidget(panel, "cancelBtn"), nullptr, [panel] { panel->setVisible(false); });
        onRelease(fw::ui::seekWidget(panel, "createBtn"), nullptr, [this] { createLegion(); });
        for (int k = 1; k <= 3; ++k)
            if (auto* mark = fw::ui::seekWidget(panel, ("mark_" + std::to_string(k)).c_str())) {
                // Switched on here, so that the marks take presses whatever the layout sets.
                mark->setTouchEnabled(true);
                onRelease(mark, nullptr, [this, k] { chooseMark(k); });
            }
    }
    onRelease(widget("returnBtn"), nullptr, [] {
        // Read at the moment of the press: a player who has gained a legion while this screen was
        // open goes to the legion scene, and one without goes back to the main layer.
        const auto& p = currentMainPlayer();
        if (!p || p->getLegionId() == 0) app().enterMainLayer();
        else app().enterLegionScene();
    });
    // These two calls overwrite whatever selection and visibility the layout came with, so the
    // widgets agree with markIdx and the open tab from the start.
    chooseMark(1);
    showTab(true);
}

fw::ui::Widget* enlistLayer::widget(const char* name) const { return root_ ? fw::ui::seekWidget(root_, name) : nullptr; }

legionMgr* enlistLayer::manager() const {
    auto& p = currentMainPlayer();
    return p ? p->getLegionMgr() : nullptr;
}

void enlistLayer::toast(const std::string& text) {
    if (auto* scene = dynamic_cast<legionScene*>(app().rootScene())) scene->showMsgBox(text);
    else app().showMsgTips(text);
}

void enlistLayer::onEnter() {
    ContentLayer::onEnter();
    if (legionMgr* m = manager()) {
        // An event without getData counts as a query that found nothing.
        subs_.add(m->addEventListener(legionMgr::QUERY_LEGION, [this](const json& e) { onQueryLegion(e.value("getData", false)); }));
        subs_.add(m->addEventListener(legionMgr::QUERY_OUTTER, [this](const json&) { refreshBulletinList(); }));
        subs_.add(m->addEventListener(legionMgr::APPLY_LEGION, [this](const json& e) { onApply(plat::jsonInt(e, "state")); }));
        // onExit leaves curPage alone, so a layer that is entered again asks for the page it was
        // on.
        m->queryLegionByName("", curPage);
        m->queryOutter();
    }
}

void enlistLayer::onExit() {
    subs_.clear();
    // Comes after the subscriptions are dropped, so an event raised by the clearing cannot reach
    // this layer.
    if (legionMgr* m = manager()) m->clearAllData();
    ContentLayer::onExit();
}

void enlistLayer::showTab(bool legions) {
    // Both check boxes are set outright, so pressing the tab that is already open leaves it
    // selected, whatever the press did to the box.
    if (auto* t = as<fw::ui::CheckBox>(root_, "enlistBtn")) t->setSelected(legions);
    if (auto* t = as<fw::ui::CheckBox>(root_, "bulletinBtn")) t->setSelected(!legions);
    for (const char* n : {"enlistPanel", "nineScaleBg"})
        if (auto* w = widget(n)) w->setVisible(legions);
    for (const char* n : {"bulletinPanel", "bulletinTitle", "brownBg"})
        if (auto* w = widget(n)) w->setVisible(!legions);
    // Pages count from 0, so the first one has nothing before it.
    if (auto* w = widget("prePageBtn")) w->setVisible(curPage > 0);
}

// maxPage stays at -1, which no page equals, until a query fails. If page 3 then finds nothing,
// onQueryLegion sets maxPage to 3, and the next press stops here with a toast instead of asking
// for page 4.
void enlistLayer::nextPage() {
    if (maxPage == curPage) {
        toast(MESSAGE_TIPS("SEARCH_FAIL"));
        return;
    }
    // curPage names the page asked for, not the one on screen: the old rows stay until an answer
    // with data arrives.
    ++curPage;
    if (legionMgr* m = manager()) m->queryLegionByName("", curPage);
}

void enlistLayer::prePage() {
    if (curPage == 0) return;
    --curPage;
    if (legionMgr* m = manager()) m->queryLegionByName("", curPage);
}

void enlistLayer::search() {
    const std::string text = searchInput_ ? searchInput_->getString() : "";
    if (text.empty()) {
        toast(MESSAGE_TIPS("INPUT_LEGION_NAME"));
        return;
    }
    curPage = 0;
    // Forgets the end found by earlier queries. A leftover maxPage of 0 would equal the new
    // curPage and block nextPage at once.
    maxPage = -1;
    if (legionMgr* m = manager()) m->queryLegionByName(text, 0);
}

void enlistLayer::onQueryLegion(bool got) {
    legionMgr* m = manager();
    // A failed query keeps the rows already shown; it marks this page as the last one and empties
    // the search field.
    if (!got || !m) {
        maxPage = curPage;
        toast(MESSAGE_TIPS("SEARCH_FAIL"));
        if (searchInput_) searchInput_->setString("");
        return;
    }
    if (legionList_) legionList_->removeAllItems();
    if (auto* w = widget("prePageBtn")) w->setVisible(curPage > 0);
    const int gen = ++generation_;
    // Each delayed callback holds this reference, so the layer stays alive until the last of them
    // has run or been dropped.
    eng::Ptr<enlistLayer> self(this);
    int i = 0;
    for (const auto& info : m->getlegionList()) {
        ++i;
        // Row 1 appears after 0.05 s and row 20 after 1 s. The entry is copied into the callback
        // because the manager's list may be replaced or cleared during the wait. If a second
        // answer arrives halfway, generation_ has moved on and the remaining callbacks of the
        // first add nothing.
        runAction(eng::sequence(eng::delayTime(i * kRowStep), eng::callFunc([self, info, gen] {
                                    if (self->generation_ == gen) self->addLegionRow(info);
                                })));
    }
    if (legionList_) legionList_->jumpToTop();
}

void enlistLayer::addLegionRow(const json& info) {
    auto row = app().loadCCSJsonFile(kRowLayout);
    if (!row || !legionList_) return;
    const int64_t id = plat::jsonInt(info, "Id");
    // The tag carries the legion's id to onApply, which has only the list items to go by.
    row->setTag(static_cast<int>(id));
    if (auto* icon = as<fw::ui::ImageView>(row.get(), "icon")) icon->loadTexture("Json/LegionScene/" + std::to_string(plat::jsonInt(info, "Icon")) + ".png");
    auto set = [&](const char* n, const std::string& v) {
        if (auto* t = as<fw::ui::Text>(row.get(), n)) t->setString(v);
    };
    set("level", std::to_string(plat::jsonInt(info, "Level")));
    set("name", plat::jsonText(info, "Name"));
    set("leaderLabel", MESSAGE_TIPS("LEGION_LEADER"));
    set("leaderName", plat::jsonText(info, "OwnerName"));
    set("numLabel", MESSAGE_TIPS("LEGION_MEMNUM"));
    set("memberNum", std::to_string(plat::jsonInt(info, "MemNum")) + "/" + std::to_string(plat::jsonInt(info, "MemMax")));
    // The label serves as a holder: it is emptied and given a new Text, so the font and the 330 by
    // 30 area of the declaration are set here and not in the layout.
    if (auto* horn = fw::ui::seekWidget(row.get(), "hornLabel")) {
        horn->removeAllChildren();
        auto t = eng::make<fw::ui::Text>();
        t->setFontName(TTF_FILE::FZY4);
        t->setFontSize(22);
        t->setTextAreaSize({330, 30});
        t->setTextHorizontalAlignment(eng::HAlign::Left);
        t->setTextVerticalAlignment(eng::VAlign::Top);
        t->setAnchorPoint({0, 0});
        t->setString(plat::jsonText(info, "Declaration"));
        t->setName("declaration");
        horn->addChild(t);
    }
    legionMgr* m = manager();
    // Decides which of the two buttons shows, never both. Without a manager the legion counts as
    // not applied for.
    const bool applied = m && m->checkApplyById(id);
    auto* apply = fw::ui::seekWidget(row.get(), "applyBtn");
    auto* cancel = fw::ui::seekWidget(row.get(), "cancelBtn");
    if (apply) apply->setVisible(!applied);
    if (cancel) cancel->setVisible(applied);
    // Either press locks both buttons for kRowLock, one second. An answer can swap which of them
    // is visible, and the one just shown must not take a hasty second press. Each delayed unlock
    // keeps its button referenced, in case the row is removed meanwhile.
    auto lockBoth = [apply, cancel, this] {
        for (auto* b : {apply, cancel}) {
            if (!b) continue;
            b->setTouchEnabled(false);
            eng::Ptr<fw::ui::Widget> keep(b);
            b->runAction(eng::sequence(eng::delayTime(kRowLock), eng::callFunc([keep] { keep->setTouchEnabled(true); })));
        }
    };
    onRelease(apply, nullptr, [this, id, lockBoth] {
        // Locked ahead of the level check, so a press that ends in the toast has to wait out the
        // second as well.
        lockBoth();
        const auto& p = currentMainPlayer();
        const int64_t need = legionMgr::getEnterLegionLvLimit();
        if (p && p->getLv() >= need) {
            if (legionMgr* lm = manager()) lm->applyJoinReq(id);
        } else {
            toast(formatText(MESSAGE_TIPS("JOIN_LEGION_LV_LIMIT"), {need}));
        }
    });
    onRelease(cancel, nullptr, [this, id, lockBoth] {
        lockBoth();
        if (legionMgr* lm = manager()) lm->cancelApplyReq(id);
    });
    legionList_->pushBackCustomItem(row.get());
}

// Leftover seconds are dropped: 3725 s gives 1 hour and 2 minutes, and 59 s gives 0 minutes.
// Negative input counts as 0.
std::string enlistLayer::cdText(int64_t s) {
    if (s < 0) s = 0;
    const int64_t h = s / 3600, m = (s / 60) % 60;
    std::string out;
    if (h != 0) out = formatText(MESSAGE_TIPS("CD_TIME_HOUR"), {h});
    return out + formatText(MESSAGE_TIPS("CD_TIME_MINUTES"), {m});
}

void enlistLayer::onApply(int64_t state) {
    legionMgr* m = manager();
    if (!m) return;
    // State 0 is success. The rows stay in place, and each one asks the manager about its tag and
    // swaps its buttons to match.
    if (state == 0) {
        if (!legionList_) return;
        for (auto* item : legionList_->getItems()) {
            const bool applied = m->checkApplyById(item->getTag());
            if (auto* b = fw::ui::seekWidget(item, "cancelBtn")) b->setVisible(applied);
            if (auto* b = fw::ui::seekWidget(item, "applyBtn")) b->setVisible(!applied);
        }
        return;
    }
    const int64_t now = playerdeps::svrNow();
    // During the join cooldown the toast tells the time left, whatever the state; otherwise the
    // state picks the error text. The subtraction saturates, so extreme times cannot overflow.
    if (now < m->getNextJoinTime()) toast(formatText(MESSAGE_TIPS("LEGOIN_JOIN_CD"), {cdText(plat::satSub(m->getNextJoinTime(), now))}));
    else app().showErrorTips(state);
}

// The order decides which message a player sees: someone short of diamonds with a one-letter name
// hears about the diamonds first. The form of the name is tested last.
std::optional<std::string> enlistLayer::createCheck(int64_t roleLevel, const std::string& name, int64_t owned) {
    if (roleLevel < legionMgr::getCreateLvLimit()) return formatText(MESSAGE_TIPS("CREATE_LEGION_LV_LIMIT"), {legionMgr::getCreateLvLimit()});
    if (name.empty()) return MESSAGE_TIPS("INPUT_LEGION_NAME");
    if (owned < legionMgr::getCreateLegionCost().second) return MESSAGE_TIPS("DIAMOND_NOT_ENOUGH");
    // Invalid UTF-8 has no character count: it fails the length rule.
    const size_t n = plat::utf8::isValid(name) ? plat::utf8::length(name) : 0;
    // n counts characters and not bytes: a name of three Chinese characters takes 9 bytes but
    // passes as 3.
    if (n < 2 || n > 6) return MESSAGE_TIPS("INPUT_VALID_NAME");
    // Only bytes below 0x80 are tested. The bytes of a multi-byte character all lie above that, so
    // none of them is taken for punctuation.
    for (unsigned char c : name)
        if (c < 0x80 && std::ispunct(c)) return MESSAGE_TIPS("INPUT_VALID_NAME");
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    for (unsigned char c : name)
        if (c == ' ' || (c >= '\t' && c <= '\r')) return MESSAGE_TIPS("INPUT_VALID_NAME");
    return std::nullopt;
}

void enlistLayer::createLegion() {
    const auto& p = currentMainPlayer();
    if (!p) return;
    const std::string name = nameInput_ ? nameInput_->getString() : "";
    // A material without a count is taken as 0 owned.
    if (auto fail = createCheck(p->getLv(), name, p->getMaterialNumById(legionMgr::getCreateLegionCost().first).value_or(0))) {
        toast(*fail);
        return;
    }
    if (legionMgr* m = manager()) m->createLegionReq(name, markIdx);
}

// Works as a radio group: the loop shows selPic on mark k and hides it on the other two, while
// markIdx keeps the choice for createLegion.
void enlistLayer::chooseMark(int k) {
    markIdx = k;
    for (int i = 1; i <= 3; ++i)
        if (auto* mark = widget(("mark_" + std::to_string(i)).c_str()))
            if (auto* sel = fw::ui::seekWidget(mark, "selPic")) sel->setVisible(i == k);
}

void enlistLayer::refreshBulletinList() {
    legionMgr* m = manager();
    if (!m || !bulletinList_) return;
    bulletinList_->removeAllItems();
    // The bulletins have a counter of their own, so turning a page of legions does not cut off
    // bulletin rows still waiting.
    const int gen = ++bulletinGen_;
    eng::Ptr<enlistLayer> self(this);
    int i = 0;
    for (const auto& msg : m->getOutterMsg()) {
        ++i;
        runAction(eng::sequence(eng::delayTime(i * kRowStep), eng::callFunc([self, msg, gen] {
                                    if (self->bulletinGen_ != gen || !self->bulletinList_) return;
                                    // A message that yields no row is left out; the others keep
                                    // their own delays.
                                    if (auto row = legionChat::makeRow(msg, true, nullptr)) self->bulletinList_->pushBackCustomItem(row.get());
                                })));
    }
}
