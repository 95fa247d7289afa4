/*
 * Runs a tab where the player picks a card, looks at its three slots and asks to open one for gold
 * and another card. The picker calls onCardSel, which stores the card's id and flags and selects
 * slot 1; a tap on a skill picture moves the selection and shows its texts. activate checks the
 * price, finds the card to use up and sends the request once the player confirms. The result
 * arrives as an event of the card bag, and onAnswer rereads the flags. The chosen card is held by
 * id and looked up again at each use.
 */
#include "app/layer/stren/AssistFightLayer.h"

#include <string>
#include <vector>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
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
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {

using growthui::cardBag;
using growthui::setText;
using growthui::toast;
// Null when another kind of scene is running.
MainScene* homeScene() { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }
std::string attrName(int64_t id) { return msgText("CARD_ATTR", static_cast<int>(id)); }

}  // namespace

assistFightLayer::assistFightLayer() {
    setName("assistFightLayer");
    auto root = app().loadCCSJsonFile(kLayout);
    // An empty widget replaces a layout that fails to load, so uiWidget still has a node; each
    // lookup below is checked for null.
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root);
    // These stay hidden until onCardSel has a card to show in them.
    for (const char* n : {"RoleImg", "RoleImgShadow", "CardName", "Panel_Main"})
        if (auto* w = find(n)) w->setVisible(false);
    if (auto* touch = find("TouchPanel")) {
        touch->setTouchEnabled(true);
        touch->addClickEventListener([this](fw::ui::Widget*) { showCardSelLayer(); });
    }
    for (int k = 1; k <= 3; ++k)
        if (auto* s = find(("skill_" + std::to_string(k)).c_str())) {
            s->setTouchEnabled(true);
            s->addClickEventListener([this, k](fw::ui::Widget*) {
                // Without a chosen card there are no slot values to show.
                if (cardWid == 0) return;
                app().playSound(SOUNDS_FX::NORMALBTN);
                selectSlot(k);
                showSlotInfo(k);
            });
        }
    if (auto* b = find("ActivateBtn"))
        b->addClickEventListener([this](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            growthui::lockFor(w, 1);
            activate();
        });
}

fw::ui::Widget* assistFightLayer::find(const char* name) const { return app().findWidget(uiWidget, name, kLayout); }

void assistFightLayer::onEnter() {
    StrenTab::onEnter();
    // The subscription lasts from enter to exit, so a tab off the screen ignores answers; without
    // a bag there is none. An event without data becomes an empty object.
    if (auto* bag = cardBag())
        answer_ = bag->addEventListener(EVENT_CODE::UPDATESKILL, [this](const nlohmann::json& e) {
            onAnswer(e.contains("data") ? e["data"] : nlohmann::json::object());
        });
}

void assistFightLayer::onExit() {
    answer_ = {};
    StrenTab::onExit();
}

void assistFightLayer::showCardSelLayer() {
    // The callback holds a counted reference, so the tab is still alive if the picker reports its
    // choice after the tab has left the screen.
    auto picker = assistCardSelLayer::create(
        [self = eng::Ptr<assistFightLayer>(this)](const cardSelChoice& c) { self->onCardSel(c.pkgWid); });
    growthui::openPicker(picker.get(), 10);
}

void assistFightLayer::onCardSel(int64_t pkgWid) {
    auto* bag = cardBag();
    auto card = bag ? bag->getCardByWid(pkgWid) : nullptr;
    // An id the bag doesn't know leaves the former card and flags in place.
    if (!card) return;
    cardWid = pkgWid;
    flags = card->getAssistFightFlag();
    if (auto* name = dynamic_cast<fw::ui::ImageView*>(find("CardName"))) {
        name->loadTexture("photo/newAssets/cardname/" + std::to_string(card->getGroupId()) + ".png");
        name->setScale(0.6f);
        name->setVisible(true);
    }
    const std::string portrait = Common::getHugeIconPathById(card->getIconId(), card->isPoYi());
    for (const char* n : {"RoleImg", "RoleImgShadow"})
        if (auto* img = dynamic_cast<fw::ui::ImageView*>(find(n))) {
            img->loadTexture(portrait);
            img->setVisible(true);
        }
    if (auto* shadow = find("RoleImgShadow")) shadow->setOpacity(150);
    // The prompt gives way to the card: its name picture already names it.
    if (auto* prompt = find("RoleNameLabel")) prompt->setVisible(false);
    if (auto* main = find("Panel_Main")) main->setVisible(true);
    const db::Row& row = card->getCardInfo();
    for (int k = 1; k <= 3; ++k)
        setText(find(("Label_" + std::to_string(k)).c_str()),
                formatText(msgText("ASSISTFIGHT_TIPS", "THREE"),
                           {row.intOr(db::FieldName::numbered("activeAddAttrVal", k)),
                            attrName(row.intOr(db::FieldName::numbered("activeAddAttrID", k)))}));
    // Last, because selectSlot redraws from the cardWid and flags set above.
    selectSlot(1);
}

void assistFightLayer::selectSlot(int k) {
    // Slots count from 1, as the table's numbered fields do; other values are ignored.
    if (k < 1 || k > 3) return;
    slot = k;
    for (int i = 1; i <= 3; ++i)
        if (auto* mark = find(("ImgState_" + std::to_string(i)).c_str())) mark->setVisible(i == k);
    redrawStatus();
}

