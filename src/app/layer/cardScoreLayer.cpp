/*
 * Shows the card offers held by a cardScoreManager and turns taps into exchange and refresh
 * requests. The constructor builds the widgets with all slots hidden; onEnter subscribes to the
 * manager, and the query goes out once the entry transition has ended. Each manager event leads to
 * setCards, which redraws the slots from the manager's list. A tap only stores the slot number in
 * chooseIdx_, which exchangeCard reads later; both requests that spend something pass through the
 * confirm box first.
 */
#include "app/layer/cardScoreLayer.h"

#include <string>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/cardScoreManager.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/flashSprite/FlashSprite.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/SpriteFrame.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Log.h"

namespace {
// The confirm box lies above the toast, and both above the layout, which is added without a
// z-order.
constexpr int kToastZ = 5, kConfirmZ = 100;
constexpr float kExplainFont = 18;
const eng::Size kExplainBox{600, 21};
// 14 frames at 1/14 s each, at 85 % size.
const FlashSheet kShopStar{GAME_STAR_DATA_FILENAME, GAME_STAR_IMAGE_FILENAME, "star%d.png", 1, 1, 14, 1.0, 0.85f, 0};

// Read once, when the shop is first used.
int64_t refreshVip() {
    // A function-local static: the dictionary is asked on the first call only, and a missing row
    // counts as 0 for the rest of the run.
    static const int64_t v = db::dictVal(cardScoreLayer::kVipRow).value_or(0);
    return v;
}
int64_t refreshCost() {
    static const int64_t v = db::dictVal(cardScoreLayer::kRefreshCostRow).value_or(0);
    return v;
}

void setImage(eng::Node* root, const char* name, const std::string& path) {
    if (auto* i = fw::ui::seekWidget<fw::ui::ImageView>(root, name)) i->loadTexture(path);
}
void show(eng::Node* root, const char* name, bool on) {
    if (auto* w = fw::ui::seekWidget(root, name)) w->setVisible(on);
}
}  // namespace

// The toast and the confirm box are made even when the layout does not load, so their pointers are
// set in either case.
cardScoreLayer::cardScoreLayer() : manager_(std::make_unique<cardScoreManager>()) {
    setName("cardScoreLayer");
    auto root = app().loadCCSJsonFile(kLayout);
    if (root) {
        app().setWidgetScale(root.get());
        addChild(root);
        root_ = root.get();
    }
    auto toast = MessageBoxLayer::create();
    addChild(toast, kToastZ);
    toast_ = toast.get();
    auto box = ConfirmBoxLayer::create();
    box->setVisible(false);
    addChild(box, kConfirmZ);
    confirmBox_ = box.get();
    // Without a layout, slots_ and stars_ keep their null entries, which the loops over the slots
    // skip.
    if (!root_) return;
    auto find = [this](const std::string& n) { return app().findWidget(root_, n, kLayout); };

    auto player = currentMainPlayer();
    if (auto* t = dynamic_cast<fw::ui::Text*>(find("scoreNum"))) t->setString(std::to_string(player ? player->getCardScore() : 0));
    onRelease(find("exchangeBtn"), nullptr, [this] { exchangeCard(); });
    onRelease(find("refreshBtn"), nullptr, [this] { refreshCard(); });

    eng::spriteFrameCache().addSpriteFramesWithFile(GAME_STAR_DATA_FILENAME, GAME_STAR_IMAGE_FILENAME);
    auto* container = find("Container");
    for (int i = 1; i <= kSlots; ++i) {
        auto* s = container ? app().findWidget(container, "card_" + std::to_string(i), kLayout) : nullptr;
        slots_[static_cast<size_t>(i - 1)] = s;
        if (!s) continue;
        s->setTag(i);
        s->setVisible(false);  // until an offer fills it
        // Slots are numbered from 1 here, in the widget names and in chooseIdx_, where 0 stands
        // for no choice; only the arrays count from 0, hence the i - 1.
        s->addClickEventListener([this, i](fw::ui::Widget*) { tapSlot(i); });
        auto* panel = fw::ui::seekWidget(s, "starPanel");
        for (int k = 1; k <= kStars && panel; ++k) {
            auto* place = fw::ui::seekWidget(panel, "star_" + std::to_string(k));
            if (!place) continue;
            auto sprite = eng::make<FlashSprite>(kShopStar);
            sprite->setVisible(false);
            place->addChild(sprite.get());
            // What is kept is the place, not the sprite: setStarInfo moves the place and switches
            // its children, so the flashing sprite follows without a pointer of its own.
            stars_[static_cast<size_t>(i - 1)][static_cast<size_t>(k - 1)] = place;
        }
    }
    // The number of lines comes from the message table; a line with no content_ widget to hold it
    // is passed over.
    for (int i = 1; i <= msgCount("CARD_SCORE_EXPLAIN"); ++i) {
        auto* t = fw::ui::seekWidget<fw::ui::Text>(root_, "content_" + std::to_string(i));
        if (!t) continue;
        t->setFontSize(kExplainFont);
        t->setTextAreaSize(kExplainBox);
        t->setString(msgText("CARD_SCORE_EXPLAIN", i));
    }
    fw::ui::playTimeline(root_, "UIAniIn");
}

