/*
 * Builds the award screen from the fight's result JSON, plays it as timed steps, and lets taps cut
 * it short or lead out of the fight. The constructor puts the work into lists: panels_ for what
 * slides in, members_ for the team's tiles, and counts_, which the timed steps fill and update()
 * advances on each tick. bTouchJump_ splits the meaning of a tap: before it is set a tap jumps to
 * the final values, afterwards it opens the card reveal or leaves. skipped_ keeps late steps from
 * restarting a count after such a jump.
 */
#include "app/layer/missionCompletedLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/layer/NewCardLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

// Built by appending: GCC 12's optimiser reports a false stringop-overflow on "+" + text.
std::string plusText(int64_t v) {
    std::string out(1, '+');
    out += std::to_string(v);
    return out;
}
fw::ui::Widget* seek(eng::Node* root, const std::string& name) { return fw::ui::seekWidget(root, name); }
// A null widget or one of another type is passed over, because dynamic_cast gives null for both;
// callers can hand in a seek result unchecked.
void setText(fw::ui::Widget* w, const std::string& s) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(s);
}
std::string textOf(fw::ui::Widget* w) {
    auto* t = dynamic_cast<fw::ui::Text*>(w);
    return t ? t->getString() : std::string();
}
void loadImage(fw::ui::Widget* w, const std::string& p) {
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(w)) i->loadTexture(p);
}
// A record whose experience passes its level's need (the level-up not yet pushed) shows a full
// bar, never a share above 100 %.
double share(const playerCard& c) {
    // A need of zero would divide by zero below, so it counts as an empty bar.
    if (c.getMaxExp() <= 0) return 0.0;
    // 50 of 200 gives 25.0; 250 of 200 would give 125 and is held at 100.
    return std::clamp(static_cast<double>(c.getExp()) / static_cast<double>(c.getMaxExp()) * 100.0, 0.0, 100.0);
}
}  // namespace

int missionCompletedLayer::mvpSlot(int64_t mvpIdx, size_t teamSize) {
    if (mvpIdx >= 0 && static_cast<size_t>(mvpIdx) < teamSize) return static_cast<int>(mvpIdx);
    // -1 falls back to the leader without a log line; other values outside the team are logged
    // first.
    if (mvpIdx != -1) PLOG_WARN("result") << "MVP slot " << mvpIdx << " outside the team; the leader shows";
    return 0;
}

std::optional<std::string> missionCompletedLayer::countText(const std::string& current, int64_t shown) {
    char buf[48];
    // This form has to be tested first, since a text like "+(0%)" also holds "%" and "+". With 50
    // shown it becomes "+(50%)".
    if (current.find("+(") != std::string::npos) {
        std::snprintf(buf, sizeof buf, "+(%lld%%)", static_cast<long long>(shown));
        return std::string(buf);
    }
    // "0%" with 37 shown becomes "37%", and "+0" with 12 shown becomes "+12".
    if (current.find('%') != std::string::npos) return std::to_string(shown) + "%";
    if (current.find('+') != std::string::npos) return plusText(shown);
    return std::nullopt;
}

missionCompletedLayer::missionCompletedLayer(nlohmann::json resultInfo) : info_(std::move(resultInfo)) {
    // Without an award object in the result award_ is an empty object, so later lookups meet
    // missing keys and not a value of the wrong type.
    award_ = info_.is_object() && info_.contains("award") && info_["award"].is_object() ? info_["award"]
                                                                                         : nlohmann::json::object();
    auto player = currentMainPlayer();
    // Null team entries are dropped and the rest close up: a team of A, null, B gives team_ A, B,
    // with B as card 2.
    if (cardManager* cm = player ? player->getCardManager() : nullptr)
        for (const auto& c : cm->getTeamByIndex(static_cast<int>(plat::jsonInt(info_, "teamIndex"))))
            if (c) team_.push_back(c);
    layout_ = fw::ui::loadLayout(kLayout);
    // An empty widget stands in for a layout that fails to load, so layout_ is never null and the
    // name lookups simply find nothing.
    if (!layout_) layout_ = fw::ui::Widget::create();
    addChild(layout_.get());
    setUp();
}

// These four hang from the running scene, not from this layer, so they would stay on screen after
// it. The tap area's and the skip button's callbacks also hold this.
missionCompletedLayer::~missionCompletedLayer() {
    if (tapLayer_) tapLayer_->removeFromParent();
    if (rate_) rate_->removeFromParent();
    if (reveal_) reveal_->removeFromParent();
    if (skip_) skip_->removeFromParent();
}

