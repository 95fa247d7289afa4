// The divine-weapon tab's guard panel, weapon panel and its two overlays (seal list, rules).
#include "app/layer/stren/StrenWeaponLayer.h"

#include <string>

#include "app/MyApp.h"
#include "app/card/CardLayer.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/effect/UIEffect.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layer/stren/WeaponPickers.h"
#include "app/layer/stren/WeaponRules.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Layout.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

using growthui::cardBag;

// Row colours come in pairs that must stay apart: kWhite marks an active node or a lit relation,
// kDimRow an inactive node, kOff a relation no guard has lit.
constexpr eng::Color3B kWhite{255, 255, 255}, kOff{163, 127, 121}, kDimRow{176, 166, 156}, kCaption{129, 236, 167};
constexpr eng::Color4B kOutline{90, 40, 20, 255};
constexpr eng::Color3B kBrown{90, 40, 20};
// initAttrListView puts this tag on each row's label and updataWeaponAttribute finds the label by
// it. If the two ever differ, the rows are skipped and stay blank.
constexpr int kRowLabelTag = 10000002;
// Both a count and an offset: item[0] to item[2] are the relations, item[3] to item[5] the guard
// slots. Guard slot 2 is therefore item[3 + 2 - 1], which is item[4].
constexpr int kGuardSlots = 3;
constexpr const char* kRelationOff = "Json/GameBaseLayer/WeaponLayer/sxwjh_bg.png";
constexpr const char* kRelationOn = "Json/GameBaseLayer/WeaponLayer/sxjh_bg.png";

fw::ui::Text* textIn(eng::Node* root, const std::string& name) { return fw::ui::seekWidget<fw::ui::Text>(root, name); }

// Accepts null, so callers can pass the result of a widget search unchecked.
void styled(fw::ui::Text* t, const char* font = TTF_FILE::FZY4) {
    if (!t) return;
    t->setFontName(font);
    t->enableOutline(kOutline, 2);
}

// Types count from 1 up to and including the text count. A type outside that range gives an empty
// name, so its line reads just "+5".
std::string attrName(int64_t type) {
    return type >= 1 && type <= msgCount("CARD_WEAPON_ATTR") ? msgText("CARD_WEAPON_ATTR", static_cast<int>(type)) : std::string();
}

}  // namespace

// ---- guards ----

void StrenWeaponLayer::initEscontListView() {
    for (size_t i = 0; i < item.size(); ++i) item[i] = find(("item_" + std::to_string(i + 1)).c_str());
    for (size_t s = 0; s < kGuardSlots; ++s)
        if (auto* label = textIn(item[s], "Label_sx")) {
            styled(label);
            label->setString("");
        }
    for (size_t s = kGuardSlots; s < item.size(); ++s) {
        eng::Node* slot = item[s];
        if (!slot) continue;
        styled(textIn(slot, "label_name"));
        // The stars start their endless 1.2 second fade here, once. Later refreshes only show or
        // hide them; starting the action there would stack a new fade on every refresh.
        for (int k = 1; k <= 5; ++k)
            if (auto* star = fw::ui::seekWidget(slot, "Star" + std::to_string(k)))
                star->runAction(eng::repeatForever(eng::sequence(eng::fadeTo(0.6, 150), eng::fadeTo(0.6, 255))));
        if (auto* caption = textIn(slot, "Attrsm")) {
            styled(caption);
            caption->setString(MESSAGE_TIPS("WEAPON_ATTRSM"));
            caption->setTextColor(kCaption);
        }
        for (int j = 1; j <= 3; ++j)
            if (auto* a = textIn(slot, "Attr_" + std::to_string(j))) {
                styled(a);
                a->setString("");
            }
        if (auto* add = fw::ui::seekWidget(slot, "Button_adddn"))
            add->addClickEventListener([this](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                showEscortCardSelLayer(curSelCardWid);
            });
    }
    if (auto* arrow = find("Button_jt")) {
        arrow->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(0.5, 0.9f), eng::scaleTo(0.5, 1.1f))));
        arrow->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            auto* list = dynamic_cast<fw::ui::ScrollView*>(guardList_);
            if (list && list->getDirection() == fw::ui::ScrollView::Direction::Vertical) list->scrollToBottom(0.3);
        });
    }
}

// The callback holds a counted reference to the tab, so the tab outlives the picker and the answer
// never reaches a destroyed object. With no card chosen there is no owner to pick for, so nothing
// opens.
void StrenWeaponLayer::showEscortCardSelLayer(int64_t wid) {
    if (wid == 0) return;
    eng::Ptr<StrenWeaponLayer> self(this);
    auto picker = EscortCardSelLayer::create(wid, [self](const cardSelChoice& c) { self->EscontSelCallBack(c); });
    growthui::openPicker(picker.get(), 100);
}

