/*
 * Draws a ranking board from the player's altar data and sends the refresh and claim requests for
 * it. The constructor builds the layout, the row template and the buttons, but the list is filled
 * only when the data model reports an answer, which onEnter subscribes to and onExit drops. Each
 * answer redraws list and buttons together, and an answer to a claim also shows the reward. The
 * model is looked up afresh on each use and may be null, so every path that needs it checks first.
 */
#include "app/layer/DimensionRankLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/DimensionAltarData.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Row.h"
#include "app/data/db/Table.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/mall/MallUi.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Clock.h"
#include "platform/Json.h"

namespace {

using growthui::lockFor;

using mallui::setText;

// A null widget or one that is not an image fails the cast and is skipped, so lookups can be
// passed in unchecked.
void loadImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(w)) img->loadTexture(path);
}

}  // namespace

DimensionRankLayer::DimensionRankLayer() {
    setName("DimensionRankLayer");
    uiWidget = addScaledLayout(kLayout);
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, 200);
    list_ = dynamic_cast<fw::ui::ListView*>(widget("rankList"));
    // Loaded once and cloned for each row; if it is missing, drawList draws nothing.
    cellModel_ = app().loadCCSJsonFile(kCellLayout);
    onRelease(widget("refreshBtn"), SOUNDS_FX::NORMALBTN, [this] { pressRefresh(); });
    onRelease(widget("getBtn"), SOUNDS_FX::NORMALBTN, [this] { pressGet(); });
    onRelease(widget("backBtn"), SOUNDS_FX::NORMALBTN, [] { app().enterDimensionAltarLayer(); });
    // Sets the buttons from the data already held, so they are right before the first answer
    // arrives.
    drawButtons();
    fw::ui::playTimeline(uiWidget, "UIAniIn");
}

int DimensionRankLayer::frameState() const { return layerManager::STATE::CLEAR; }

DimensionAltarData* DimensionRankLayer::model() const {
    const auto& p = currentMainPlayer();
    return p ? p->getDimensionAltarData() : nullptr;
}

fw::ui::Widget* DimensionRankLayer::widget(const std::string& name) const { return app().findWidget(uiWidget, name, kLayout); }

void DimensionRankLayer::onEnter() {
    ContentLayer::onEnter();
    if (auto* m = model()) update_ = m->watch([this](int64_t type) { onAnswer(type); });
}

void DimensionRankLayer::onExit() {
    // The listener captures this, so it must not outlive the layer's time on screen.
    update_ = {};
    ContentLayer::onExit();
}

void DimensionRankLayer::onLeaveAction(std::function<void()> action) { leaveByTimeline(uiWidget, once(std::move(action))); }

void DimensionRankLayer::pressRefresh() {
    const auto now = plat::clock().unixTime();
    // Zero means no refresh yet. The bound is inclusive: after a refresh at 100, a press at 110 is
    // refused and one at 111 goes through.
    if (lastRefresh_ != 0 && now - lastRefresh_ <= kRefreshSeconds) {
        msgBox->showText(MESSAGE_TIPS("DIMENSION_REFRESH_TIP"));
        return;
    }
    lastRefresh_ = now;
    if (auto* m = model()) m->onAltarReq(DimensionAltarData::QUERY);
}

void DimensionRankLayer::pressGet() {
    auto* m = model();
    // A claim is sent only when the player has a rank record; the button is locked for a second in
    // either case.
    if (m && m->getSelfRankData()) m->onAltarReq(DimensionAltarData::REWARD);
    else msgBox->showText(MESSAGE_TIPS("DIMENSION_NO_GET_REWARD"));
    lockFor(widget("getBtn"), 1.0);
}

void DimensionRankLayer::drawButtons() {
    auto* m = model();
    const bool rewardTime = m && m->isRewardTime();
    const auto* self = m ? m->getSelfRankData() : nullptr;
    if (auto* refresh = widget("refreshBtn")) refresh->setVisible(!rewardTime);
    // Refresh and claim are never visible together. Without a model the refresh button shows; a
    // Reward of 1 hides the claim.
    if (auto* get = widget("getBtn")) get->setVisible(rewardTime && !(self && self->Reward == 1));
}