// A full-screen layer over the scene with the slot's texts; any touch that ends closes it.
void assistFightLayer::showSlotInfo(int k) {
    auto* bag = cardBag();
    auto card = bag && cardWid ? bag->getCardByWid(cardWid) : nullptr;
    auto* scene = eng::director().getRunningScene();
    if (!card || !scene) return;
    const db::Row& row = card->getCardInfo();
    auto field = [&](const char* stem) { return row.intOr(db::FieldName::numbered(stem, k)); };
    const int64_t amount = field("activeAddAttrVal");
    const std::string attr = attrName(field("activeAddAttrID"));
    std::vector<std::string> lines;
    // Slot k is bit k - 1 of flags: a value of 5 has bits 0 and 2 set, so slots 1 and 3 are open.
    // An open slot gets one line, a closed one its requirements and its gain.
    if (flags & (int64_t{1} << (k - 1))) {
        lines.push_back(formatText(msgText("ASSISTFIGHT_TIPS", "ACTIVE"), {attr, amount}));
    } else {
        const db::Row* eat = db::cardDef().row(field("activeID"));
        lines.push_back(formatText(msgText("ASSISTFIGHT_TIPS", "ONE"),
                                   {field("activeLvl"), std::string(eat ? eat->strOr("name") : ""), field("activeUse")}));
        lines.push_back(formatText(msgText("ASSISTFIGHT_TIPS", "TWO"), {amount, attr}));
    }
    auto layer = eng::LayerColor::create({0, 0, 0, 100});
    layer->setName("AssistInfoLayer");
    layer->setTouchEnabled(true);
    eng::Node* self = layer.get();
    // Removal waits for a scheduled call, so the layer isn't destroyed inside its own touch
    // callback. self is a plain pointer because a counted one stored in the layer's callbacks
    // would keep the layer alive.
    layer->setTouchCallbacks({.began = [](eng::Touch&) { return true; },
                              .ended = [self](eng::Touch&) { self->scheduleOnce([self](double) { self->removeFromParent(); }, 0); }});
    const auto win = eng::director().getWinSize();
    auto panel = fw::ui::ImageView::create("bg9scale/jiugongge.png");
    panel->setScale9Enabled(true);
    panel->ignoreContentAdaptWithSize(false);
    panel->setContentSize({640, 100});
    panel->setPosition(win.width / 2, win.height / 2);
    layer->addChild(panel);
    for (size_t i = 0; i < lines.size(); ++i) {
        auto label = fw::ui::Text::create(lines[i], "", 22);
        // One line sits at 50, the middle of the 100-high panel; two sit at 68 and 32.
        const float dy = lines.size() == 1 ? 0.0f : (i == 0 ? 18.0f : -18.0f);
        label->setPosition(320, 50 + dy);
        panel->addChild(label);
    }
    scene->addChild(layer, 300);
}

void assistFightLayer::redrawStatus() {
    auto* bag = cardBag();
    auto card = bag && cardWid ? bag->getCardByWid(cardWid) : nullptr;
    if (!card) return;
    for (int k = 1; k <= 3; ++k) {
        const bool open = (flags & (int64_t{1} << (k - 1))) != 0;
        if (auto* mark = find(("closed_" + std::to_string(k)).c_str())) mark->setVisible(!open);
    }
    // The price follows the selected slot, while the marks above cover all three.
    setText(find("GoldNum"), std::to_string(card->getCardInfo().intOr(db::FieldName::numbered("activeUse", slot))));
}

void assistFightLayer::activate() {
    auto* bag = cardBag();
    auto card = bag && cardWid ? bag->getCardByWid(cardWid) : nullptr;
    const auto& p = currentMainPlayer();
    if (!card || !p) {
        toast(MESSAGE_TIPS("EVOLVE_ERR_NOCARD"));
        return;
    }
    const db::Row& row = card->getCardInfo();
    const int64_t price = row.intOr(db::FieldName::numbered("activeUse", slot));
    // Gold equal to the price is enough. Nothing is deducted here.
    if (p->getGoldNum() < price) {
        toast(MESSAGE_TIPS("COIN_NOT_ENOUGH"));
        return;
    }
    auto stuff = stren::breakStuff(*bag, *card, slot);
    if (!stuff) {
        toast(MESSAGE_TIPS("CARD_NOT_EXIST"));
        return;
    }
    useCardWid = stuff->getWid();
    auto* home = homeScene();
    if (!home) return;
    const std::string text = formatText(msgText("ASSISTFIGHT_TIPS", "VERIFY"), {price});
    // Everything the request needs is copied now, so choosing another card or slot while the box
    // is open can't change what the player confirms. The index goes out counted from 0: slot 3
    // sends 2.
    const int64_t kind = card->getId(), wid = card->getWid(), useKind = stuff->getId(), useWid = stuff->getWid();
    const int idx = slot - 1;
    home->showConfirmBox(text, [kind, wid, useKind, useWid, idx] {
        auto req = playerdeps::request(MSG_TYPE::CARD_ACTIVE_REQ);
        req["CardID"] = kind;
        req["CardWID"] = wid;
        req["UseCardID"] = useKind;
        req["UseCardWID"] = useWid;
        req["Idx"] = idx;
        playerdeps::send(MSG_TYPE::CARD_ACTIVE_REQ, req);
    });
}

void assistFightLayer::onAnswer(const nlohmann::json& answer) {
    const int64_t succ = stren::answerCode(answer);
    // A refusal shows its message and leaves flags and the drawn slots unchanged.
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    toast(MESSAGE_TIPS("ACTIVATE_SUCCESS"));
    auto* bag = cardBag();
    // flags is a copy taken when the card was chosen, so it must be read again before redrawStatus
    // draws from it.
    if (auto card = bag && cardWid ? bag->getCardByWid(cardWid) : nullptr) flags = card->getAssistFightFlag();
    redrawStatus();
}