// Owner and guard are looked up again by id, because the bag may have changed while the picker was
// open. Nothing is drawn here: the slots change when updataEscort next runs on the updated bag.
void StrenWeaponLayer::EscontSelCallBack(const cardSelChoice& choice) {
    auto* bag = cardBag();
    auto owner = bagCard(curSelCardWid);
    auto guard = bagCard(choice.pkgWid);
    if (!bag || !owner || !guard) {
        PLOG_WARN("weapon") << "guard " << choice.pkgWid << " or its owner is not in the bag; nothing sent";
        return;
    }
    // The request names each card by kind and by bag id, owner first. This path passes 2 where
    // askRemoveGuard passes 3; the argument order is the same in both.
    bag->ChangeEscort(owner->getId(), owner->getWid(), 2, guard->getId(), guard->getWid());
}

void StrenWeaponLayer::askRemoveGuard(int64_t guardWid) {
    auto owner = bagCard(curSelCardWid);
    auto guard = bagCard(guardWid);
    if (!owner || !guard || !confirmBox) return;
    putOverlaysOnScene();
    eng::Ptr<StrenWeaponLayer> self(this);
    // The ids are copied so that the answer applies to the pair named in the question, even if
    // another card is chosen or the card objects are replaced before the player confirms.
    const int64_t ownerKind = owner->getId(), ownerWid = owner->getWid(), guardKind = guard->getId();
    confirmBox->showConfirmMessageBox(formatText(MESSAGE_TIPS("ESCORT_UNINSTALL"), {guard->getName()}),
                                      [ownerKind, ownerWid, guardKind, guardWid] {
                                          if (auto* bag = cardBag()) bag->ChangeEscort(ownerKind, ownerWid, 3, guardKind, guardWid);
                                      });
}

// Redraws the guard panel in a fixed order: fetch the card, blank every slot and relation, then
// fill from the card's guards. Blanking first is what makes a removed guard disappear, as
// showGuard runs only for guards that exist. With no card the slots stay empty.
void StrenWeaponLayer::updataEscort() {
    curCard = bagCard(curSelCardWid);
    OnOffHwButton();
    for (size_t s = kGuardSlots; s < item.size(); ++s) {
        eng::Node* slot = item[s];
        if (!slot) continue;
        if (auto* add = fw::ui::seekWidget(slot, "Button_adddn")) add->setVisible(true);
        if (auto* card = fw::ui::seekWidget(slot, "Panel_card")) card->setVisible(false);
        if (auto* name = textIn(slot, "label_name")) name->setString("");
        for (int k = 1; k <= 5; ++k)
            if (auto* star = fw::ui::seekWidget(slot, "Star" + std::to_string(k))) star->setVisible(false);
        for (int j = 1; j <= 3; ++j)
            if (auto* a = textIn(slot, "Attr_" + std::to_string(j))) a->setString("");
    }
    const int64_t ownerGroup = curCard ? curCard->getGroupId() : -1;
    // Puts each relation in its unlit state with its hint text. This has to come before the
    // showGuard calls, which overwrite the relations their guard fulfils; run afterwards, it would
    // switch them off again.
    for (int s = 1; s <= kGuardSlots; ++s) {
        eng::Node* slot = item[static_cast<size_t>(s - 1)];
        if (!slot) continue;
        auto* label = textIn(slot, "Label_sx");
        if (label) {
            label->setTextColor(kOff);
            label->setString("");
        }
        if (auto* bg = dynamic_cast<fw::ui::ImageView*>(slot)) bg->loadTexture(kRelationOff);
        // Of several rows for one slot the first in table order speaks for it.
        for (const auto& row : db::cardGuardRelationDef().rows())
            if (curCard && row.intOr("cardID") == ownerGroup && row.intOr("Sequence") == s) {
                if (label) label->setString(std::string(row.strOr("Inspiration")));
                break;
            }
    }
    if (curCard) {
        const auto& guards = curCard->getGuards();
        // A guard's place in the list is its slot: guards[0] fills slot 1. Entries past the third
        // have no slot and are ignored.
        for (size_t k = 0; k < guards.size() && k < kGuardSlots; ++k) showGuard(static_cast<int>(k) + 1, guards[k]);
    }
    updateStrenWeaponInfo(curSelCardWid);
}