std::shared_ptr<playerCard> missionCompletedLayer::teamCard(int i) const {
    // i counts from 1 like the widget names: in a team of three, 3 is team_[2], while 0 and 4 give
    // null.
    return i >= 1 && static_cast<size_t>(i) <= team_.size() ? team_[i - 1] : nullptr;
}

void missionCompletedLayer::setUp() {
    mvp_ = mvpSlot(plat::jsonInt(award_, "MvpIdx"), team_.size());
    const int64_t rawMvp = plat::jsonInt(award_, "MvpIdx");
    // mvpSlot turns an index outside the team into 0, which would mark the leader as MVP. The raw
    // index is checked again and -1 set instead; the portrait below then falls back to card 1.
    if (!(rawMvp >= 0 && static_cast<size_t>(rawMvp) < team_.size())) mvp_ = -1;  // no MVP mark
    if (auto* portrait = seek(layout_.get(), "RoleImage")) {
        portrait->setVisible(false);
        // Starts 150 to the right of its layout place; the moveBy of -150 at the end of this
        // method brings it back.
        portrait->setPositionX(portrait->getPositionX() + 150);
        if (auto c = teamCard(mvp_ >= 0 ? mvp_ + 1 : 1)) loadImage(portrait, Common::getHugeIconPathById(c->getIconId(), c->isPoYi()));
    }
    struct Line {
        const char* panel;
        const char* label;
        const char* key;
        double delay;
    };
    // The label starts counting only when its panel has finished sliding, by the closure kept as
    // the panel's end step. It rechecks skipped_, since a jump has already written the final
    // number.
    for (const Line& l : {Line{"Panel_Exp", "AddPlayerExpTTF", "RoleExp", 0.2}, Line{"Panel_Gold", "AddPlayerGold", "Gold", 0.4}}) {
        auto* panel = seek(layout_.get(), l.panel);
        if (!panel) continue;
        auto* label = seek(layout_.get(), l.label);
        const double target = static_cast<double>(plat::jsonInt(award_, l.key));
        panels_.push_back({panel, l.delay, [this, label, target] {
                               if (!label || skipped_) return;
                               label->setVisible(true);
                               counts_.push_back({label, nullptr, target, false});
                           }});
    }
    if (auto* bg = seek(layout_.get(), "PlayerMoneyBg")) {
        auto coin = eng::Sprite::create("photo/moneyIcon/money1.png");
        coin->setPosition(bg->getContentSize().width / 2 + 24, bg->getContentSize().height / 2 - 3);
        bg->addChild(coin.get());
    }
    const size_t n = team_.size();
    const double lineDelays[] = {0.8, 1.0, 1.2};
    for (int i = 1; i <= 3; ++i) {
        auto* line = seek(layout_.get(), "Panel_Line" + std::to_string(i));
        if (!line) continue;
        if (static_cast<size_t>(i) <= (n + 1) / 2)
            panels_.push_back({line, lineDelays[i - 1], nullptr});
        else
            line->setVisible(false);
    }
    // Each pass adds exactly one entry to members_, null when the slot has no tile. This keeps
    // members_[i - 1] valid for i from 1 to 6, which the member methods rely on without checking.
    for (int i = 1; i <= 6; ++i) {
        auto* holder = seek(layout_.get(), "CardInfo" + std::to_string(i));
        if (!holder) {
            members_.push_back(nullptr);
            continue;
        }
        if (static_cast<size_t>(i) > n) {
            holder->setVisible(false);
            members_.push_back(nullptr);
            continue;
        }
        auto member = fw::ui::loadLayout(kMember);
        if (!member) member = fw::ui::Widget::create();
        member->setAnchorPoint({0.5f, 0.5f});
        member->setPosition(holder->getContentSize().width / 2 + 1, holder->getContentSize().height / 2 + 1);
        holder->addChild(member.get());
        members_.push_back(member.get());
        fillMember(i);
        // Rounding up to whole seconds makes two groups: cards 1 to 4 get 0.7 to 1.0 and appear
        // after 1 s, cards 5 and 6 get 1.1 and 1.2 and appear after 2 s.
        const double at = std::ceil(0.6 + 0.1 * i);
        runAction(eng::sequence(eng::delayTime(at), eng::callFunc([this, i] { revealMember(i); })));
    }
    setWeaponReward();
    // Panels slide in; the taps lead on once every delay has passed.
    double total = 0;
    for (auto& p : panels_) {
        // The delays run side by side but total is their sum. With both award panels and three
        // lines the last slide starts at 1.2 s, while taps lead on after 0.2 + 0.4 + 0.8 + 1.0 +
        // 1.2 = 3.6 s.
        total += p.delay;
        // moveTo takes an absolute target, so the layout's y is kept and only x runs to 0.
        const float y = p.widget->getPositionY();
        p.widget->setVisible(false);
        p.widget->runAction(eng::sequence(eng::delayTime(p.delay), eng::show(),
                                          eng::spawn(eng::fadeIn(0.2), eng::moveTo(0.2, {0, y})),
                                          eng::callFunc([end = p.end] {
                                              // The line panels carry no end step, and calling an
                                              // empty std::function throws.
                                              if (end) end();
                                          })));
    }
    if (auto* portrait = seek(layout_.get(), "RoleImage"))
        portrait->runAction(eng::sequence(eng::delayTime(0.2), eng::show(),
                                          eng::spawn(eng::moveBy(0.2, {-150, 0}), eng::fadeIn(0.2))));
    runAction(eng::sequence(eng::delayTime(total), eng::callFunc([this] { bTouchJump_ = true; })));
}

