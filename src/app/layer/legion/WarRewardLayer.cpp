/*
 * Shows the war's rewards in two tabs, personal score rewards and legion rank rewards, both built
 * from database tables and combined with the manager's progress data. Switching tabs, or a refresh
 * event, empties the visible list and builds its rows again, so button states come from the data
 * of that moment. A claim is checked once more when tapped and then sent as a request; the list
 * changes only when a refresh event follows. Closing hands control back through the callback, or
 * goes to the main layer when the player has no legion.
 */
#include "app/layer/legion/WarRewardLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Tables.h"
#include "app/data/legionMgr.h"
#include "app/effect/GrayFilter.h"
#include "app/layer/ItemDetailLayer.h"
#include "app/layer/legion/WarUi.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"

namespace {
using json = nlohmann::json;
// Indexed by tab number minus one, so the order has to follow PERSON, then LEGION.
const char* kPanels[] = {"personPnl", "legionPnl"};
}  // namespace

// Each row's state is worked out once before sorting. If rewards 1 to 4 are finished, undone,
// claimable and claimable, the result is 3, 4, 2, 1. Without a manager each one counts as undone
// and plain id order remains.
std::vector<int64_t> WarRewardLayer::personalOrder() {
    legionMgr* m = warui::manager();
    struct Entry {
        int state;
        int64_t id;
    };
    std::vector<Entry> entries;
    for (const auto& r : db::clanWarAwardDef().rows())
        entries.push_back({m ? m->scoreAwardState(r.key(), r.intOr("score")) : legionMgr::SCORE_AWARD_STATE::UNDONE, r.key()});
    // AWARD (3), then UNDONE (2), then FINISH (1); ties by ascending id.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.state != b.state) return a.state > b.state;
        return a.id < b.id;
    });
    std::vector<int64_t> out;
    for (const auto& e : entries) out.push_back(e.id);
    return out;
}

// Equal bounds are tested first, so 1500 to 1500 reads "1500", while 1001 to 5000 reads "1000+". A
// band starting at exactly 1000 still shows both ends, as 4 to 10 gives "4-10".
std::string WarRewardLayer::bandLabel(int64_t topMin, int64_t topMax) {
    if (topMin == topMax) return std::to_string(topMin);
    if (topMin > 1000) return "1000+";
    return std::to_string(topMin) + "-" + std::to_string(topMax);
}

WarRewardLayer::WarRewardLayer(int tab, std::function<void()> onClose) : onClose_(std::move(onClose)) {
    setName("WarRewardLayer");
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) root = fw::ui::Widget::create();
    root_ = root.get();
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(win.width / 2, win.height / 2);
    app().setWidgetScale(root_);
    root->setTouchEnabled(true);
    addChild(root);
    fw::ui::playTimeline(root_, "UIAniIn", [] {});
    warui::setText(root_, "creditDescTxt", MESSAGE_TIPS("INDIVIDUAL_CREDITS_TXT"));
    warui::setText(root_, "l_RankDescTxt", MESSAGE_TIPS("MY_LEGION_RANK_TXT"));
    warui::setText(root_, "l_CreditDescTxt", MESSAGE_TIPS("LEGION_CREDIT_TXT"));
    for (int t = PERSON; t <= LEGION; ++t)
        if (auto* box = warui::find<fw::ui::CheckBox>(root_, t == PERSON ? "CheckBox_person" : "CheckBox_legion")) {
            box->setTag(t);
            box->addEventListener([this, t](fw::ui::CheckBox* b, auto) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                // A tap on the current tab's box would otherwise leave it unticked, so it is
                // ticked again and nothing is rebuilt.
                if (t == tab_) b->setSelected(true);
                else showTab(t);
            });
        }
    if (auto* back = fw::ui::seekWidget(root_, "backBtn"))
        back->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::CLOSEBTN);
            close();
        });
    tab_ = tab == LEGION ? PERSON : LEGION;  // so that showTab draws the asked tab
    showTab(tab == LEGION ? LEGION : PERSON);
}

// Both panels contain a list with the same name, so the search starts inside the tab's own panel.
// A tab out of range or a missing panel gives null.
fw::ui::ListView* WarRewardLayer::list(int t) const {
    auto* panel = t >= PERSON && t <= LEGION ? fw::ui::seekWidget(root_, kPanels[t - 1]) : nullptr;
    return panel ? fw::ui::seekWidget<fw::ui::ListView>(panel, "rewardListView") : nullptr;
}

