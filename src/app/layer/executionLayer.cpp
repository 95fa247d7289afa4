/*
 * Runs the stamina refill screen, where taps become typed requests and the role object supplies
 * the times and counters that are drawn. The constructor loads the layout and caches its widgets,
 * then works out the waiting time, the button face and the prices. onEnter subscribes to the role,
 * and each answer recomputes all three from the role's values. surplusTime_ links the parts: zero
 * means the free refill is ready, and a positive value means a one-second timer is counting it
 * down. The purchase handlers check and quote the prices that refreshPrices stored last.
 */
#include "app/layer/executionLayer.h"

#include <cstdio>
#include <limits>

#include "app/MyApp.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layerManager.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"

namespace {
constexpr const char* kLitPic = "Json/Execution/getBtn_on.png";
constexpr const char* kPlainPic = "Json/Execution/getBtn_off.png";
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// A missing row reads as 0, which the price functions accept: a gold base of 0 gives a price of 0.
int64_t dictVal(int64_t row) {
    const db::Row* r = db::commDictDef().row(row);
    return r ? r->intOr("val") : 0;
}

MainScene* homeScene() { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }

// Outside the main scene homeScene is null, so the text goes through the app's own tips instead.
void toast(const std::string& text) {
    if (auto* s = homeScene()) s->showMessageBox(text);
    else app().showMsgTips(text);
}

void setText(fw::ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(text);
}
}  // namespace

eng::Ptr<executionLayer> executionLayer::create() { return eng::make<executionLayer>(); }

// Doubles the base once per earlier purchase: base 100 with a count of 3 gives 800. A count of
// zero or less leaves the base unchanged.
int64_t executionLayer::goldPrice(int64_t base, int64_t count) {
    if (base <= 0) return 0;
    int64_t price = base;
    for (int64_t i = 0; i < count; ++i) {
        // Testing before the doubling keeps the product within int64_t. It also bounds the loop,
        // since a positive base reaches this limit within 63 rounds however large the count is.
        if (price > kMax / 2) return kMax;
        price *= 2;
    }
    return price;
}

// Grows linearly: base 10, count 3 and step 5 give 25. Negative inputs count as 0.
int64_t executionLayer::diamondPrice(int64_t base, int64_t count, int64_t step) {
    base = std::max<int64_t>(base, 0);
    count = std::max<int64_t>(count, 0);
    step = std::max<int64_t>(step, 0);
    // The limit is rearranged into a division so that the test itself cannot overflow; the check
    // for a zero step must come first because step is the divisor.
    if (step != 0 && count > (kMax - base) / step) return kMax;
    return base + count * step;
}

// Hours are not wrapped into days, so 90061 seconds reads "25:01:01". Negative input reads as
// zero.
std::string executionLayer::clockText(int64_t s) {
    s = std::max<int64_t>(s, 0);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return buf;
}

executionLayer::executionLayer() {
    setName("ExecutionLayer");
    goldTili_ = dictVal(3);
    diamondTili_ = dictVal(5);
    auto& a = app();
    auto root = a.loadCCSJsonFile(kLayout);
    if (root) {
        // The cached pointers do not own their widgets; the tree added as a child does. If the
        // layout fails to load they stay null, which setText and the other users tolerate.
        root_ = root.get();
        const auto win = eng::director().getWinSize();
        root->setAnchorPoint({0.5f, 0.5f});
        root->setPosition(win.width / 2, win.height / 2);
        a.setWidgetScale(root.get());
        addChild(root);
        auto find = [&](const char* n) { return a.findWidget(root.get(), n, kLayout); };
        getBtn_ = find("getBtn");
        surplus_ = find("surplus");
        second_ = find("second");
        goldNum_ = find("goldNum");
        diamondNum_ = find("diamondNum");
        setText(find("exeVal_1"), std::to_string(goldTili_));
        setText(find("exeVal_2"), std::to_string(diamondTili_));
        auto click = [&](const char* n, const char* sound, std::function<void()> fn) {
            if (auto* w = find(n))
                w->addClickEventListener([sound, fn = std::move(fn)](fw::ui::Widget*) {
                    app().playSound(sound);
                    fn();
                });
        };
        click("getBtn", SOUNDS_FX::NORMALBTN, [this] { onGetBtn(); });
        click("goldBuyBtn", SOUNDS_FX::NORMALBTN, [this] { onGoldBuy(); });
        click("diamondBuyBtn", SOUNDS_FX::NORMALBTN, [this] { onDiamondBuy(); });
        click("closeBtn", SOUNDS_FX::CLOSEBTN, [] { app().enterMainLayer(); });
    }
    // The countdown comes first because setFreeState picks the button's picture from the
    // surplusTime_ it sets.
    startCountdown();
    setFreeState();
    refreshPrices();
    turnHand();
}

int executionLayer::frameState() const { return layerManager::STATE::CLEAR; }

