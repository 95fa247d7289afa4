/*
 * Runs the experience tab: a card is chosen in a picker, a mode by two check boxes, and a press
 * sends one training request. The choices live in curCardWid and trainType, and the gold cost is
 * worked out afresh from them whenever it is shown or checked. The tab takes no gold or scrolls
 * off itself; when the answer event comes, it shows the gain and reads card and player again. It
 * listens for answers from onEnter until onExit.
 */
#include "app/layer/stren/TrainLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layer/stren/StrenPickers.h"
#include "app/layer/stren/StrenRules.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {

using growthui::cardBag;
using growthui::setText;
using growthui::toast;

}  // namespace

trainLayer::trainLayer() {
    setName("trainLayer");
    auto root = app().loadCCSJsonFile(kLayout);
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root);
    if (auto* b = find("ChgRoleBtn"))
        b->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            showCardSelLayer();
        });
    for (const char* n : {"Normal", "Expert"})
        if (auto* box = dynamic_cast<fw::ui::CheckBox*>(find(n)))
            box->addEventListener([this](fw::ui::CheckBox* sender, fw::ui::CheckBox::EventType) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                // Both boxes share this listener and pass their tag as the mode, so the tags in
                // the layout have to equal stren::NORMAL and stren::EXPERT.
                selTrainType(sender->getTag());
            });
    if (auto* box = dynamic_cast<fw::ui::CheckBox*>(find("Normal"))) box->setSelected(true);
    trainBtn = find("trainBtn");
    if (trainBtn)
        trainBtn->addClickEventListener([this](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            trainCard();
            growthui::lockFor(w, 0.1);
        });
    if (auto* gain = find("expAdd")) gain->setVisible(false);
}

fw::ui::Widget* trainLayer::find(const char* name) const { return app().findWidget(uiWidget, name, kLayout); }

void trainLayer::onEnter() {
    StrenTab::onEnter();
    if (auto* bag = cardBag())
        answer_ = bag->addEventListener(EVENT_CODE::UPDATETRAIN, [this](const nlohmann::json& e) {
            onTrainCardRes(e.contains("data") ? e["data"] : nlohmann::json::object());
        });
    // The guide gets a callback that opens the picker directly, as a tap on the button would, less
    // the sound.
    if (auto* g = currentGuideManager(); g && g->episode == 17)
        if (auto* b = find("ChgRoleBtn"))
            g->guideByStep(36, {{b, [self = eng::Ptr<trainLayer>(this)] { self->showCardSelLayer(); }}});
}

void trainLayer::onExit() {
    answer_ = {};
    StrenTab::onExit();
}

void trainLayer::showCardSelLayer() {
    auto picker = assistCardSelLayer::create(
        [self = eng::Ptr<trainLayer>(this)](const cardSelChoice& c) { self->onCardSelCallBack(c.pkgWid); });
    growthui::openPicker(picker.get(), 10);
}

void trainLayer::onCardSelCallBack(int64_t pkgWid) {
    auto* bag = cardBag();
    auto card = bag ? bag->getCardByWid(pkgWid) : nullptr;
    if (!card) return;
    curCardWid = pkgWid;
    if (auto* name = dynamic_cast<fw::ui::ImageView*>(find("Name"))) {
        name->loadTexture("photo/newAssets/cardname/" + std::to_string(card->getGroupId()) + ".png");
        name->setVisible(true);
    }
    const std::string portrait = Common::getHugeIconPathById(card->getIconId(), card->isPoYi());
    for (const char* n : {"Image", "Shadow"})
        if (auto* img = dynamic_cast<fw::ui::ImageView*>(find(n))) {
            img->loadTexture(portrait);
            img->setVisible(true);
            const auto home = img->getPosition();
            img->stopAllActions();
            img->setPosition(home.x - 640, home.y);
            img->runAction(eng::easeOut(eng::moveTo(0.5, home), 2));
        }
    setCurStatus();
}

void trainLayer::setCurStatus() {
    auto* bag = cardBag();
    auto card = bag && curCardWid ? bag->getCardByWid(curCardWid) : nullptr;
    if (card) {
        const int64_t need = card->getMaxExp();
        // Rounded down to a whole percent: 150 of 400 is 37.5 and becomes 37. A requirement of 0
        // counts as full instead of being divided by, and the clamp holds 500 of 400, which is
        // 125, at 100. The text below still shows the real numbers.
        const int64_t pct = need > 0 ? static_cast<int64_t>(std::floor(static_cast<double>(card->getExp()) / static_cast<double>(need) * 100)) : 100;
        if (auto* bar = dynamic_cast<fw::ui::LoadingBar*>(find("ExpProgress"))) bar->setPercent(static_cast<float>(std::clamp<int64_t>(pct, 0, 100)));
        setText(find("lvlNum"), std::to_string(card->getLv()));
        setText(find("expNum"), std::to_string(card->getExp()) + "/" + std::to_string(need));
    }
    if (const auto& p = currentMainPlayer()) {
        setText(find("reelNum_1"), std::to_string(p->getXlReelInfo()));
        setText(find("reelNum_2"), std::to_string(p->getXlReelGaoInfo()));
    }
    // The cost depends on the card's level, so it is drawn again here, after a choice and after a
    // training.
    setConsumeNum();
}