// Writes the parts of a tile that need no animation and hides the gain and bonus widgets. Both
// paths build on it: revealMember shows them later in the timed run, setCardData at once after a
// jump.
void missionCompletedLayer::fillMember(int i) {
    auto c = teamCard(i);
    fw::ui::Widget* m = members_[i - 1];
    if (!c || !m) return;
    loadImage(seek(m, "CardIcon"), Common::getSmallIconPathById(c->getIconId(), c->isPoYi()));
    loadImage(seek(m, "CardBorder"), Common::getSmallIconBorderByQuality(c->getQuality()));
    setText(seek(m, "LvFNT"), std::to_string(c->getLv()));
    setText(seek(m, "CardName"), std::string(c->getName()));
    // Rounded down, so 99.9 still reads 99% and 100% appears only at a full bar.
    setText(seek(m, "PercentTTF"), std::to_string(static_cast<int64_t>(std::floor(share(*c)))) + "%");
    for (const char* n : {"AddExpTTF", "ExtraAddPic"})
        if (auto* w = seek(m, n)) w->setVisible(false);
}

// Runs once per card from the timed step set in setUp: picks the bonus picture, then queues the
// count-ups, or shows the finished state for a card at its top level. After a jump it does
// nothing, as setCardData has filled the tile.
void missionCompletedLayer::revealMember(int i) {
    auto c = teamCard(i);
    fw::ui::Widget* m = members_[i - 1];
    if (!c || !m || skipped_) return;
    auto* pic = seek(m, "ExtraAddPic");
    auto mark = [&](const char* name, bool blink) {
        if (auto* w = seek(m, name)) {
            w->setVisible(true);
            if (blink) w->runAction(eng::blink(2, 10));
        }
    };
    // The picture depends on both roles: a leader who is also MVP gets 150, a leader alone 50, an
    // MVP in another slot 100. With mvp_ 2, card 1 shows 50, card 3 shows 100 and the others none.
    if (i == 1 && mvp_ == 0) {
        mark("Leader", false);
        loadImage(pic, "Json/EditCard/missionCompletedUi/detail/150.png");
        if (pic) pic->setVisible(true);
    } else if (i == 1) {
        loadImage(pic, "Json/EditCard/missionCompletedUi/detail/50.png");
        if (pic) pic->setVisible(true);
    } else if (i - 1 == mvp_) {
        mark("MVP", true);
        loadImage(pic, "Json/EditCard/missionCompletedUi/detail/100.png");
        if (pic) pic->setVisible(true);
    }
    // The conditional yields a temporary in either case; binding it to a const reference keeps it
    // alive to the end of the method.
    const auto& exps = award_.contains("CardExps") && award_["CardExps"].is_array() ? award_["CardExps"] : nlohmann::json::array();
    // A missing or non-numeric entry counts as a gain of 0.
    const double gain = static_cast<size_t>(i - 1) < exps.size() && exps[i - 1].is_number() ? exps[i - 1].get<double>() : 0;
    // A card at its top level gains nothing to count: the bonus picture set just above is hidden
    // again, the bar stands full and no count-up is queued.
    if (c->getLv() == c->getMaxLvl()) {
        if (auto* w = seek(m, "AddExpTTF")) w->setVisible(false);
        if (pic) pic->setVisible(false);
        if (auto* w = seek(m, "MaxLvlTxt")) w->setVisible(true);
        if (auto* bar = dynamic_cast<fw::ui::LoadingBar*>(seek(m, "ExpBar"))) bar->setPercent(100);
        setText(seek(m, "PercentTTF"), "100%");
        return;
    }
    if (auto* w = seek(m, "MaxLvlTxt")) w->setVisible(false);
    if (auto* add = seek(m, "AddExpTTF")) {
        add->setVisible(true);
        // The starting text matters: countText reads the form from the label's current text, so
        // without the "+" here, or the "%" below, the label would never change.
        setText(add, "+0");
        counts_.push_back({add, nullptr, gain, false});
    }
    setText(seek(m, "PercentTTF"), "0%");
    // The percent text and the bar are separate entries because update() moves them at different
    // paces. A null bar is harmless there, since entries without a widget are skipped.
    counts_.push_back({seek(m, "PercentTTF"), nullptr, std::floor(share(*c)), false});
    counts_.push_back({seek(m, "ExpBar"), seek(m, "ExpEff"), share(*c), true});
}

