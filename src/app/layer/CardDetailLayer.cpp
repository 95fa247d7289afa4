/*
 * Shows one owned card and lets the player lock it and change its arms. The constructor fills the
 * shared frame from the card in the bag; the card is later looked up again by its wid, so a redraw
 * sees the current state. An arm change travels from a slot button through the picker to
 * armSelCallBack, then sendArm, and comes back as an event to onArmRes, which alters the bag's
 * card and redraws attributes and slots. selectedSlot and pendingArm_ tie those steps together.
 */
#include "app/layer/CardDetailLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/arm.h"
#include "app/data/armManager.h"
#include "app/data/cardManager.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/effect/GrayFilter.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/ProtoCodec.h"

namespace {

// Stunt pictures come in tiers of 21, and 63 ids make three full tiers.
constexpr int kStuntsPerTier = 21;
constexpr int kStuntMax = 63;

const db::Row& rowOr(const db::Row* row) { return row ? *row : emptyRow(); }

// The operation's number is read from the message schema by name. If the name is unknown the
// callers get no value and then send nothing, or leave the answer unapplied.
std::optional<int> armOp(const char* name) {
    auto v = plat::protoCodec().enumValue("CLT_ARM", name);
    if (!v) PLOG_ERROR("card") << "the schema has no CLT_ARM " << name;
    return v;
}

template <class T>
T* child(fw::ui::Widget* root, const std::string& name) {
    return root ? dynamic_cast<T*>(fw::ui::seekWidget(root, name)) : nullptr;
}

}  // namespace

cardDetailLayer::cardDetailLayer(const playerCard& card, int teamIdx_)
    : teamIdx(teamIdx_), wid_(card.getWid()) {
    auto* cards = bag();
    // own_ is the page's fallback: the bag's own object if the card is there, else a copy of the
    // argument. It is never null, so card() can be used without a check.
    own_ = cards ? cards->getCardByWid(wid_) : nullptr;
    if (!own_) own_ = card.clone();
    setName("cardDetailLayer");
    // Nothing under the page takes a touch while it is open.
    auto blocker = eng::LayerColor::create({0, 0, 0, 200});
    blocker->setTouchEnabled(true);
    blocker->setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
    addChild(blocker, -1);

    // Comes before the setters below, as they look up their widgets in the layout it loads.
    buildFrame(kLayout, kTabs, true);
    const int64_t kind = card.getId();
    const db::Row& def = card.getCardInfo();
    const db::Row& detail = rowOr(db::cardDetailDef().row(kind));
    setKindPictures(kind, def);
    wireComment(kind);
    setLockBox();
    setAttr();
    setEquip();
    setTexts(detail, "describe_", "round", false);
    setFetter();
    setRadar(detail, 304.5f);
    setTexts(detail, "jibansm_", "jbms", true);
    resetPages();
    addBarrage(kind);
    if (auto* back = widget("backBtn"))
        back->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::RETURNBTN);
            eng::Ptr<cardDetailLayer> keep(this);
            removeFromParent();
        });
}

cardDetailLayer::~cardDetailLayer() {
    // sendLock handed the check box to the bag's manager, which outlives this page; the box has to
    // be withdrawn before it is destroyed.
    if (auto* cards = bag())
        if (auto* box = dynamic_cast<fw::ui::CheckBox*>(widget("lockBtn"))) cards->forgetLock(box);
}

cardManager* cardDetailLayer::bag() const {
    const auto& player = currentMainPlayer();
    return player ? player->getCardManager() : nullptr;
}

std::shared_ptr<playerCard> cardDetailLayer::card() const {
    // The bag is asked each time because its card can be replaced or leave while the page is open.
    // If it has left, the page goes on showing own_.
    auto* cards = bag();
    auto now = cards ? cards->getCardByWid(wid_) : nullptr;
    return now ? now : own_;
}

void cardDetailLayer::onLoupe() { app().playSound(SOUNDS_FX::NORMALBTN); }

// ---- lock ----