void WarRewardLayer::onEnter() {
    eng::Layer::onEnter();
    legionMgr* m = warui::manager();
    if (!m) return;
    subs_.add(m->addEventListener(legionMgr::WAR_LEGION_RANK, [this](const json&) {
        legionMgr* lm = warui::manager();
        const json& tops = lm ? lm->getWarTopInfo() : json();
        if (!tops.is_object()) return;
        rank_ = plat::jsonInt(tops, "ClanTop");
        score_ = plat::jsonInt(tops, "ClanScore");
    }));
    // Only a refresh with state 2 rebuilds the list; this is how a changed claim state reaches the
    // buttons.
    subs_.add(m->addEventListener(legionMgr::WAR_REWARD_REFRESH, [this](const json& e) {
        if (plat::jsonInt(e, "state") == 2) build();
    }));
    // Asked after the listeners are in place, so the answer finds them.
    m->warRankInfoReq();
}

void WarRewardLayer::onExit() {
    // The listeners capture this layer, so they must go when it leaves the scene.
    subs_.clear();
    eng::Layer::onExit();
}

void WarRewardLayer::showTab(int t) {
    if (t == tab_) return;
    if (auto* old = warui::find<fw::ui::CheckBox>(root_, tab_ == PERSON ? "CheckBox_person" : "CheckBox_legion")) old->setSelected(false);
    // The old box is unticked while tab_ still names it; tab_ then has to change before build(),
    // which reads it to choose the list and the texts.
    tab_ = t;
    if (auto* box = warui::find<fw::ui::CheckBox>(root_, t == PERSON ? "CheckBox_person" : "CheckBox_legion")) box->setSelected(true);
    for (int k = PERSON; k <= LEGION; ++k)
        if (auto* panel = fw::ui::seekWidget(root_, kPanels[k - 1])) panel->setVisible(k == t);
    build();
}

void WarRewardLayer::build() {
    legionMgr* m = warui::manager();
    auto* l = list(tab_);
    if (auto* w = fw::ui::seekWidget(root_, "perTitleImg")) w->setVisible(tab_ == PERSON);
    if (auto* w = fw::ui::seekWidget(root_, "legionTitleImg")) w->setVisible(tab_ == LEGION);
    // The personal score and the legion's rank and score share the line under the title.
    for (const char* n : {"creditDescTxt", "creditTxt"})
        if (auto* w = fw::ui::seekWidget(root_, n)) w->setVisible(tab_ == PERSON);
    for (const char* n : {"l_RankDescTxt", "l_RankTxt", "l_CreditDescTxt", "l_CreditTxt"})
        if (auto* w = fw::ui::seekWidget(root_, n)) w->setVisible(tab_ == LEGION);
    // Titles and score texts have already been switched here, so a layout without the list still
    // shows the right heading.
    if (!l) return;
    l->jumpToTop();
    l->removeAllItems();
    // The references keep the new rows alive until the list takes them; a row whose layout failed
    // to load is null and is left out.
    std::vector<eng::Ptr<fw::ui::Widget>> rows;
    if (tab_ == PERSON) {
        warui::setText(root_, "creditTxt", std::to_string(m ? plat::jsonInt(m->getWarRewardInfo(), "Score") : 0));
        for (int64_t id : personalOrder())
            if (const auto* r = db::clanWarAwardDef().row(id)) rows.push_back(row(*r, false));
    } else {
        warui::setText(root_, "l_RankTxt", std::to_string(rank_));
        warui::setText(root_, "l_CreditTxt", std::to_string(score_));
        for (const auto& r : db::clanWarTopAwardDef().rows()) rows.push_back(row(r, true));
    }
    for (auto& r : rows)
        if (r) l->pushBackCustomItem(r.get());
}