// Fills guard slot k, which must be 1 to 3, and lights the relations this guard fulfils. It
// expects a slot that updataEscort has just blanked, since it writes only the attributes present
// in the entry.
void StrenWeaponLayer::showGuard(int k, const nlohmann::json& entry) {
    eng::Node* slot = item[static_cast<size_t>(kGuardSlots + k - 1)];
    if (!slot) return;
    const auto& attrs = plat::jsonArray(entry, "Attrs");
    for (size_t j = 0; j < attrs.size() && j < 3; ++j) {
        auto* a = textIn(slot, "Attr_" + std::to_string(j + 1));
        if (!a) continue;
        const int64_t value = plat::jsonInt(attrs[j], "Value");
        a->setString(attrName(plat::jsonInt(attrs[j], "Type")) + "+" + std::to_string(value));
        // Visibility is set both ways because updataEscort clears only the text. A line hidden for
        // a value of 0 would otherwise stay hidden when a later guard has a value there.
        a->setVisible(value != 0);
    }
    // Hidden before the guard is looked up: the entry alone makes the slot taken, whether or not
    // its card is in the bag.
    if (auto* add = fw::ui::seekWidget(slot, "Button_adddn")) add->setVisible(false);
    auto* panel = fw::ui::seekWidget(slot, "Panel_card");
    if (!panel) return;
    panel->setVisible(true);
    const int64_t guardWid = plat::jsonInt(entry, "WID");
    auto guard = bagCard(guardWid);
    auto* img = fw::ui::seekWidget<fw::ui::ImageView>(panel, "cardImg");
    // A guard that is not in the bag holds its slot, but has no portrait and cannot be taken off.
    panel->setTouchEnabled(guard != nullptr);
    if (img) img->setVisible(guard != nullptr);
    // A guard with three stars shows Star1 to Star3 and hides the other two; without a guard all
    // five are hidden.
    for (int s = 1; s <= 5; ++s)
        if (auto* star = fw::ui::seekWidget(slot, "Star" + std::to_string(s))) star->setVisible(guard && s <= guard->getStar());
    if (!guard) {
        PLOG_INFO("weapon") << "guard " << guardWid << " of card " << curSelCardWid << " is not in the bag";
        // The panel is reused between refreshes, so it may still carry the listener of the guard
        // shown before. Clearing it keeps a tap from asking to remove that earlier guard.
        panel->addClickEventListener(nullptr);
        return;
    }
    if (img) {
        img->loadTexture(Common::getSmallIconPathById(guard->getIconId(), false));
        // The border is created on the first guard and found by name afterwards, so refreshes
        // change its texture and do not pile up new borders.
        auto* border = img->getChildByName<fw::ui::ImageView>("cardBorder");
        if (!border) {
            auto b = fw::ui::ImageView::create();
            b->setName("cardBorder");
            img->addChild(b, 1);
            border = b.get();
        }
        border->loadTexture(Common::getSmallIconBorderByQuality(guard->getQuality()));
        const auto s = img->getContentSize();
        border->setPosition(s.width / 2, s.height / 2);
    }
    if (auto* name = textIn(slot, "label_name")) name->setString(std::string(guard->getName()));
    const int64_t ownerGroup = curCard ? curCard->getGroupId() : -1;
    // Every row is read, with no stop at the first match, because one guard may light several
    // relations. Rows with Sequence 1 and 3 for this pair light item[0] and item[2]. If two
    // matching rows share a Sequence, the later one's text remains.
    for (const auto& row : db::cardGuardRelationDef().rows()) {
        if (row.intOr("cardID") != ownerGroup || row.intOr("guardID") != guard->getGroupId()) continue;
        const int64_t seq = row.intOr("Sequence");
        // Keeps the index inside the relations: a Sequence of 4 would reach item[3], which is a
        // guard slot, and 0 would fall before the array.
        if (seq < 1 || seq > kGuardSlots) continue;
        eng::Node* rel = item[static_cast<size_t>(seq - 1)];
        if (!rel) continue;
        if (auto* bg = dynamic_cast<fw::ui::ImageView*>(rel)) bg->loadTexture(kRelationOn);
        if (auto* label = textIn(rel, "Label_sx")) {
            // Replaces the hint text with the bonus actually gained, the attribute's name and its
            // value.
            label->setString(attrName(row.intOr("SpecialType")) + "+" + std::to_string(row.intOr("SpecialValue")));
            label->setTextColor(kWhite);
        }
    }
    // Captures the id by value. The entry is a reference into the card's guard data and may be
    // gone by the time of the tap.
    panel->addClickEventListener([this, guardWid](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        askRemoveGuard(guardWid);
    });
}