void cardDetailLayer::setLockBox() {
    auto* box = dynamic_cast<fw::ui::CheckBox*>(widget("lockBtn"));
    if (!box) return;
    box->setSelected(card()->getisLock());
    eng::Node* spinner = box->getChildByName("loaddinglock");
    if (spinner) spinner->runAction(eng::repeatForever(eng::rotateBy(1, -360)));
    box->addEventListener([this, box, spinner](fw::ui::CheckBox*, fw::ui::CheckBox::EventType type) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        const bool ticked = type == fw::ui::CheckBox::EventType::Selected;
        // The box has already flipped itself when this event comes, so the flip is undone.
        // Pressing an unticked box reports Selected, the box goes back to unticked, and a LOCK
        // request is sent.
        box->setSelected(!ticked);  // only the answer flips it
        // The visible spinner is itself the mark of a request under way. This check stands after
        // the undo above, so a press during the wait does not change the tick either.
        if (spinner && spinner->isVisible()) return;  // one request at a time
        auto* cards = bag();
        if (!cards) return;
        if (spinner) spinner->setVisible(true);
        // The timeout is an action of the box, so whoever takes the answer has to stop the box's
        // actions; otherwise the tip appears even after an answer in time.
        box->runAction(eng::sequence(eng::delayTime(kLockTimeout), eng::callFunc([spinner] {
                                         if (spinner) spinner->setVisible(false);
                                         app().showMsgTips(MESSAGE_TIPS("TIMEOUT"));
                                     })));
        cards->sendLock(wid_, ticked ? cardManager::CRADLOCK::LOCK : cardManager::CRADLOCK::UNLOCK, box);
    });
}

// ---- attributes ----

void cardDetailLayer::setAttr() {
    // Runs again after each applied arm change, hence the fresh lookup. Most values are the owned
    // card's current ones, while `crit` and `costTili` come from the kind's row. Percentages are
    // floored here: 155 hundredths show as 1%, where the card-kind page shows 1.55%.
    const auto c = card();
    const db::Row& def = c->getCardInfo();
    const db::Row& detail = rowOr(db::cardDetailDef().row(c->getId()));
    setAttrLabels(def, detail, {
        std::to_string(c->getMaxHp()),
        std::to_string(c->getWuli()),
        std::to_string(c->getZhili()),
        std::to_string(c->getFangyu()),
        std::to_string(c->getZhencha()),
        percentText(c->getZhansha(), 100, true),
        std::to_string(c->getMingzhong()),
        std::to_string(c->getShanbi()),
        percentText(c->getXingyun(), 100, true),
        percentText(def.intOr("crit"), 10, true),
        percentText(c->getZhuiji(), 10, true),
        std::to_string(def.intOr("costTili")),
    });
}

// ---- stunts and break-through ----

std::pair<int64_t, int64_t> cardDetailLayer::stuntTierAndPosition(int64_t s) {
    // The tier is the id divided by 21, rounded up, and the position restarts at 1 in each tier.
    // Id 21 gives tier 1, position 21; id 22 gives (22 + 20) / 21 = 2 and position 1; id 63 gives
    // tier 3, position 21. Ids must lie in 1 to 63: 64 would give tier 4 and position 22.
    const int64_t tier = (s + kStuntsPerTier - 1) / kStuntsPerTier;
    const int64_t position = s > 2 * kStuntsPerTier ? s - 2 * kStuntsPerTier : s > kStuntsPerTier ? s - kStuntsPerTier : s;
    return {tier, position};
}

void cardDetailLayer::setFetter() {
    const auto c = card();
    for (const auto& [slot, stunt] : c->getStuntIdLists()) {
        // Slots count from 0 and the widgets from 1, so slot 0 fills stunt_1.
        auto* button = dynamic_cast<fw::ui::Button*>(widget("stunt_" + std::to_string(slot + 1)));
        if (!button) continue;
        // An id outside the range has no picture and would lead to a wrong tier and position, so
        // the button keeps its layout look and gets no listener.
        if (stunt < 1 || stunt > kStuntMax) {
            PLOG_WARN("card") << "card " << wid_ << " holds stunt " << stunt << ", which has no picture";
            continue;
        }
        const auto [tier, position] = stuntTierAndPosition(stunt);
        const std::string face = "Json/GameBaseLayer/Stunt/type_" + std::to_string(tier) + ".png";
        button->loadTextures(face, face);
        auto mark = fw::ui::ImageView::create("Json/GameBaseLayer/Stunt/low" + std::to_string(position) + ".png");
        mark->setName("position");
        const auto size = button->getContentSize();
        mark->setPosition(size.width / 2, size.height / 2);
        button->addChild(mark);
        // The listener outlives this loop and so takes its own copy of the id.
        const int64_t id = stunt;
        button->addClickEventListener([this, id](fw::ui::Widget*) { showStuntDetail(id); });
    }
    const int64_t flag = c->getAssistFightFlag();
    for (int n = 1; n <= 3; ++n) {
        auto* breach = widget("breach_" + std::to_string(n));
        if (!breach) continue;
        const std::string mark = "Json/EditCard/assistFight/" + std::to_string(n) + ".png";
        if (auto* b = dynamic_cast<fw::ui::Button*>(breach)) b->loadTextures(mark, mark);
        // Bit n - 1 of the flag stands for break-through n. With a flag of 5, binary 101, buttons
        // 1 and 3 can be pressed and button 2 is greyed.
        if (flag & (int64_t{1} << (n - 1))) {
            breach->addClickEventListener([this, n](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                showSkillInfo(n);
            });
            continue;
        }
        // A button whose bit is not set takes no touch, and a grey copy of the same picture is
        // laid over it.
        breach->setTouchEnabled(false);
        auto grey = fw::ui::ImageView::create(mark);
        grey->setName("grey");
        grayFilter::setNodeGray(grey.get());
        grey->setPosition(59, 60);
        breach->addChild(grey);
    }
}

