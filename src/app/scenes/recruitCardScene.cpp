/*
 * Runs the card recruiting screen, from tab choice and price labels to the draw request and its
 * answer. A button first checks room and funds locally, then send names the kind of draw in
 * MsgType. The answer comes back as a RECRUIT event, which reveals the cards and refreshes the
 * countdown, price or button that the draw changed. The listener and the one-second tick live only
 * between onEnter and onExit. Widgets are looked up by name in the loaded layout, and those
 * missing are skipped.
 */
#include "app/scenes/recruitCardScene.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/RecruitCardData.h"
#include "app/data/cardManager.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/BroadcastLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/awardRevealChain.h"
#include "app/layerManager.h"
#include "app/net/msgManager.h"
#include "app/views/MainMenuLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Audio.h"
#include "platform/Json.h"
#include "platform/Saturate.h"

namespace {
// The marquee lies under the reveals: a reveal's opaque backdrop covers the screen, its strip too.
constexpr int kBoxZ = 200, kToolBarZ = 2, kMarqueeZ = 97, kGuideEpisode = 4;
// These lie between the marquee at 97 and the boxes at 200, so a toast can still appear over a
// reveal.
constexpr awardRevealChain::ZOrders kRevealZ{98, 99, 100};
constexpr float kVipImageScale = 0.7f;

// A row without a value reads as 0, and goldPrice turns a base of 0 into a price of 0.
int64_t dict(int64_t row) { return db::dictVal(row).value_or(0); }

// The cast gives null both for a missing widget and for one that is not a text, so either is
// ignored.
void setText(fw::ui::Widget* w, const std::string& t) {
    if (auto* x = dynamic_cast<fw::ui::Text*>(w)) x->setString(t);
}
}  // namespace

// The price doubles with each draw made: a base of 100 after 3 draws gives 100 * 8 = 800. Results
// that would overflow stick at the maximum, so a huge price cannot wrap to a negative one and pass
// the gold check.
int64_t recruitCardScene::goldPrice(int64_t base, int64_t draws) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    if (base <= 0) return 0;
    if (draws <= 0) return base;
    if (draws >= 62) return kMax;
    const int64_t factor = int64_t{1} << draws;
    // Dividing first tests for overflow without causing it. At 61 draws kMax / factor is 3, so a
    // base of 3 is still multiplied while a base of 5 gives kMax.
    return base > kMax / factor ? kMax : base * factor;
}

namespace {
// The free draw's wait: never negative, and no overflow whatever time the server names.
int64_t secondsUntil(int64_t time) { return std::max<int64_t>(0, plat::satSub(time, playerdeps::svrNow())); }
}  // namespace

// Hours are not wrapped into days: 3725 gives "01:02:05" and 360000 gives "100:00:00".
std::string recruitCardScene::countdownText(int64_t s) {
    if (s < 0) s = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60),
                  static_cast<long long>(s % 60));
    return buf;
}