// ---- weapon panel ----

void StrenWeaponLayer::updateStrenWeaponInfo(int64_t wid) {
    if (attrListView_) attrListView_->setVisible(true);
    auto card = bagCard(wid);
    if (!card) return;
    if (weaponPanel_) weaponPanel_->setVisible(true);
    growthui::setText(find("Label_bqname"), card->getWeaponName());
    // Set before showWeaponAnmi, which reads wLvl to decide the auras. A negative level counts as
    // 0.
    wLvl = std::max<int64_t>(0, card->getWeaponLevel());
    // The icon has two stages only, level 0 and level 1 or above. Weapon type 3 at level 2 loads
    // "photo/weaponIcon/3_1.png".
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(weaponImg_))
        img->loadTexture("photo/weaponIcon/" + std::to_string(card->getWeaponType()) + "_" + std::to_string(std::min<int64_t>(wLvl, 1)) + ".png");
    OnOffHwButton();
    if (panelCard_) {
        // The chosen card's tile, made anew on every refresh: it shows the card as the bag has it
        // now (values, hit points).
        panelCard_->removeAllChildren();
        auto tile = cardLayer::create(*card);
        tile->setAnchorPoint({0.5f, 0.5f});
        const auto s = panelCard_->getContentSize();
        tile->setPosition(s.width / 2, s.height / 2);
        tile->showCardDetailView();
        panelCard_->addChild(tile, -1);
        // A plain pointer to a tile the panel owns. It is valid only until the panel's children
        // are next removed, so it must be set again after every rebuild.
        strenCard = tile.get();
    }
    updataWeaponAttribute();
    showWeaponAnmi();
}

void StrenWeaponLayer::showWeaponAnmi() {
    if (weaponImg_ && !pulsing_) {
        pulsing_ = true;  // once for the tab's life; later refreshes never stack a second pulse
        weaponImg_->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(1.5, 0.95f), eng::scaleTo(1.5, 1.0f))));
    }
    // Auras add up with the level: at level 2 the first two show and the third is hidden, and from
    // level 3 all three show. Each is created when first needed, then only hidden or shown, so
    // switching cards does not build it again.
    for (int i = 1; i <= 3; ++i) {
        auto*& aura = weaponAnimEffect[static_cast<size_t>(i - 1)];
        if (i <= wLvl) {
            if (!aura && weaponPanel_) {
                auto a = effectMgr->createEffectSp("shenbing");
                const auto s = weaponPanel_->getContentSize();
                a->setPosition(s.width / 2, s.height / 2);
                a->setScale(4);
                weaponPanel_->addChild(a, 1);
                a->getAnimation().play("shenbing_0" + std::to_string(i));
                aura = a.get();
            }
            if (aura) aura->setVisible(true);
        } else if (aura) {
            aura->setVisible(false);
        }
    }
}

// Builds the fixed rows once, with empty labels. The row index later serves as the node number, so
// the order of insertion must match attrRows_. If the list is missing, attrRows_ stays null and
// updataWeaponAttribute skips every row.
void StrenWeaponLayer::initAttrListView() {
    auto* list = dynamic_cast<fw::ui::ListView*>(attrListView_);
    if (!list) return;
    for (size_t r = 0; r < attrRows_.size(); ++r) {
        auto row = fw::ui::Layout::create();
        row->setContentSize({445, 30});
        row->setTouchEnabled(true);
        row->setSwallowTouches(true);
        auto label = fw::ui::Text::create("", TTF_FILE::FZY4, 18);
        styled(label.get());
        label->setTag(kRowLabelTag);
        label->setName("attrLine");  // the list's own size, under the screen's readable floor
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(5, 10);
        label->setTextHorizontalAlignment(eng::HAlign::Left);
        row->addChild(label);
        list->pushBackCustomItem(row.get());
        attrRows_[r] = row.get();
    }
}