void cardDetailLayer::showStuntDetail(int64_t stuntId) {
    auto panel = app().loadCSBFile(kStuntPanel);
    if (!panel) return;
    panel->setName("StuntDetailPanel");
    fw::ui::Widget::coverWindowWithBackdrops(panel.get());
    // The panel goes into the page's layout root, so it shares that root's scale and disappears
    // with the page.
    uiWidget()->addChild(panel, kStuntPanelZ);
    // The panel is only for reading here, so its two lock buttons are hidden.
    for (const char* hidden : {"UnLockBtn", "LockBtn"})
        if (auto* w = fw::ui::seekWidget(panel.get(), hidden)) w->setVisible(false);
    const auto [tier, position] = stuntTierAndPosition(stuntId);
    if (auto* icon = child<fw::ui::ImageView>(panel.get(), "StuntIcon"))
        icon->loadTexture("Json/GameBaseLayer/Stunt/type_" + std::to_string(tier) + ".png");
    if (auto* name = child<fw::ui::ImageView>(panel.get(), "StuntName"))
        name->loadTexture("Json/GameBaseLayer/Stunt/low" + std::to_string(position) + ".png");
    if (auto* desc = child<fw::ui::Text>(panel.get(), "StuntDesc"))
        desc->setString(std::string(rowOr(db::stuntDef().row(stuntId)).strOr("desc")));
    fw::ui::Widget* raw = panel.get();
    if (auto* center = fw::ui::seekWidget(raw, "Panel_Center")) {
        center->setTouchEnabled(true);
        // The listener belongs to a child of the panel, so the plain pointer cannot outlive it; a
        // counted reference here would make the panel keep itself alive. Within the call, `keep`
        // holds the panel until the handler has ended.
        center->addClickEventListener([raw](fw::ui::Widget*) {
            eng::Ptr<fw::ui::Widget> keep(raw);
            raw->removeFromParent();
        });
    }
}

void cardDetailLayer::showSkillInfo(int n) {
    auto* detail = child<fw::ui::ImageView>(uiWidget(), "detail");
    // The number picks one of three column pairs in the kind's row, so anything outside 1 to 3 is
    // refused before a column name is built.
    if (!detail || n < 1 || n > 3) return;
    const db::Row& def = card()->getCardInfo();
    const std::string k = std::to_string(n);
    detail->loadTexture("Json/CardDetail/" + std::to_string(def.intOr("activeAddAttrID" + k)) + ".png");
    if (auto* num = child<fw::ui::Text>(detail, "num")) {
        num->setFontName(TTF_FILE::FZDH);
        num->setString("+" + std::to_string(def.intOr("activeAddAttrVal" + k)));
    }
    // The box stays up after this; pressing another button only changes its picture and number.
    detail->setVisible(true);
}

// ---- arms ----