recruitCardScene::recruitCardScene() {
    setName("recruitCardScene");
    const auto win = eng::director().getWinSize();
    auto bg = fw::ui::ImageView::create();
    bg->loadTexture("Json/MainFrame/zmainBg.png");
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, -1);
    // root_ must be set before the first widget call below. If the layout fails to load, every
    // lookup gives null and the scene still gets its boxes and toolbar.
    if (auto root = app().loadCCSJsonFile(kLayout)) {
        app().setWidgetScale(root.get());
        addChild(root);
        root_ = root.get();
    }
    auto msg = MessageBoxLayer::create();
    addChild(msg, kBoxZ);
    msgBox_ = msg.get();
    auto box = ConfirmBoxLayer::create();
    box->setVisible(false);
    addChild(box, kBoxZ);
    confirmBox_ = box.get();

    if (auto* skip = widget("skipBtn")) skip->setVisible(false);
    setText(widget("Label_DiamondCount1"), std::to_string(dict(kDiamondRow)));
    setText(widget("Label_DiamondCount2"), std::to_string(dict(kTenDiamondRow)));
    updateCostGoldNum();
    auto player = currentMainPlayer();
    const int64_t vip = player ? player->getVip() : 0;
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(widget("Image_Vip"))) {
        img->loadTexture("Json/MallLayer/vip" + std::to_string(vip) + ".png");
        img->setScale(kVipImageScale);
    }

    // VIP stands for the diamond tab here, while in send the same value asks for the VIP free
    // draw.
    for (auto [name, kind] : {std::pair{"diamondBuy", VIP}, {"goldBuy", GOLD}, {"freeGet", FREE}}) {
        auto* box = dynamic_cast<fw::ui::CheckBox*>(widget(name));
        if (!box) continue;
        box->setTag(kind);
        box->addEventListener([this, k = kind](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            // Sets all three boxes again, so tapping the tab already chosen cannot leave it
            // unselected.
            recruitTypeSelected(k);
        });
    }
    recruitTypeSelected(VIP);

    auto press = [this](const char* name, std::function<void(fw::ui::Widget*)> fn) {
        if (auto* w = widget(name))
            w->addClickEventListener([fn = std::move(fn)](fw::ui::Widget* sender) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                fn(sender);
            });
    };
    press("FreeGetBtn", [this](fw::ui::Widget*) { getFreeRecruit(); });
    press("GoldOneBtn", [this](fw::ui::Widget* b) {
        getGoldRecruit();
        // The pause follows every tap, whether or not a request went out. The action runs on the
        // button itself, so the captured pointer is valid when it fires.
        b->setTouchEnabled(false);
        b->runAction(eng::sequence(eng::delayTime(kGoldPause), eng::callFunc([b] { b->setTouchEnabled(true); })));
    });
    press("DiaOneBtn", [this](fw::ui::Widget*) { getDiamondOneRecruit(); });
    press("DiaTenBtn", [this](fw::ui::Widget*) { getDiamondTenRecruit(); });
    press("VipFreeBtn", [this](fw::ui::Widget*) { getVipFreeRecruit(); });
    press("VipBtn", [](fw::ui::Widget*) { app().enterMallLayer(); });
    // Exactly one of the two buttons shows: the free draw from kVipButtonLevel up, the way to the
    // mall below it.
    const bool vipButton = vip >= kVipButtonLevel;
    if (auto* w = widget("VipFreeBtn")) w->setVisible(vipButton);
    if (auto* w = widget("VipBtn")) w->setVisible(!vipButton);
    updateFreeGetBtnState();
    updateVipFreeGetBtnState();

    auto bar = MainMenuLayer::create();
    addChild(bar, kToolBarZ);
    toolBar_ = bar.get();
}

recruitCardScene::~recruitCardScene() = default;

fw::ui::Widget* recruitCardScene::widget(const std::string& name) const {
    return root_ ? app().findWidget(root_, name, kLayout) : nullptr;
}

void recruitCardScene::onEnter() {
    eng::Scene::onEnter();
    auto player = currentMainPlayer();
    RecruitCardData* relay = player ? player->getRecruitData() : nullptr;
    if (player && player->getCardManager()) player->getCardManager()->onBookInfoReq();
    if (relay) relay->getCardNoticeReq();
    app().getLayerManager().setState(layerManager::STATE::CLEAR);
    eng::armatureDataManager().addArmatureFileInfo(kRevealAnimation);
    if (relay) listener_ = relay->addEventListener(EVENT_CODE::RECRUIT, [this](const nlohmann::json& e) { onRecruitRes(e); });
    // Taken anew on each entry, since the tick does not run while the scene is away.
    if (player) surplusTime_ = secondsUntil(player->getNextRewardTime());
    tick_ = schedule([this](double) { update(); }, 1.0);
}

