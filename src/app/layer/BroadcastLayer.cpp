/*
 * Scrolls one line at a time through a strip on the host screen. playNextMsg and playWarMsg choose
 * a text and hand it to roll(), which moves the line across and then runs an end step; for recruit
 * notices that step calls playNextMsg again, forming a chain that ends in hide(). The strip's
 * visibility says whether something is playing, while the layer's own visibility is used for
 * covering siblings, so the two do not overwrite each other.
 */
#include "app/layer/BroadcastLayer.h"

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/RecruitCardData.h"
#include "app/data/RichTextEx.h"
#include "app/data/chainManagers.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/RichText.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
constexpr int kRollTag = 0x6d71;  // the line's movement
}

BroadcastLayer::BroadcastLayer(float belowTop) {
    setName("BroadcastLayer");
    const auto win = eng::director().getWinSize();
    auto strip = app().loadCCSJsonFile(kLayout);
    // Without the layout a plain node of screen width takes its place, so strip_ is never null and
    // the other methods use it unchecked.
    eng::Ptr<eng::Node> node = strip ? eng::Ptr<eng::Node>(strip) : eng::Node::create();
    if (strip) strip->setTouchEnabled(false);
    if (!strip) node->setContentSize({win.width, 44});
    node->setPosition(0, win.height - belowTop);
    node->setVisible(false);
    addChild(node);
    strip_ = node.get();
}

void BroadcastLayer::hideUnderSiblingsAt(int z) {
    // A later call only changes the z-order; the update registered by the first call reads coverZ_
    // anew each frame.
    if (coverZ_) {
        coverZ_ = z;
        return;
    }
    coverZ_ = z;
    scheduleUpdate([this](double) { setVisible(!covered()); });
}

bool BroadcastLayer::covered() const {
    const auto* parent = getParent();
    if (!parent || !coverZ_) return false;
    // Skips this layer itself, which may stand at the same z-order.
    for (const auto& c : parent->getChildren())
        if (c.get() != this && c->getLocalZOrder() == *coverZ_ && c->isVisible()) return true;
    return false;
}

std::string BroadcastLayer::text() const {
    std::string out;
    if (!rich_) return out;
    // Only text elements count; other elements of the line add nothing.
    for (const auto& e : rich_->richText()->getElements())
        if (auto* t = dynamic_cast<const fw::ui::RichElementText*>(e.get())) out += t->text;
    return out;
}

void BroadcastLayer::hide() {
    // Stopping the movement also drops its end step, so a hidden chain does not go on by itself.
    if (rich_) rich_->stopActionByTag(kRollTag);
    strip_->setVisible(false);
}

void BroadcastLayer::roll(const std::string& markup, std::function<void()> onEnd) {
    strip_->setVisible(true);
    if (!rich_) {
        auto rich = RichTextEx::create(kFontSize);
        rich->setName("msg");
        rich->setDefaultFont(kFontSize);
        rich->ignoreContentAdaptWithSize(true);
        strip_->addChild(rich);
        rich_ = rich.get();
    }
    rich_->stopActionByTag(kRollTag);
    rich_->setText(markup);
    const auto size = strip_->getContentSize();
    const float width = rich_->getContentSize().width;
    // The line travels its own width plus the strip's, so it leaves completely. A 200 wide line in
    // a 640 wide strip starts centred at 740 and moves 840 to -100, which takes 10.5 seconds at 80
    // px per second. The width is read after setText because it depends on the new text.
    const float travel = size.width + width;
    // The line is centred on the layer's origin: its left edge starts at the strip's right edge.
    rich_->setPosition(size.width + width / 2, size.height / 2 - kBelowMiddle);
    auto move = eng::sequence(eng::moveBy(travel / kSpeed, {-travel, 0}), eng::callFunc([onEnd = std::move(onEnd)] {
                                  if (onEnd) onEnd();
                              }));
    move->setTag(kRollTag);
    rich_->runAction(move);
}

std::optional<std::string> BroadcastLayer::noticeLine(const nlohmann::json& notice) {
    // A notice of Type 2 looks up BROADCAST_GET_CARD_2.
    const std::string key = "BROADCAST_GET_CARD_" + std::to_string(plat::jsonInt(notice, "Type"));
    const std::string& format = msgText("NOTICE_MESSAGE", key);
    if (format.empty()) return std::nullopt;
    const int64_t cardId = plat::jsonInt(notice, "Cardid");
    const db::Row* card = db::cardDef().row(cardId);
    if (!card) {
        PLOG_WARN("marquee") << "a recruit notice names card " << cardId << ", which the tables do not hold; skipped";
        return std::nullopt;
    }
    return formatText(htmlEncode(format), {htmlEncode(plat::jsonText(notice, "Name")), htmlEncode(card->strOr("name"))});
}

// Takes notices until one can be rolled, then returns; the roll's end step continues from there.
// The player is looked up on each call, and without one the strip is simply hidden.
void BroadcastLayer::playNextMsg() {
    auto player = currentMainPlayer();
    RecruitCardData* recruits = player ? player->getRecruitData() : nullptr;
    while (recruits) {
        const auto notice = recruits->getNextBroadcastMsg();
        if (!notice) break;
        const std::string key = "BROADCAST_GET_CARD_" + std::to_string(plat::jsonInt(*notice, "Type"));
        // Tested here as well because noticeLine returns none both for a kind without a text,
        // which must stop the chain, and for an unknown card, which the loop passes over.
        if (msgText("NOTICE_MESSAGE", key).empty()) break;  // a kind without a text ends the chain
        if (const auto line = noticeLine(*notice)) {
            roll(*line, [this] { playNextMsg(); });
            return;
        }
    }
    hide();
}

// No reminder without a legion (id 0) or for a record that lacks Type. Sign-up and preparation
// share one text; the fighting phase has one only when HasJoin is 1.
std::optional<std::string> BroadcastLayer::warMsgKey(int64_t legionId, const nlohmann::json& phase) {
    if (legionId == 0 || !phase.is_object() || !phase.contains("Type")) return std::nullopt;
    using P = legionMgr::WAR_PHASE;
    const int64_t type = plat::jsonInt(phase, "Type");
    if (type == P::SIGNUP || type == P::PREPARE) return "WAR_SIGNUP_MSG";
    if (type == P::FIGHTING && plat::jsonInt(phase, "HasJoin") == 1) return "WAR_FIGHTING_MSG";
    return std::nullopt;
}

void BroadcastLayer::playWarMsg() {
    auto player = currentMainPlayer();
    legionMgr* legion = player ? player->getLegionMgr() : nullptr;
    const auto key = legion ? warMsgKey(legion->getLegionId(), legion->getCurPhaseInfo()) : std::nullopt;
    if (!key) {
        hide();
        return;
    }
    // roll() expects markup, so the plain message is escaped first. The end step starts nothing
    // new, so the reminder passes once.
    roll(htmlEncode(msgText("NOTICE_MESSAGE", *key)), [this] { strip_->setVisible(false); });
}
