/*
 * The constructor does all the drawing: the band id from the legion manager picks a table row, the
 * row gives the rewards, and a hidden template panel is cloned once per reward into the scroll
 * view. The rank line is drawn only when that row exists. Both controls end in claim(), which
 * sends at most one request and removes the layer without waiting for an answer.
 */
#include "app/layer/legion/WarRewardView.h"

#include <algorithm>
#include <cmath>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/RichTextEx.h"
#include "app/data/db/Tables.h"
#include "app/data/legionMgr.h"
#include "app/layer/legion/WarUi.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/ScrollView.h"
#include "message.h"
#include "platform/Json.h"

std::vector<db::RewardItem> WarRewardView::rewardsOf(int64_t bandId, bool president) {
    const auto* row = db::clanWarTopAwardDef().row(bandId);
    if (!row) return {};
    auto out = db::rewardList(*row, db::kRewardTriples);
    // The leader's reward goes last, after the band's own, and a type of 0 adds nothing.
    if (president && row->intOr("leaderRewardType") != 0)
        out.push_back({row->intOr("leaderRewardType"), row->intOr("leaderRewardId"), row->intOr("leaderRewardNum")});
    return out;
}

// Fills the result from both ends towards the middle and returns left edges, not centres. With n =
// 3, w = 100 and a view of 400, c is 150 and the result is 50, 150, 250; with n = 2 the half-item
// shift o gives 100 and 200.
std::vector<float> WarRewardView::itemXs(size_t n, float w, float viewWidth) {
    std::vector<float> xs(n, 0);
    if (n == 0) return xs;
    const float inner = std::max(static_cast<float>(n) * w, viewWidth);
    const float c = inner / 2 - w / 2;
    const size_t h = (n + 1) / 2;
    const float o = n % 2 == 0 ? w / 2 : 0;
    for (size_t i = 1; i <= h; ++i) {
        const float d = static_cast<float>(h - i) * 100 + o;
        // For odd n the last pass has d = 0 and both lines write the same middle item.
        xs[i - 1] = c - d;
        xs[n - i] = c + d;
    }
    return xs;
}

WarRewardView::WarRewardView() {
    setName("WarRewardView");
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
    legionMgr* m = warui::manager();
    bandId_ = m ? m->getLastRankRewardId().value_or(0) : 0;
    const bool president = m && m->getSelfDuties() == legionMgr::POSITION::PRESIDENT;
    auto* scroll = fw::ui::seekWidget<fw::ui::ScrollView>(root_, "scrollView");
    auto* templ = fw::ui::seekWidget(root_, "itemPanel");
    if (templ) templ->setVisible(false);
    if (db::clanWarTopAwardDef().row(bandId_)) {
        const auto rewards = rewardsOf(bandId_, president);
        items_ = rewards.size();
        if (scroll && templ) {
            const float w = templ->getContentSize().width;
            const float viewW = scroll->getContentSize().width;
            // The inner width must use the same formula as itemXs, or the items would sit off
            // centre.
            scroll->setInnerContainerSize({std::max(static_cast<float>(rewards.size()) * w, viewW), scroll->getContentSize().height});
            const auto xs = itemXs(rewards.size(), w, viewW);
            for (size_t i = 0; i < rewards.size(); ++i) {
                auto item = templ->clone();
                item->setName("item_" + std::to_string(i + 1));
                item->setVisible(true);
                Common::setGoodItem(item.get(), rewards[i]);
                // itemXs gives left edges, so the anchor's share of the width is added. A single
                // item keeps the template's own x.
                if (rewards.size() > 1) item->setPositionX(xs[i] + w * templ->getAnchorPoint().x);
                scroll->addChild(item);
            }
            scroll->jumpToPercentHorizontal(50);
        }
        if (auto* title = fw::ui::seekWidget(root_, "titleTxt")) {
            auto rich = RichTextEx::create(22);
            rich->setName("lastTopTxt");
            rich->setText(formatText(MESSAGE_TIPS("WAR_LAST_TOP_RANK"), {m ? plat::jsonInt(m->getWarRewardInfo(), "LastTop") : 0}));
            title->setVisible(false);
            if (auto* parent = title->getParent()) parent->addChild(rich, 3);
            warui::placeLine(rich.get(), title->getPosition());
        }
    }
    if (auto* panel = fw::ui::seekWidget(root_, "Panel")) {
        panel->setTouchEnabled(true);
        panel->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::CLOSEBTN);
            claim();
        });
    }
    if (auto* btn = fw::ui::seekWidget(root_, "confirmBtn"))
        btn->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            claim();
        });
}

void WarRewardView::claim() {
    if (done_) return;
    // Set before the request, so a second press cannot send it again.
    done_ = true;
    if (bandId_ > 0)
        if (legionMgr* m = warui::manager()) m->getWarRewardReq(bandId_);
    // Without a band there is nothing to claim: the pop-up still closes.
    eng::Ptr<WarRewardView> keep(this);
    // Leaving the parent may drop its reference to the layer; keep holds the layer until this
    // method returns.
    removeFromParent();
}