void missionCompletedLayer::onEnter() {
    eng::Node::onEnter();
    // tick_ is 0 while nothing is scheduled, so entering twice does not start a second timer.
    if (!tick_) tick_ = schedule([this](double dt) { update(dt); }, kTick);
    if (!tapLayer_) {
        auto tap = eng::Node::create();
        // Covers the whole window at depth 119, just under the reveal at 120 and the skip button
        // at 121, and swallows nothing so that other widgets still get their touches.
        tap->setContentSize(eng::director().getWinSize());
        tap->setTouchEnabled(true);
        tap->setSwallowTouches(false);
        tap->setTouchCallbacks({.began = [](eng::Touch&) { return true; }, .ended = [this](eng::Touch&) { this->tap(); }});
        if (eng::Scene* scene = eng::director().getRunningScene()) scene->addChild(tap.get(), 119);
        tapLayer_ = tap.get();
    }
}

void missionCompletedLayer::onExit() {
    if (tick_) unschedule(tick_);
    tick_ = 0;
    eng::Node::onExit();
}

void missionCompletedLayer::update(double dt) {
    if (skipped_) return;
    for (auto& c : counts_) {
        if (!c.widget) continue;
        c.widget->setVisible(true);
        if (!c.bar) {
            // Each tick adds a hundredth of the target, rounded up, so small targets move by at
            // least 1. A target of 5 takes five ticks; 250 goes 3, 6, 9 and arrives after 84
            // ticks. The min below stops the shown number at the target.
            c.value = std::ceil(c.value + c.target / 100.0);
            const auto shown = static_cast<int64_t>(std::ceil(std::min(c.value, c.target)));
            if (auto text = countText(textOf(c.widget), shown)) setText(c.widget, *text);
        } else if (auto* bar = dynamic_cast<fw::ui::LoadingBar*>(c.widget)) {
            // Adding dt times the target gives each bar the same pace of about one second,
            // whatever its share: a target of 60 grows by 2.4 in a 0.04 s tick.
            const double v = c.value + dt * c.target;
            if (v < c.target) {
                c.value = v;
                bar->setPercent(static_cast<float>(std::ceil(v)));
                // The glow follows the bar's tip at 1.7 units per percent from an offset of 5, so
                // 50 % puts it at 90.
                if (c.glow) c.glow->setPositionX(static_cast<float>(1.7 * v + 5));
            }
        }
    }
}