// A tap on the box already active would untick it, so it is ticked again and nothing else changes.
// Any other value switches to the opposite mode, which relies on there being just two.
void trainLayer::selTrainType(int type) {
    auto* normal = dynamic_cast<fw::ui::CheckBox*>(find("Normal"));
    auto* expert = dynamic_cast<fw::ui::CheckBox*>(find("Expert"));
    if (type == trainType) {
        if (auto* box = type == stren::NORMAL ? normal : expert) box->setSelected(true);
        return;
    }
    trainType = trainType == stren::NORMAL ? stren::EXPERT : stren::NORMAL;
    if (normal) normal->setSelected(trainType == stren::NORMAL);
    if (expert) expert->setSelected(trainType == stren::EXPERT);
    setConsumeNum();
}

// The label and the gold check both use this, so the price shown and the price tested follow one
// formula. No card counts as level 0, no player as VIP 0.
int64_t trainLayer::getMoneyNum() const {
    auto* bag = cardBag();
    auto card = bag && curCardWid ? bag->getCardByWid(curCardWid) : nullptr;
    const auto& p = currentMainPlayer();
    return stren::trainCost(trainType, card ? card->getLv() : 0, p ? p->getVip() : 0);
}

void trainLayer::setConsumeNum() {
    setText(find("goldNum"), std::to_string(getMoneyNum()));
    setText(find("reelNum"), "1");
    if (auto* reel = dynamic_cast<fw::ui::ImageView*>(find("reel")))
        reel->loadTexture(trainType == stren::NORMAL ? kNormalReel : kExpertReel);
}

void trainLayer::trainCard() {
    auto* bag = cardBag();
    auto card = bag && curCardWid ? bag->getCardByWid(curCardWid) : nullptr;
    const auto& p = currentMainPlayer();
    if (!card || !p) {
        toast(MESSAGE_TIPS("EVOLVE_ERR_NOCARD"));
        return;
    }
    // Exact amounts pass: 500 gold pays a cost of 500, and a single scroll is enough. A failed
    // check shows its own tip and returns, so nothing is sent until all have passed.
    if (p->getGoldNum() < getMoneyNum()) {
        toast(MESSAGE_TIPS("COIN_NOT_ENOUGH"));
        return;
    }
    if (trainType == stren::NORMAL && p->getXlReelInfo() < 1) {
        toast(MESSAGE_TIPS("REEL_NOT_ENOUGH"));
        return;
    }
    if (trainType == stren::EXPERT && p->getXlReelGaoInfo() < 1) {
        toast(MESSAGE_TIPS("REELGAO_NOT_ENOUGH"));
        return;
    }
    auto req = playerdeps::request(MSG_TYPE::CARD_XL_REQ);
    req["CardID"] = card->getId();
    req["CardWID"] = card->getWid();
    req["Gaoji"] = trainType == stren::EXPERT ? 1 : 0;
    playerdeps::send(MSG_TYPE::CARD_XL_REQ, req);
    app().playSound(SOUNDS_FX::TRAINSTART);
}

void trainLayer::onTrainCardRes(const nlohmann::json& answer) {
    const int64_t succ = stren::answerCode(answer);
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    // An answer without a whole-number Exp still counts as a success and shows "EXP +0". The card
    // is not changed here; setCurStatus reads what the bag holds by then.
    int64_t exp = 0;
    if (answer.contains("Exp") && answer["Exp"].is_number_integer()) exp = answer["Exp"].get<int64_t>();
    showAddExp(exp);
    setCurStatus();
}

void trainLayer::showAddExp(int64_t n) {
    auto* gain = find("expAdd");
    if (!gain) return;
    // The last run left the label raised and faded, or is still going, so it is stopped and put
    // back first. Only y is reset, as the rise is vertical: from 360 it climbs 120 to 480 in 0.3 s
    // while it fades out.
    gain->stopAllActions();
    gain->setPosition(gain->getPosition().x, kGainStartY);
    gain->setOpacity(255);
    gain->setVisible(true);
    setText(gain, "EXP +" + std::to_string(n));
    gain->runAction(eng::spawn(eng::moveBy(0.3, {0, kGainRise}), eng::fadeOut(0.3)));
}