cardScoreLayer::~cardScoreLayer() = default;

int cardScoreLayer::frameState() const { return layerManager::STATE::CLEAR; }

void cardScoreLayer::onLeaveAction(std::function<void()> action) { leaveByTimeline(root_, std::move(action)); }

// The manager listens and the layer is subscribed before onEnterTransitionDidFinish sends the
// query, so the answer finds its receiver in place.
void cardScoreLayer::onEnter() {
    ContentLayer::onEnter();
    manager_->listen();
    listener_ = manager_->addEventListener(cardScoreManager::kEventName, [this](const nlohmann::json&) { setCards(); });
}

void cardScoreLayer::onEnterTransitionDidFinish() {
    ContentLayer::onEnterTransitionDidFinish();
    manager_->queryReq();
}

// Undoes onEnter: the layer's own subscription goes first, then any others on the manager, then
// the manager stops listening.
void cardScoreLayer::onExit() {
    // A closed shop's manager hears no more answers.
    listener_ = {};
    manager_->removeAllEventListeners();
    manager_->stopListening();
    ContentLayer::onExit();
}

// Redraws the points and all slots from the manager's current offers. The choice is dropped first,
// because the same slot number may now stand for another card. An offer whose card has no table
// row is still shown, with icon 0, quality 0 and no stars.
void cardScoreLayer::setCards() {
    chooseIdx_ = 0;
    auto player = currentMainPlayer();
    if (auto* t = fw::ui::seekWidget<fw::ui::Text>(root_, "scoreNum")) t->setString(std::to_string(player ? player->getCardScore() : 0));
    const auto& offers = manager_->cards();
    // More offers than slots are only logged: the loop below ends at kSlots. With fewer, say four,
    // slots 5 and 6 are hidden.
    if (offers.size() > kSlots) PLOG_WARN("cardScore") << offers.size() << " offers; the shop shows the first " << kSlots;
    for (int i = 1; i <= kSlots; ++i) {
        fw::ui::Widget* s = slot(i);
        if (!s) continue;
        // A slot behind the last offer stays hidden, so it can be neither seen nor chosen.
        const bool filled = static_cast<size_t>(i) <= offers.size();
        s->setVisible(filled);
        if (!filled) continue;
        const auto& o = offers[static_cast<size_t>(i - 1)];
        const db::Row* row = db::cardDef().row(o.cardId);
        setImage(s, "name", "photo/newAssets/cardname/" + std::to_string(o.cardId) + ".png");
        setImage(s, "card", Common::getSmallIconPathById(row ? row->intOr("icon") : 0));
        setImage(s, "border", Common::getSmallIconBorderByQuality(row ? row->intOr("quality") : 0));
        if (auto* t = fw::ui::seekWidget<fw::ui::Text>(s, "score")) t->setString(std::to_string(o.price));
        show(s, "choose", false);
        // The mask marks an offer already bought, the same offers that tapSlot refuses to choose.
        show(s, "mask", o.bought != 0);
        setStarInfo(i, row ? row->intOr("star") : 0);
    }
}