// Fills each row from the card's level at that node. The text record is looked up by weapon kind,
// the level that weapon::shownLevel gives, and node; without a bag every row falls back to the
// node's name.
void StrenWeaponLayer::updataWeaponAttribute() {
    if (!curCard) return;
    auto* bag = cardBag();
    const int64_t kind = curCard->getHakkeroType();
    const auto& nodes = curCard->getMatrixsInfo();
    for (size_t r = 0; r < attrRows_.size(); ++r) {
        auto* label = attrRows_[r] ? dynamic_cast<fw::ui::Text*>(attrRows_[r]->getChildByTag(kRowLabelTag)) : nullptr;
        if (!label) continue;
        const int n = static_cast<int>(r);
        const int64_t level = weapon::nodeLevel(nodes, n);
        const db::Row* rec = bag ? bag->getMartrixAttr(kind, weapon::shownLevel(level), n) : nullptr;
        // Without a text record the row names its node and shows no effect.
        std::string text = rec ? std::string(rec->strOr("name")) : weapon::nodeName(n);
        text += ":";
        // Empty effects are skipped and the others joined by single spaces. A record named "X"
        // with "a", an empty second effect and "b" reads "X:a b".
        bool first = true;
        for (const char* f : {"attrchg1", "attrchg2", "attrchg3"}) {
            const std::string_view v = rec ? rec->strOr(f) : std::string_view();
            if (v.empty()) continue;
            if (!first) text += " ";
            text += v;
            first = false;
        }
        label->setString(text);
        // A node not yet active reads dimmer than an active one, yet legible on the dark panel.
        label->setOpacity(level > 0 ? 255 : 190);
        label->setTextColor(level > 0 ? kWhite : kDimRow);
    }
}

// ---- overlays ----

void StrenWeaponLayer::showPlayRuleLayer() {
    if (!playRuleLayer) {
        playRuleLayer = app().loadCCSJsonFile(kRuleLayout);
        if (!playRuleLayer) return;
        if (auto* note = textIn(playRuleLayer.get(), "noteText")) {
            note->setFontName(TTF_FILE::FZDH);
            note->setFontSize(19);
            note->setTextColor(kBrown);
            note->setString(msgLines("WEAPON_RULE_TXT"));
        }
        // The close listener gets a plain pointer on purpose: it belongs to a child of this panel,
        // and a counted reference would make the panel keep itself alive.
        fw::ui::Widget* panel = playRuleLayer.get();
        if (auto* close = fw::ui::seekWidget(panel, "close_Btn"))
            close->addClickEventListener([panel](fw::ui::Widget* w) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                panel->setVisible(false);
                growthui::lockFor(w, kButtonLock);
            });
    }
    putOverlaysOnScene();
    playRuleLayer->setVisible(true);
}

// Builds the seal list once, hidden and without amounts; showCheckLayer fills those in at each
// opening.
void StrenWeaponLayer::initMaterialLayer() {
    checkLayer = app().loadCCSJsonFile(kSealLayout);
    if (!checkLayer) return;
    checkLayer->setVisible(false);
    // The growth tabs share the list's layout; this one lists the furnace seals.
    if (auto* title = textIn(checkLayer.get(), "Title")) title->setString("神器印记");
    auto* list = fw::ui::seekWidget<fw::ui::ListView>(checkLayer.get(), "MaterialListView");
    for (int id = weapon::kFirstSeal; list && id <= weapon::kLastSeal; ++id) {
        auto row = app().loadCCSJsonFile(kSealItemLayout);
        if (!row) break;
        // The tag carries the seal's id, which showCheckLayer later uses to look up the amount
        // held. Changing it would show another material's count.
        row->setTag(id);
        if (auto* pic = fw::ui::seekWidget<fw::ui::ImageView>(row.get(), "ess_pic")) {
            pic->loadTexture(Common::getMoneyIcon2ByType(id));
            pic->setScale(0.7f);
        }
        for (const char* n : {"ess_name", "ess_num"}) styled(textIn(row.get(), n), TTF_FILE::FZDH);
        if (auto* name = textIn(row.get(), "ess_name")) name->setString(weapon::moneyName(id));
        list->pushBackCustomItem(row.get());
    }
    fw::ui::Widget* overlay = checkLayer.get();
    if (auto* close = fw::ui::seekWidget(overlay, "close_Btn"))
        close->addClickEventListener([overlay](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            overlay->setVisible(false);
            growthui::lockFor(w, kButtonLock);
        });
}

void StrenWeaponLayer::showCheckLayer() {
    if (!checkLayer) return;
    putOverlaysOnScene();
    checkLayer->setVisible(true);
    // Amounts are read at each opening and do not follow changes while the list is open. A missing
    // player or an amount with no value shows as 0.
    const auto* player = currentMainPlayer().get();
    if (auto* list = fw::ui::seekWidget<fw::ui::ListView>(checkLayer.get(), "MaterialListView"))
        for (auto* row : list->getItems())
            if (auto* num = textIn(row, "ess_num"))
                num->setString(std::to_string(player ? player->getMaterialNumById(row->getTag()).value_or(0) : 0));
}