// Puts one tile straight into its final state, without count-ups. fillMember runs first because it
// hides the gain and bonus widgets that are switched on again below.
void missionCompletedLayer::setCardData(int i) {
    auto c = teamCard(i);
    fw::ui::Widget* m = members_[i - 1];
    if (!c || !m) return;
    fillMember(i);
    const auto& exps = plat::jsonArray(award_, "CardExps");
    const bool max = c->getLv() == c->getMaxLvl();
    const double pct = max ? 100 : share(*c);
    if (auto* bar = dynamic_cast<fw::ui::LoadingBar*>(seek(m, "ExpBar"))) bar->setPercent(static_cast<float>(pct));
    // At the top level the glow goes back to the start of the bar; otherwise it stands at the tip,
    // for 40 % at 73.
    if (auto* glow = seek(m, "ExpEff")) glow->setPositionX(max ? 5.f : static_cast<float>(1.7 * pct + 5));
    setText(seek(m, "PercentTTF"), std::to_string(static_cast<int64_t>(std::floor(pct))) + "%");
    if (auto* add = seek(m, "AddExpTTF")) {
        add->setVisible(!max);
        const bool has = static_cast<size_t>(i - 1) < exps.size() && exps[i - 1].is_number_integer();
        setText(add, plusText(has ? exps[i - 1].get<int64_t>() : 0));
    }
    if (auto* w = seek(m, "MaxLvlTxt")) w->setVisible(max);
    auto* pic = seek(m, "ExtraAddPic");
    // A card at its top level shows no bonus picture, so it leaves before the leader and MVP
    // marks.
    if (max) return;
    if (i == 1) {
        loadImage(pic, mvp_ == 0 ? "Json/EditCard/missionCompletedUi/detail/150.png"
                                 : "Json/EditCard/missionCompletedUi/detail/50.png");
        if (pic) pic->setVisible(true);
        if (auto* w = seek(m, "Leader"); w && mvp_ == 0) w->setVisible(true);
    } else if (i - 1 == mvp_) {
        loadImage(pic, "Json/EditCard/missionCompletedUi/detail/100.png");
        if (pic) pic->setVisible(true);
        if (auto* w = seek(m, "MVP")) {
            w->setVisible(true);
            w->setPositionY(w->getPositionY() + 10);
        }
    }
}

void missionCompletedLayer::updateDataImmediately() {
    // Set before anything else, so that update() and the pending reveal steps leave the final
    // values alone.
    skipped_ = true;
    for (auto& p : panels_) {
        // Stopping the actions can catch a panel hidden, half faded or halfway in, and it also
        // drops the end step; so visibility, opacity and x are set by hand.
        p.widget->stopAllActions();
        p.widget->setVisible(true);
        p.widget->setOpacity(255);
        p.widget->setPositionX(0);
    }
    const auto& exps = award_.contains("CardExps") && award_["CardExps"].is_array() ? award_["CardExps"] : nlohmann::json::array();
    for (int i = 1; i <= static_cast<int>(members_.size()); ++i) {
        // Tiles without an experience entry are hidden: with six cards and four entries, cards 5
        // and 6 disappear.
        if (static_cast<size_t>(i - 1) < exps.size())
            setCardData(i);
        else if (members_[i - 1])
            members_[i - 1]->setVisible(false);
    }
    for (const auto& [label, key] : {std::pair{"AddPlayerExpTTF", "RoleExp"}, std::pair{"AddPlayerGold", "Gold"}}) {
        auto* w = seek(layout_.get(), label);
        if (!w) continue;
        w->setVisible(true);
        setText(w, std::to_string(plat::jsonInt(award_, key)));
    }
    if (auto* portrait = seek(layout_.get(), "RoleImage")) portrait->setVisible(true);
    bTouchJump_ = true;
}

void missionCompletedLayer::tap() {
    if (!bTouchJump_) {
        updateDataImmediately();
        return;
    }
    // While the extra item's popup is still to come or growing, taps do not lead on.
    if (showRate_) return;
    const int64_t now = plat::clock().unixTime();
    // Guards against double taps: after one accepted at 100, a tap at 101 is dropped and one at
    // 102 counts. 0 means no tap has been accepted yet.
    if (clickTime_ != 0 && now - clickTime_ <= 1) return;
    clickTime_ = now;
    const bool drop = plat::jsonInt(award_, "CardID") > 0 || plat::jsonInt(award_, "ArmID") > 0;
    if (!drop) {
        exitBattleView();
        return;
    }
    // With a dropped card or arm the first accepted tap opens the reveal, and a later one leaves
    // only once its animation is over. Taps in between end at showSkip.
    if (!reveal_) {
        reveal_ = eng::make<newCardLayer>(plat::jsonInt(award_, "CardID"), plat::jsonInt(award_, "ArmID"),
                                          plat::jsonInt(award_, "CardWID"), true);
        if (eng::Scene* scene = eng::director().getRunningScene()) scene->addChild(reveal_.get(), 120);
    } else if (reveal_->isNewCardAniOver()) {
        exitBattleView();
        return;
    }
    showSkip();
}