void cardDetailLayer::setEquip() {
    const auto c = card();
    // The clamp keeps a bad slot count from naming widgets past the last slot or giving a negative
    // number.
    const int n = static_cast<int>(std::clamp<int64_t>(c->getArmOpenSlotNum(), 0, kArmSlots));
    for (int i = 2; i <= n; ++i)
        if (auto* slot = widget("equip_" + std::to_string(i))) slot->setVisible(true);
    // The first closed slot carries the hint. With 2 open slots equip_2 is shown and hint_3
    // appears, provided there is a third slot; with all slots open there is no hint.
    if (n + 1 <= kArmSlots)
        if (auto* hint = widget("hint_" + std::to_string(n + 1))) hint->setVisible(true);
    const auto& arms = c->getArm();
    for (int i = 1; i <= n; ++i) {
        auto* slot = widget("equip_" + std::to_string(i));
        if (!slot) continue;
        auto* empty = fw::ui::seekWidget(slot, "unEquipBg");
        auto* full = fw::ui::seekWidget(slot, "equipBg");
        auto* attrs = fw::ui::seekWidget(slot, "attr_Panel");
        const auto it = arms.find(i);
        const std::shared_ptr<arm> a = it != arms.end() ? it->second : nullptr;
        // Wraps a button's action so that the slot is noted first. The picker answers later with
        // nothing but an arm, and armSelCallBack then reads the slot from selectedSlot.
        auto pressed = [this, i](auto action) {
            return [this, i, action](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                selectedSlot = i;
                action();
            };
        };
        auto pick = [this] {
            // The picker's callback holds a counted reference, since the answer may come after the
            // page has been removed.
            eng::Ptr<cardDetailLayer> self(this);
            app().pushArmSelView([self](int64_t armWid) {
                // The picker covers the page's scene: a page that was removed meanwhile has no parent.
                if (self->getParent()) self->armSelCallBack({armWid});
            });
        };
        if (empty) empty->setVisible(!a);
        if (full) full->setVisible(bool(a));
        if (attrs) attrs->setVisible(bool(a));
        if (!a) {
            // An empty slot offers only the button that opens the picker; the name, picture and
            // attribute rows below need an arm.
            if (auto* adorn = fw::ui::seekWidget(slot, "adornBtn")) adorn->addClickEventListener(pressed(pick));
            continue;
        }
        const db::Row& def = a->getArmDef();
        if (auto* pic = child<fw::ui::ImageView>(slot, "armPic")) {
            pic->setVisible(true);
            pic->setScale(0.34f);
            pic->loadTexture(Common::getArmIconById(def.intOr("icon")));
        }
        if (auto* frame = child<fw::ui::ImageView>(slot, "framePic")) {
            frame->loadTexture("photo/newAssets/quality/frame" + std::to_string(def.intOr("quality")) + ".png");
            if (auto* parent = frame->getParent()) {
                const auto size = parent->getContentSize();
                frame->setPosition(size.width / 2, size.height / 2 + 10);
                // The frame keeps to its box (the slot's icon column) whatever its picture's size.
                const auto own = frame->getContentSize();
                // The scale is the smallest of 1 and the two fits, so a picture is shrunk but
                // never enlarged. A 200 x 150 picture in a 100 x 140 box gives min(1, 0.5, 120 /
                // 150 = 0.8) = 0.5. A picture without a size is left alone, which avoids a
                // division by zero.
                if (own.width > 0 && own.height > 0)
                    frame->setScale(std::min({1.f, size.width / own.width, (size.height - 20) / own.height}));
            }
            if (auto* pic = child<fw::ui::ImageView>(frame, "armPic")) {
                const auto size = frame->getContentSize();
                pic->setPosition(size.width / 2, size.height / 2);
            }
        }
        if (auto* name = child<fw::ui::Text>(slot, "armName")) {
            name->setFontName(TTF_FILE::FZDH);
            name->setString(std::string(def.strOr("name")));
            if (auto colour = armManager::getArmColorById(a->getId())) name->setTextColor(*colour);
        }
        // All rows are hidden first because this method runs again after a change: a new arm with
        // fewer attributes would otherwise leave the old arm's rows on view.
        for (int k = 1; k <= kAttrRows; ++k)
            if (auto* row = fw::ui::seekWidget(slot, "attr_" + std::to_string(k))) row->setVisible(false);
        const auto& list = a->getTotalAttrInfo();
        // Attributes beyond the number of rows are not shown.
        for (size_t k = 0; k < list.size() && k < static_cast<size_t>(kAttrRows); ++k) {
            auto* row = fw::ui::seekWidget(slot, "attr_" + std::to_string(k + 1));
            if (!row) continue;
            row->setVisible(true);
            if (auto* t = child<fw::ui::Text>(row, "name")) t->setString(msgText("ARM_ATTR", list[k].attrtype));
            if (auto* t = child<fw::ui::Text>(row, "num")) {
                std::string plus = "+";
                t->setString(plus.append(std::to_string(list[k].value)));
            }
        }
        if (auto* change = fw::ui::seekWidget(slot, "ChgArmBtn")) change->addClickEventListener(pressed(pick));
        if (auto* remove = fw::ui::seekWidget(slot, "removeBtn"))
            remove->addClickEventListener(pressed([this, i] {
                // The card is looked up at the press, not when the button was wired, so the
                // request carries its current ids.
                const auto now = card();
                unEquipArmReq(i, now->getId(), now->getWid());
            }));
    }
}