void recruitCardScene::onEnterTransitionDidFinish() {
    eng::Scene::onEnterTransitionDidFinish();
    // The guide covers choosing the free tab and then drawing, with the same calls as the real
    // widgets make.
    if (guideEpisode() != kGuideEpisode) return;
    if (auto* g = currentGuideManager())
        g->guideByStep(52, {{widget("freeGet"), [this] { recruitTypeSelected(FREE); }}, {widget("FreeGetBtn"), [this] { getFreeRecruit(); }}},
                       this);
}

void recruitCardScene::onExit() {
    // Dropping the subscription keeps a late answer from starting a reveal on a scene that has
    // been left.
    listener_ = {};
    if (tick_) unschedule(tick_);
    tick_ = 0;
    eng::armatureDataManager().removeArmatureFileInfo(kRevealAnimation);
    eng::Scene::onExit();
}

// Shows the panel of the given kind and hides the other two; a kind without a tab, such as
// DIAMOND_TEN, would hide all three.
void recruitCardScene::recruitTypeSelected(int kind) {
    for (auto [box, panel, k] : {std::tuple{"diamondBuy", "Panel_Diamond", VIP}, {"goldBuy", "Panel_Gold", GOLD}, {"freeGet", "Panel_Free", FREE}}) {
        if (auto* b = dynamic_cast<fw::ui::CheckBox*>(widget(box))) b->setSelected(k == kind);
        if (auto* p = widget(panel)) p->setVisible(k == kind);
    }
}

// Shows the price of the next draw, from the same formula getGoldRecruit checks against; without a
// player it is the base price.
void recruitCardScene::updateCostGoldNum() {
    auto player = currentMainPlayer();
    setText(widget("GoldNum"), std::to_string(goldPrice(dict(kGoldRow), player ? player->getGoldRecruitCount() : 0)));
}

// Changes the picture only, so the button still takes taps. With waiting false the current picture
// stays.
void recruitCardScene::greyIfWaiting(const char* button, bool waiting) {
    if (!waiting) return;
    if (auto* b = dynamic_cast<fw::ui::Button*>(widget(button))) b->loadTextures(kUnableImage, kUnableImage);
}

void recruitCardScene::updateFreeGetBtnState() {
    auto player = currentMainPlayer();
    greyIfWaiting("FreeGetBtn", player && player->getNextRewardTime() > playerdeps::svrNow());
}

void recruitCardScene::updateVipFreeGetBtnState() {
    auto player = currentMainPlayer();
    const bool waiting = player && player->getNexVipFreeAwardTime() > playerdeps::svrNow();
    // Greyed also without a player or below the required level, not just during the wait.
    greyIfWaiting("VipFreeBtn", waiting || !player || player->getVip() < kVipButtonLevel);
}

// Counts down locally instead of reading the server clock each second; onEnter and onRecruitRes
// set the value anew. From 3 the ticks show 2, 1 and 0 seconds, and the reset to 0 keeps it from
// sinking below zero.
void recruitCardScene::update() {
    --surplusTime_;
    if (surplusTime_ > 0) {
        setText(widget("CountDown"), countdownText(surplusTime_));
    } else {
        surplusTime_ = 0;
        setText(widget("CountDown"), "00:00:00");
    }
}

void recruitCardScene::showMessageBox(const std::string& text) { msgBox_->showText(text); }

void recruitCardScene::showConfirmBox(const std::string& text, std::function<void()> confirm) {
    if (confirmBox_->isShown()) return;
    confirmBox_->showConfirmMessageBox(text, std::move(confirm));
}

// A true result also guarantees that the player exists, which the draw methods rely on when they
// use it unchecked afterwards. Without a player or card manager it fails without a toast.
bool recruitCardScene::roomFor(int count) {
    auto player = currentMainPlayer();
    cardManager* bag = player ? player->getCardManager() : nullptr;
    if (!bag) return false;
    // Filling the bag exactly is allowed: with a limit of 100, 90 + 10 passes and 91 + 10 is
    // refused. The sum is made in 64 bits so that it cannot overflow.
    if (static_cast<int64_t>(bag->getMaxSlot()) + count > bag->getMaxGridNum()) {
        showMessageBox(MESSAGE_TIPS("CARD_NOT_CONTAIN_MORE"));
        return false;
    }
    return true;
}