// Builds one row with five item panels: the first four for the table's rewards, the fifth for the
// leader's reward on legion rows. With two rewards, panels 1 and 2 are filled and 3 and 4 hidden.
// Rewards past the fourth are not shown.
eng::Ptr<fw::ui::Widget> WarRewardLayer::row(const db::Row& r, bool legion) {
    auto item = app().loadCCSJsonFile(kRow);
    if (!item) return nullptr;
    const auto rewards = db::rewardList(r, db::kRewardTriples);
    std::vector<db::RewardItem> slots(5);
    for (size_t i = 0; i < 4; ++i) slots[i] = i < rewards.size() ? rewards[i] : db::RewardItem{};
    if (legion) slots[4] = {r.intOr("leaderRewardType"), r.intOr("leaderRewardId"), r.intOr("leaderRewardNum")};
    for (size_t i = 0; i < 5; ++i) {
        auto* panel = fw::ui::seekWidget(item.get(), "itemPnl_" + std::to_string(i + 1));
        if (!panel) continue;
        const auto reward = slots[i];
        if (reward.rewardType == 0) {
            panel->setVisible(false);
            continue;
        }
        auto icon = Common::createIconByType(static_cast<int>(reward.rewardType), reward.rewardId, "SMALL", reward.rewardNum);
        if (icon) {
            icon->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
            panel->addChild(icon);
        }
        panel->setTouchEnabled(true);
        // The reward is captured by value because the slots are local to this call and the tap
        // comes later.
        panel->addClickEventListener([reward](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            if (auto* running = eng::director().getRunningScene())
                running->addChild(itemDetailLayer::create(static_cast<int>(reward.rewardType), reward.rewardId, reward.rewardNum), kTipZ);
        });
    }
    auto* btn = fw::ui::seekWidget(item.get(), "getBtn");
    if (legion) {
        warui::setText(item.get(), "rankLabel", bandLabel(r.intOr("topMin"), r.intOr("topMax")));
        if (auto* label = fw::ui::seekWidget(item.get(), "rankLabel")) label->setScale(0.5f);
        if (auto* bg = fw::ui::seekWidget<fw::ui::ImageView>(item.get(), "bgImg")) bg->loadTexture(kLegionRowBg);
        // Legion rewards have no claim in this list, so the button is hidden and the row ends
        // before the personal part.
        if (btn) btn->setVisible(false);
        return item;
    }
    const int64_t id = r.key(), score = r.intOr("score");
    warui::setText(item.get(), "rankLabel", std::to_string(score));
    if (btn) {
        legionMgr* m = warui::manager();
        const int state = m ? m->scoreAwardState(id, score) : legionMgr::SCORE_AWARD_STATE::UNDONE;
        const json& done = m ? plat::jsonArray(m->getWarRewardInfo(), "ScoreAwarded") : json::array();
        // The integer test comes first because reading another JSON type, such as a string, as an
        // integer would throw.
        const bool claimed = std::any_of(done.begin(), done.end(), [id](const json& v) { return v.is_number_integer() && v.get<int64_t>() == id; });
        // A reward already in ScoreAwarded is settled before its state is looked at. One not yet
        // reached is greyed and untouchable, and the rest get a click handler that leads to
        // claim().
        if (claimed) {
            btn->setTouchEnabled(false);
            btn->setBright(false);
        } else if (state == legionMgr::SCORE_AWARD_STATE::UNDONE) {
            btn->setTouchEnabled(false);
            grayFilter::setWidgetGray(btn);
        } else {
            btn->addClickEventListener([this, id, score](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                claim(id, score);
            });
        }
    }
    return item;
}

// Score and state are read again here because the row may have been drawn from older data. With a
// needed score of 300, 299 gives a toast and 300 goes on to the next check.
void WarRewardLayer::claim(int64_t id, int64_t score) {
    legionMgr* m = warui::manager();
    if (!m) return;
    const json& info = m->getWarRewardInfo();
    if (plat::jsonInt(info, "Score") < score) {
        warui::toast(formatText(MESSAGE_TIPS("WAR_CREDIT_NOT_ENOUGH"), {score}));
        return;
    }
    if (m->scoreAwardState(id, score) == legionMgr::SCORE_AWARD_STATE::FINISH) {
        warui::toast(formatText(MESSAGE_TIPS("WAR_REWARD_HAS_GOT"), {id}));
        return;
    }
    m->getPersonRewardReq(id);
}

void WarRewardLayer::close() {
    legionMgr* m = warui::manager();
    // Without a legion there is no war screen to return to, so the close callback is skipped and
    // the main layer opens.
    if (!m || m->getLegionId() == 0) {
        app().enterMainLayer();
        return;
    }
    // The layer is removed before the callback runs, so the caller shows its panels again with
    // this screen already gone. The extra reference keeps the object valid until the method ends.
    auto cb = onClose_;
    eng::Ptr<WarRewardLayer> keep(this);
    removeFromParent();
    if (cb) cb();
}