void cardDetailLayer::sendArm(int msgType, int slot, int64_t armId, int64_t armWid, int64_t cardId, int64_t cardWid) {
    auto req = playerdeps::request(MSG_TYPE::ARM_REQ);
    req["MsgType"] = msgType;
    // The page counts slots from 1 and the message from 0: slot 3 goes out as Idx 2. pendingArm_
    // stores the same 0-based number so that it can be compared with the answer directly.
    req["Idx"] = slot - 1;
    req["ArmID"] = armId;
    req["ArmWid"] = armWid;
    req["CardID"] = cardId;
    req["CardWid"] = cardWid;
    // Noted before the send, so the answer finds it in place however soon it comes. There is one
    // such note: a second request overwrites the first, whose answer is then ignored unless type
    // and slot are the same.
    pendingArm_ = PendingArm{msgType, slot - 1};
    playerdeps::send(MSG_TYPE::ARM_REQ, req);
}

void cardDetailLayer::equipArmReq(int slot, int64_t armId, int64_t armWid, int64_t cardId, int64_t cardWid) {
    if (auto op = armOp("CLT_ARM_PUT_ON")) sendArm(*op, slot, armId, armWid, cardId, cardWid);
}

void cardDetailLayer::unEquipArmReq(int slot, int64_t cardId, int64_t cardWid) {
    // Taking an arm off needs no arm ids, so both go as 0 and the slot with the card tells which
    // arm is meant.
    if (auto op = armOp("CLT_ARM_PUT_DOWN")) sendArm(*op, slot, 0, 0, cardId, cardWid);
}

void cardDetailLayer::armSelCallBack(const armSelChoice& choice) {
    const auto& player = currentMainPlayer();
    auto* arms = player ? player->getArmManager() : nullptr;
    // The picker returns only the wid, so the arm is fetched from the bag here for its kind id. If
    // it is gone by now, no request is sent.
    auto a = arms ? arms->getArmByWid(choice.armWid) : nullptr;
    if (!a) {
        PLOG_WARN("card") << "arm " << choice.armWid << " is not in the arm bag; nothing sent";
        return;
    }
    const auto c = card();
    equipArmReq(selectedSlot, a->getId(), a->getWid(), c->getId(), c->getWid());
}

void cardDetailLayer::onArmRes(const nlohmann::json& data) {
    const int msgType = static_cast<int>(plat::jsonInt(data, "MsgType"));
    const int64_t idx = plat::jsonInt(data, "Idx");
    // Only the answer to this page's own request: another screen's arm change is not this card's.
    if (!pendingArm_ || pendingArm_->msgType != msgType || pendingArm_->idx != idx) return;
    // Cleared before the remaining checks, so an answer that is then refused also ends the wait
    // and is not matched twice.
    pendingArm_.reset();
    auto* cards = bag();
    // The bag is asked directly instead of through card(), because the fallback own_ serves only
    // for display and must not receive the change.
    auto c = cards ? cards->getCardByWid(wid_) : nullptr;
    if (!c) {
        PLOG_WARN("card") << "arm answer for card " << wid_ << ", which left the bag";
        return;
    }
    // Both calls below are given the message's 0-based slot, whereas setEquip looks arms up from
    // 1.
    const auto on = armOp("CLT_ARM_PUT_ON"), off = armOp("CLT_ARM_PUT_DOWN");
    if (on && msgType == *on) {
        const int64_t armId = plat::jsonInt(data, "ArmID"), armWid = plat::jsonInt(data, "ArmWid");
        // An answer to putting an arm on must name one; zero or negative ids would otherwise be
        // written into the card.
        if (armId <= 0 || armWid <= 0) {
            PLOG_WARN("card") << "arm answer without an arm; ignored";
            return;
        }
        c->equipArm(static_cast<int>(idx), armId, armWid);
    } else if (off && msgType == *off) {
        c->unEquipArm(static_cast<int>(idx));
    } else {
        return;
    }
    // The team screen is told only when the page was opened with a team index above 0, and only
    // after the card has changed, so listeners read the new arms.
    if (teamIdx > 0) cards->dispatchEvent({{"name", EVENT_CODE::UPDATETEAM}, {"teamIndex", teamIdx}});
    // Both are redrawn, since an arm changes the card's values as well as its slot.
    setAttr();
    setEquip();
}

void cardDetailLayer::onEnter() {
    cardDetailFrame::onEnter();
    const auto& player = currentMainPlayer();
    if (auto* arms = player ? player->getArmManager() : nullptr)
        armListener_ = arms->addEventListener(EVENT_CODE::UPDATEARM, [this](const fw::EventRecord& e) {
            const auto it = e.find("data");
            if (it != e.end() && it->is_object()) onArmRes(*it);
        });
}

void cardDetailLayer::onExit() {
    // The listener's callback uses a bare `this`, so it is released as soon as the page leaves the
    // stage; onEnter registers a new one if the page returns.
    armListener_.reset();
    cardDetailFrame::onExit();
}