// Looks at the offers as they are at the moment of the tap, so a slot without an offer or with a
// bought one leaves the earlier choice as it was.
void cardScoreLayer::tapSlot(int i) {
    const auto& offers = manager_->cards();
    if (i < 1 || static_cast<size_t>(i) > offers.size() || offers[static_cast<size_t>(i - 1)].bought != 0) return;
    selCurCard(i);
}

// Shows the first `stars` places and centres them as a row on kStarCentre. Three stars start at 40
// - 2 * 15 / 2 = 25 and stand at 25, 40 and 55; two stand at 32.5 and 47.5. With 0 stars every
// place is hidden and none is moved.
void cardScoreLayer::setStarInfo(int slotIndex, int64_t stars) {
    if (slotIndex < 1 || slotIndex > kSlots) return;
    const auto& places = stars_[static_cast<size_t>(slotIndex - 1)];
    const float first = kStarCentre - static_cast<float>(stars - 1) * kStarGap / 2;
    for (int k = 1; k <= kStars; ++k) {
        eng::Node* place = places[static_cast<size_t>(k - 1)];
        if (!place) continue;
        const bool on = k <= stars;
        place->setVisible(on);
        for (const auto& c : place->getChildren()) c->setVisible(on);
        if (on) place->setPositionX(first + static_cast<float>(k - 1) * kStarGap);
    }
}

// Marks exactly one slot, since every other slot's mark is switched off in the same pass. The
// index is not checked here; tapSlot does that before calling.
void cardScoreLayer::selCurCard(int index) {
    chooseIdx_ = index;
    for (int i = 1; i <= kSlots; ++i)
        if (auto* s = slot(i)) show(s, "choose", i == index);
}

// Checks in order that a card is chosen, that the bag has room and that the points suffice; the
// first failure shows its tip and ends the attempt. Without a player or bag it ends silently.
void cardScoreLayer::exchangeCard() {
    auto tip = [this](const std::string& t) { toast_->showText(t); };
    const auto& offers = manager_->cards();
    if (chooseIdx_ == 0 || static_cast<size_t>(chooseIdx_) > offers.size()) {
        tip(MESSAGE_TIPS("NOT_CHOOSE"));
        return;
    }
    auto player = currentMainPlayer();
    cardManager* bag = player ? player->getCardManager() : nullptr;
    if (!player || !bag) return;
    // A bag already over its capacity is full too.
    if (bag->getMaxSlot() >= bag->getMaxGridNum()) {
        tip(MESSAGE_TIPS("CARD_NOT_CONTAIN_MORE"));
        return;
    }
    // A copy, and the confirm action takes only the card id from it, so the request does not
    // depend on the offer list staying unchanged while the question is open.
    const auto offer = offers[static_cast<size_t>(chooseIdx_ - 1)];
    // A price equal to the points is affordable: 300 points buy an offer at 300, but not one at
    // 301.
    if (player->getCardScore() < offer.price) {
        tip(MESSAGE_TIPS("SCORE_NOT_ENOUGHT"));
        return;
    }
    const db::Row* row = db::cardDef().row(offer.cardId);
    const std::string name(row ? row->strOr("name") : "");
    confirmBox_->showConfirmMessageBox(formatText(MESSAGE_TIPS("EXCHANGE_CONFIRM"), {offer.price, name}),
                                       [this, id = offer.cardId] { manager_->exchangeCardReq(id); });
}

// The VIP level is compared before the question is asked; a level equal to the required one is
// enough. The cost read from the dictionary only fills the question's text, and the request
// carries no amount.
void cardScoreLayer::refreshCard() {
    auto player = currentMainPlayer();
    if (!player) return;
    if (player->getVip() < refreshVip()) {
        toast_->showText(formatText(MESSAGE_TIPS("VIP_NOT_ENOUGH"), {refreshVip()}));
        return;
    }
    confirmBox_->showConfirmMessageBox(formatText(MESSAGE_TIPS("REFRESH_CARD"), {refreshCost()}), [this] { manager_->refreshReq(); });
}