// Once: a blinking button that makes the reveal jump to its end; it goes by itself after 6 s.
void missionCompletedLayer::showSkip() {
    // skip_ keeps its pointer after the button has removed itself, which is what stops later taps
    // from making another.
    if (skip_) return;
    auto skip = fw::ui::Button::create(kSkipImage);
    skip->setName("skipBtn");
    skip->setPosition(eng::director().getWinSize().width / 2, kSkipBottom);
    // Blinking and removal are two separate actions, because a step placed after an endless repeat
    // would never run.
    skip->runAction(eng::repeatForever(eng::sequence(eng::fadeOut(0.5), eng::fadeIn(0.5))));
    skip->runAction(eng::sequence(eng::delayTime(kSkipLife), eng::removeSelf()));
    // The listener belongs to the button, so it holds a plain pointer; an owning one would make
    // the button keep itself alive.
    fw::ui::Button* raw = skip.get();
    skip->addClickEventListener([this, raw](fw::ui::Widget*) {
        if (reveal_) reveal_->skipToAniEnded();
        raw->setVisible(false);
    });
    if (eng::Scene* scene = eng::director().getRunningScene()) scene->addChild(skip.get(), 121);
    skip_ = skip;
}

void missionCompletedLayer::setWeaponReward() {
    if (!award_.contains("one") || !award_["one"].is_object() || plat::jsonInt(award_["one"], "Id") <= 0) return;
    // Set at once, long before the popup shows, to block leaving until it has grown: it appears at
    // 4.0 s, takes 0.3 + 0.2 + 0.2 s to grow, frees the taps at about 4.7 s and is removed at 15 s
    // if nobody closes it.
    showRate_ = true;
    const int64_t id = plat::jsonInt(award_["one"], "Id");
    auto popup = fw::ui::loadLayout(kRateReward);
    if (!popup) popup = fw::ui::Widget::create();
    popup->setVisible(false);
    if (eng::Scene* scene = eng::director().getRunningScene()) scene->addChild(popup.get(), 999);
    rate_ = popup;
    loadImage(seek(popup.get(), "rewardImg"), Common::getMoneyIconByType(id));
    const db::Row* row = db::moneyDesc().row(id);
    setText(seek(popup.get(), "nameTxt"), std::string(row ? row->strOr("name") : "") + "x" +
                                               std::to_string(plat::jsonInt(award_["one"], "Num")));
    // rate_ owns the popup while this plain pointer is in use; it is cleared only by the popup's
    // own tap or by the removal at 15 s, both after this step.
    fw::ui::Widget* raw = popup.get();
    runAction(eng::sequence(eng::delayTime(kRatePopupAt), eng::callFunc([this, raw] {
        raw->setVisible(true);
        fw::ui::Widget* bg = seek(raw, "bgPanel");
        auto ready = [this, raw] {
            // Closing by tap is wired only here, so the popup cannot be dismissed while it grows.
            showRate_ = false;
            if (auto* panel = seek(raw, "Panel"))
                panel->addClickEventListener([this, raw](fw::ui::Widget*) {
                    app().playSound(SOUNDS_FX::NORMALBTN);
                    raw->removeFromParent();
                    rate_ = nullptr;
                });
        };
        if (!bg) {
            ready();
            return;
        }
        bg->setScale(0);
        bg->runAction(eng::sequence(eng::scaleTo(0.3, 1.03f), eng::scaleTo(0.2, 0.96f), eng::scaleTo(0.2, 1),
                                    eng::callFunc(ready)));
    })));
    runAction(eng::sequence(eng::delayTime(kRateRemoveAt), eng::callFunc([this] {
                                if (rate_) rate_->removeFromParent();
                                rate_ = nullptr;
                                showRate_ = false;
                            })));
}

void missionCompletedLayer::exitBattleView() {
    // isEnd is read before the first pop, so that no member is needed once the views start to go.
    // A value of 1 pops a second view as well.
    const bool end = plat::jsonInt(info_, "isEnd") == 1;
    if (tapLayer_) tapLayer_->removeFromParent();
    // Cleared so that the destructor does not remove the tap area a second time.
    tapLayer_ = nullptr;
    app().popView();
    if (end) app().popView();
}