void executionLayer::onEnter() {
    ContentLayer::onEnter();
    if (auto p = currentMainPlayer()) {
        listeners_.add(p->addEventListener(EVENT_CODE::TILIOPTIONRES, [this](const nlohmann::json& e) { onAnswer(e); }));
        // The role push of a purchase changes the counters; the prices follow it.
        listeners_.add(p->addEventListener(EVENT_CODE::UPDATEROLE, [this](const nlohmann::json&) { refreshPrices(); }));
    }
    // The interval equals the length of one rotation, so each turn starts as the last one ends.
    // The constructor started the first turn.
    hand_ = schedule([this](double) { turnHand(); }, 3.0);
}

void executionLayer::onExit() {
    // The ids return to 0, the mark for no timer, so a later call does not unschedule a stale id.
    if (countdown_) unschedule(countdown_);
    countdown_ = 0;
    if (hand_) unschedule(hand_);
    hand_ = 0;
    listeners_.clear();
    ContentLayer::onExit();
}

void executionLayer::turnHand() {
    if (second_) second_->runAction(eng::rotateBy(3.0, 360));
}

// Without a role both counts are 0, so the base prices are shown.
void executionLayer::refreshPrices() {
    auto p = currentMainPlayer();
    const int64_t g = p ? p->getGoldBuyTiliCount() : 0, d = p ? p->getDiamondBuyTiliCount() : 0;
    goldPrice_ = goldPrice(dictVal(2), g);
    diamondPrice_ = diamondPrice(dictVal(4), d, dictVal(6));
    setText(goldNum_, std::to_string(goldPrice_));
    setText(diamondNum_, std::to_string(diamondPrice_));
}

void executionLayer::startCountdown() {
    // An earlier timer has to go first, or two timers would both decrement surplusTime_ and it
    // would run at double speed.
    if (countdown_) unschedule(countdown_);
    countdown_ = 0;
    auto p = currentMainPlayer();
    const int64_t next = p ? p->getNextFreeTiliTime() : 0;
    const int64_t now = playerdeps::svrNow();
    // The wait is a difference on the server's clock: a free time of 1000 at 940 leaves 60
    // seconds, and one already passed leaves 0.
    surplusTime_ = next > now ? next - now : 0;
    if (surplusTime_ > 0) countdown_ = schedule([this](double) { onTick(); }, 1.0);
}

void executionLayer::setFreeState() {
    auto* btn = dynamic_cast<fw::ui::Button*>(getBtn_);
    const char* pic = surplusTime_ > 0 ? kPlainPic : kLitPic;
    // Only the picture changes here; a press during the wait is ignored by onGetBtn's own check.
    if (btn) btn->loadTextures(pic, pic);
    if (surplusTime_ == 0) setText(surplus_, "00:00:00");
}

void executionLayer::onTick() {
    // The step from 1 to 0 falls through, which lights the button and drops the timer in the same
    // tick.
    if (--surplusTime_ > 0) {
        setText(surplus_, clockText(surplusTime_));
        return;
    }
    surplusTime_ = 0;
    setFreeState();
    unschedule(countdown_);
    countdown_ = 0;
}

void executionLayer::send(int type) {
    auto req = playerdeps::request(MSG_TYPE::TILI_ACTION_REQ);
    req["type"] = type;
    playerdeps::send(MSG_TYPE::TILI_ACTION_REQ, req);
}

void executionLayer::onGetBtn() {
    if (surplusTime_ == 0) send(FREE);
}

void executionLayer::buy(int64_t owned, int64_t price, const char* poorKey, const char* askKey, int64_t tili, int type) {
    // Owning exactly the price is enough. The price only serves this check and the question, as
    // the request carries just the type.
    if (owned < price) {
        toast(MESSAGE_TIPS(poorKey));
        return;
    }
    auto* scene = homeScene();
    if (!scene) return;
    // The callback holds an eng::Ptr rather than a bare this, so the layer still exists if the
    // player confirms after the screen has closed.
    scene->showConfirmBox(formatText(MESSAGE_TIPS(askKey), {price, tili}), [self = eng::Ptr<executionLayer>(this), type] { self->send(type); });
}

void executionLayer::onGoldBuy() {
    auto p = currentMainPlayer();
    buy(p ? p->getGoldNum() : 0, goldPrice_, "COIN_NOT_ENOUGH", "EXE_GOLD_BUY", goldTili_, MONEY);
}

void executionLayer::onDiamondBuy() {
    auto p = currentMainPlayer();
    buy(p ? p->getDiamond() : 0, diamondPrice_, "DIAMOND_NOT_ENOUGH", "EXE_DIAMOND_BUY", diamondTili_, DIAMOND);
}

void executionLayer::onAnswer(const nlohmann::json& event) {
    const auto& data = plat::jsonObject(event, "data");
    // A Succ of 0 means success. The screen is recomputed after either result.
    toast(MESSAGE_TIPS(plat::jsonInt(data, "Succ") == 0 ? "SHOPITEM_SUCC" : "SHOPITEM_FAIL"));
    startCountdown();
    setFreeState();
    refreshPrices();
}