void DimensionRankLayer::drawList() {
    auto* m = model();
    // Returning before the clear leaves the rows already on screen in place.
    if (!list_ || !m || !cellModel_) return;
    list_->removeAllItems();
    const auto& ranks = m->getRankInfo();
    const auto& config = m->getRankConfig();
    const size_t rows = std::min<size_t>(kRows, ranks.size());
    for (size_t i = 0; i < rows; ++i) {
        const auto& e = ranks[i];
        // The rank is the entry's position in the list, counted from 1, and also the key into the
        // rank table.
        const int rank = static_cast<int>(i) + 1;
        auto row = cellModel_->clone();
        auto* bg = fw::ui::seekWidget(row.get(), "bg");
        // The first three ranks have their own background picture, so their number is blanked.
        if (rank <= 3) {
            loadImage(bg, "Json/DimensionAltar/RankRes/bg_" + std::to_string(rank) + ".png");
            setText(fw::ui::seekWidget(row.get(), "RankFNT"), "");
        } else {
            setText(fw::ui::seekWidget(row.get(), "RankFNT"), std::to_string(rank));
        }
        const auto* card = db::cardDef().row(e.Cardid);
        // An id missing from the card table is used as the icon id itself, with quality 1 for the
        // border.
        loadImage(fw::ui::seekWidget(row.get(), "Icon"), Common::getSmallIconPathById(card ? card->intOr("icon") : e.Cardid));
        loadImage(fw::ui::seekWidget(row.get(), "IconFrame"), Common::getSmallIconBorderByQuality(card ? card->intOr("quality") : 1));
        setText(fw::ui::seekWidget(row.get(), "LvFNT"), std::to_string(e.Level));
        setText(fw::ui::seekWidget(row.get(), "costTxt"), MESSAGE_TIPS("DIMENSION_COST"));
        const auto* top = config.row(rank);
        setText(fw::ui::seekWidget(row.get(), "costNumTxt"),
                std::to_string(e.Score) + "/" + std::to_string(top ? top->intOr("minCostNum") : 0));
        // A rank with no table row keeps an empty medal and shows a minimum of 0.
        if (auto* medal = fw::ui::seekWidget(row.get(), "medalPic"); medal && top) {
            const int64_t type = top->intOr("rewardType"), id = top->intOr("RewardID"), num = top->intOr("RewardNum");
            eng::Ptr<eng::Node> icon;
            if (type == CONFIG_ITEM_TYPE::TILI) icon = eng::Sprite::create("Json/MainFrame/button_spirit_normal.png");
            else icon = Common::createIconByType(static_cast<int>(type), id, "NORMAL");
            if (icon) {
                const auto s = medal->getContentSize();
                icon->setScale(icon->getScaleX() * 0.8f);
                icon->setPosition(s.width / 2, s.height / 2);
                medal->addChild(icon);
            }
            if (type == CONFIG_ITEM_TYPE::MONEY) {
                auto count = Common::createLabel("x" + Common::formatNum(num), medal->getContentSize().width / 2, 8, 19);
                medal->addChild(count, 2);
            }
        }
        setText(fw::ui::seekWidget(row.get(), "roleName"), e.Name);
        if (bg) {
            // Rows start flat and spring open one after another: the first waits 0.5 s, the tenth
            // 9 * 0.15 + 0.5 = 1.85 s.
            bg->setScaleY(0);
            bg->runAction(eng::sequence(eng::delayTime(static_cast<double>(i) * kRevealGap + kRevealStart), eng::scaleYTo(0.09, 1.3f),
                                        eng::scaleYTo(0.06, 0.8f), eng::scaleYTo(0.06, 1.2f), eng::scaleYTo(0.06, 1.0f)));
        }
        list_->pushBackCustomItem(row.get());
    }
    list_->jumpToTop();
}

void DimensionRankLayer::onAnswer(int64_t msgType) {
    drawList();
    drawButtons();
    if (msgType != DimensionAltarData::REWARD) return;
    auto* m = model();
    const auto* self = m ? m->getSelfRankData() : nullptr;
    // A non-null self also proves that m is non-null, which the lookup below relies on.
    if (!self || self->rank <= 0) return;
    // A rank past the reward table's rows has no reward to show.
    if (const auto* top = m->getRankConfig().row(self->rank))
        Common::showReward(db::RewardItem{top->intOr("rewardType"), top->intOr("RewardID"), top->intOr("RewardNum")}, kClaimTipDelay);
}