void recruitCardScene::send(int kind) {
    auto req = playerdeps::request(MSG_TYPE::AWARD_REQ);
    req["MsgType"] = kind;
    playerdeps::send(MSG_TYPE::AWARD_REQ, req);
}

void recruitCardScene::getFreeRecruit() {
    // Room is checked first, so a full bag brings its toast even during the wait, while the wait
    // itself refuses silently.
    if (!roomFor(1) || surplusTime_ > 0) return;
    send(FREE);
}

void recruitCardScene::getGoldRecruit() {
    if (!roomFor(1)) return;
    auto player = currentMainPlayer();
    if (player->getGoldNum() < goldPrice(dict(kGoldRow), player->getGoldRecruitCount())) {
        showMessageBox(MESSAGE_TIPS("COIN_NOT_ENOUGH"));
        return;
    }
    send(GOLD);
}

void recruitCardScene::getVipFreeRecruit() {
    if (!roomFor(1)) return;
    // The level needed comes from the dictionary, separately from kVipButtonLevel, which decides
    // whether the button shows.
    if (currentMainPlayer()->getVip() < dict(kVipRow)) {
        showMessageBox(MESSAGE_TIPS("VIP_NOT_ENOUTH"));
        return;
    }
    send(VIP);
}

void recruitCardScene::diamondDraw(int kind, int64_t priceRow, int count) {
    if (!roomFor(count)) return;
    // Read once, so the funds check and the question name the same price.
    const int64_t price = dict(priceRow);
    if (currentMainPlayer()->getDiamond() < price) {
        showMessageBox(MESSAGE_TIPS("NOT_ENOUTH_DIAMOND_NO_RECRUIT"));
        return;
    }
    // Nothing is sent until the player confirms. While another question is open, showConfirmBox
    // drops this one and its request.
    showConfirmBox(formatText(MESSAGE_TIPS("COST_DIAMOND_RECRUIT"), {price}), [this, kind] { send(kind); });
}

void recruitCardScene::getDiamondOneRecruit() { diamondDraw(DIAMOND_ONE, kDiamondRow, 1); }
void recruitCardScene::getDiamondTenRecruit() { diamondDraw(DIAMOND_TEN, kTenDiamondRow, 10); }

void recruitCardScene::onRecruitRes(const nlohmann::json& event) {
    const auto& data = plat::jsonObject(event, "data");
    const auto& one = plat::jsonArray(data, "One");
    // An answer without cards leaves the music playing.
    if (!one.empty()) plat::audio().pauseMusic();
    showAward(one);
    auto player = currentMainPlayer();
    // Replaces the local count with the wait until the player's current next reward time.
    if (player) surplusTime_ = secondsUntil(player->getNextRewardTime());
    switch (plat::jsonInt(data, "MsgType")) {
        case FREE: updateFreeGetBtnState(); break;
        case GOLD: updateCostGoldNum(); break;
        case VIP: updateVipFreeGetBtnState(); break;
        // Diamond draws end here, as their prices do not change with the number of draws.
        default: break;
    }
    showNotice();
}

void recruitCardScene::showAward(const nlohmann::json& list) {
    awardRevealChain::show(this, list, kRevealZ, [this] {
        // The guide episode is read when the callback runs, not when the reveal starts. In that
        // episode the player is led to the first toolbar tab and back to the main layer.
        if (guideEpisode() != kGuideEpisode) return;
        auto* g = currentGuideManager();
        if (g && toolBar_) g->guideByStep(3, {{toolBar_->tab(1), [] { app().enterMainLayer(); }}});
    });
}

void recruitCardScene::showNotice() {
    // Made at the first answer and then kept, so later answers reuse the same marquee.
    if (!marquee_) {
        auto m = BroadcastLayer::create();
        addChild(m, kMarqueeZ);
        marquee_ = m.get();
    }
    marquee_->playNextMsg();
}
