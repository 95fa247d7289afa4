/*
 * Holds the parts that section chooser screens are put together from: the frame with its way in
 * and out, four section slots, the drop row, team buttons, the rank list and the request that
 * enters a section. A screen builds a ChooserFrame, gets its slots from findSlots, fills them with
 * drawSlot and lights one with markSlot; the Slot array carries the widgets and animations between
 * these calls. startFightButtonAnimation has to come before drawSlot, because it loads the ring
 * effect that drawSlot uses. Widgets missing from a layout are mostly skipped, so one layout may
 * have fewer parts than another.
 */
#include "app/views/sectionViews.h"

#include <string>

#include "app/MyApp.h"
#include "app/backKeyPadEventManager.h"
#include "app/data/Common.h"
#include "app/data/campaignRules.h"
#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayerDeps.h"
#include "app/effect/UIEffect.h"
#include "app/layer/atkPreLoadingLayer.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "platform/FileUtils.h"

namespace sectionViews {

namespace {

constexpr float kDropStep = 88;  // the drop row: one item every 88 px
constexpr const char* kRing = "xuanzhuan";
constexpr const char* kBurst = "chuji";

// A null root gives null, so lookups can be chained and their result passed to setImage, setText
// or show, which all ignore a null widget.
fw::ui::Widget* child(fw::ui::Widget* root, const std::string& name) { return root ? app().seekWidget(root, name) : nullptr; }

void setImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(w)) img->loadTexture(path);
}

void setText(fw::ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(text);
}

void show(fw::ui::Widget* w, bool on) {
    if (w) w->setVisible(on);
}

void fillOne(fw::ui::Widget* item, int64_t type, int64_t id) {
    // Type 1 is looked up in the card table and any other type in the money table; an id without a
    // row gets an empty name.
    const bool card = type == 1;
    const db::Row* row = card ? db::cardDef().row(id) : db::moneyDesc().row(id);
    setImage(child(item, "icon"), card ? Common::getSmallIconPathById(row ? row->intOr("icon") : 0)
                                       : Common::getMoneyIconByType(id));
    setText(child(item, "name"), row ? std::string(row->strOr("name")) : std::string());
    // A long name ("高级训练卷轴") shrinks to the tile's step rather than running into the next one.
    if (auto* name = child(item, "name")) growthui::fitWidth(name, kDropStep - 6);
    for (const char* n : {"grade", "career", "frame"}) show(child(item, n), card);
    const int64_t stars = card && row ? row->intOr("star") : 0;
    if (card && row) {
        setImage(child(item, "grade"), "Json/EditCard/cardUI/grade/grade_" + std::to_string(row->intOr("grade")) + ".png");
        setImage(child(item, "career"),
                 "Json/EditCard/cardUI/career/carrer_h" + std::to_string(row->intOr("career")) + ".png");
        setImage(child(item, "frame"), "Json/SectionSel/frame_" + std::to_string(row->intOr("quality")) + ".png");
    }
    for (int s = 1; s <= 5; ++s) {
        auto* star = child(item, "star" + std::to_string(s));
        if (!star) continue;
        star->setVisible(s <= stars);
        // Centres the visible stars on x = 40, 15 px apart: three stars stand at 25, 40 and 55, a
        // single one at 40.
        if (s <= stars) star->setPosition(static_cast<float>(40 - (stars - 1) * 7.5 + (s - 1) * 15), 0);
    }
}
}  // namespace

std::vector<fw::ui::Widget*> createDropItems(fw::ui::Widget* drop, float y) {
    std::vector<fw::ui::Widget*> items;
    if (!drop) return items;
    auto proto = app().loadCCSJsonFile(kDropItemLayout);
    if (!proto) return items;
    // The loaded prototype serves as the first item and the other six are clones of it, so the
    // last stands at x = 6 * 88 = 528. The drop widget owns them all; the returned pointers are
    // valid only while they stay its children.
    for (int i = 0; i < 7; ++i) {
        auto item = i == 0 ? proto : proto->clone();
        item->setPosition(static_cast<float>(i) * kDropStep, y);
        item->setVisible(false);
        drop->addChild(item, i + 1);
        items.push_back(item.get());
    }
    return items;
}

void fillDropItems(const std::vector<fw::ui::Widget*>& items, int64_t sectionId) {
    const db::Row* row = db::cardDrop().row(sectionId);
    for (size_t k = 0; k < items.size(); ++k) {
        fw::ui::Widget* item = items[k];
        // Stops a fill still waiting from the section chosen before, which would otherwise bring
        // that section's item back into the new row.
        item->stopAllActions();
        item->setVisible(false);
        if (!row) continue;
        const int64_t type = row->intOr(db::FieldName::numbered("type", static_cast<int64_t>(k + 1)));
        const int64_t id = row->intOr(db::FieldName::numbered("item", static_cast<int64_t>(k + 1)));
        // The items appear one after another: item k waits k * 0.05 s, so the seventh starts at
        // 0.3 s and is fully shown at 0.4 s. Opacity drops to 0 before the item becomes visible,
        // so it does not flash ahead of the fade. The action runs on the item itself, which is why
        // a bare pointer is enough in the callback.
        item->runAction(eng::sequence(eng::delayTime(static_cast<double>(k) * 0.05), eng::callFunc([item, type, id] {
                                          fillOne(item, type, id);
                                          item->setOpacity(0);
                                          item->setVisible(true);
                                      }),
                                      eng::fadeIn(0.1)));
    }
}

std::array<Slot, 4> findSlots(fw::ui::Widget* middle, const std::function<void(int)>& select) {
    std::array<Slot, 4> slots;
    for (int i = 1; i <= 4; ++i) {
        Slot& s = slots[static_cast<size_t>(i - 1)];
        s.button = child(middle, "section_" + std::to_string(i));
        // A slot whose button is missing stays empty; drawSlot returns early on it and markSlot
        // finds nothing to play.
        if (!s.button) continue;
        s.passIcon = child(s.button, "passIcon");
        s.sectionName = child(s.button, "sectionName");
        s.lockIcon = child(s.button, "lockIcon");
        s.border = child(s.button, "border");
        // select is copied into the listener, so the caller's function object need not outlive
        // this call. It receives 1 to 4, while the array index runs from 0 to 3.
        s.button->addClickEventListener([select, i](fw::ui::Widget*) { select(i); });
    }
    return slots;
}

void drawSlot(Slot& slot, const levelManager& levels, int64_t sectionId, bool open, const char* lockPic,
              const char* borderPic, const char* emptyPic, UIEffect& effects) {
    if (!slot.button) return;
    auto* btn = dynamic_cast<fw::ui::Button*>(slot.button);
    // What an earlier call added is taken off first, before any early return, so a slot can be
    // redrawn for another section, or as empty, without keeping the old grey picture or
    // animations.
    if (slot.grey) slot.grey->removeFromParent();
    slot.grey = nullptr;
    for (eng::Armature* a : {slot.ring, slot.animation})
        if (a) a->removeFromParent();
    slot.ring = slot.animation = nullptr;
    slot.animationName.clear();
    const db::Row* row = levels.getSectionInfoBySecId(sectionId);
    // A section without a table row counts as closed, whatever the caller passes in open.
    slot.open = row && open;
    if (borderPic) setImage(slot.border, borderPic);
    if (!row) {
        if (btn && emptyPic) btn->loadTextures(emptyPic, emptyPic);
        show(slot.passIcon, false);
        show(slot.lockIcon, false);
        show(slot.sectionName, false);
        slot.button->setTouchEnabled(false);
        return;
    }
    const std::string pic = "photo/sectionDes/" + std::string(row->strOr("sectionPic"));
    if (btn) btn->loadTextures(pic, pic);
    const auto size = slot.button->getContentSize();
    // The grey copy lies over the button's own picture and is visible only while the section is
    // closed; the animation (4) and the ring (5) are stacked above it.
    auto grey = eng::Sprite::create(pic);
    grey->setGrey(true);
    grey->setPosition(size.width / 2, size.height / 2);
    grey->setVisible(!slot.open);
    slot.button->addChild(grey, 1);
    slot.grey = grey.get();
    show(slot.sectionName, true);
    setImage(slot.sectionName, "photo/sectionDes/" + std::string(row->strOr("sectionNamePic")));
    if (lockPic) setImage(slot.lockIcon, lockPic);
    show(slot.lockIcon, !slot.open);
    slot.button->setTouchEnabled(slot.open);
    show(slot.passIcon, slot.open && levels.isSecPass(sectionId));
    if (!slot.open) return;
    auto ring = effects.createEffectSp(kRing);
    ring->setName(kRing);
    ring->setPosition(size.width / 2, size.height / 2);
    // The ring stays hidden until markSlot chooses this slot.
    ring->setVisible(false);
    slot.button->addChild(ring, 5);
    slot.ring = ring.get();
    const int64_t n = row->intOr("effect");
    const std::string file = "effect/section/" + std::to_string(n) + "/section" + std::to_string(n) + ".ExportJson";
    // An effect number of 0 or less, or a missing file, leaves the slot without an animation, and
    // markSlot then handles the ring alone. Number 3 would need
    // effect/section/3/section3.ExportJson and play "section3".
    if (n <= 0 || !plat::FileUtils::instance().isFileExist(file)) return;
    effects.loadEffect(file);
    slot.animationName = "section" + std::to_string(n);
    auto anim = effects.createEffectSp(slot.animationName);
    anim->setName(slot.animationName);
    anim->setPosition(size.width / 2, size.height / 2);
    slot.button->addChild(anim, 4);
    slot.animation = anim.get();
}

// Slots count from 1, so a chosen value outside 1 to 4, such as 0, stops every animation and hides
// every ring.
void markSlot(std::array<Slot, 4>& slots, int chosen) {
    for (int i = 1; i <= 4; ++i) {
        Slot& s = slots[static_cast<size_t>(i - 1)];
        const bool on = i == chosen;
        if (s.animation) {
            if (on) s.animation->getAnimation().play(s.animationName, 1);
            else s.animation->getAnimation().stop();
        }
        if (!s.ring) continue;
        s.ring->setVisible(on);
        if (on) s.ring->getAnimation().play(kRing, 1);
        else s.ring->getAnimation().stop();
    }
}

void startFightButtonAnimation(fw::ui::Widget* fightBtn, UIEffect& effects) {
    effects.loadEffect("effect/section/chuji/chuji.ExportJson");
    effects.loadEffect("effect/section/xuanzhuan/xuanzhuan.ExportJson");
    // Checked only after the loads, so the ring effect is there for drawSlot even when the layout
    // has no fight button.
    if (!fightBtn) return;
    auto burst = effects.createEffectSp(kBurst);
    burst->setName(kBurst);
    const auto size = fightBtn->getContentSize();
    burst->setPosition(size.width / 2, size.height / 2);
    fightBtn->addChild(burst, 5);
    // A bare pointer, because the action belongs to the armature it plays: an owning one inside
    // its own endless action would keep the armature alive for good.
    eng::Armature* a = burst.get();
    burst->runAction(eng::repeatForever(
        eng::sequence(eng::callFunc([a] { a->getAnimation().play(kBurst, 0); }), eng::delayTime(kFightBurstEvery))));
}

// Meant to run once per layout, since each call adds another grey sprite to every button. Whether
// a team is empty is read at that moment; a team filled later stays grey and untouchable until the
// buttons are built anew.
void wireTeamButtons(fw::ui::Widget* teamSel, const cardManager& bag, const std::function<void(int)>& start) {
    for (int t = 1; t <= 4; ++t) {
        auto* btn = child(teamSel, "team_" + std::to_string(t));
        if (!btn) continue;
        const auto size = btn->getContentSize();
        auto grey = eng::Sprite::create("Json/SectionSel/duiwu0" + std::to_string(t) + "_normal.png");
        grey->setGrey(true);
        grey->setPosition(size.width / 2, size.height / 2);
        btn->addChild(grey, 1);
        const bool empty = bag.getTeamPlayerNum(t) == 0;
        grey->setVisible(empty);
        btn->setTouchEnabled(!empty);
        if (!empty)
            btn->addClickEventListener([start, t](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                start(t);
            });
    }
}

void askExtremeRanking() {
    nlohmann::json req = playerdeps::request(MSG_TYPE::TOLLGATE_REQ);
    req["MsgType"] = 8;
    playerdeps::send(MSG_TYPE::TOLLGATE_REQ, req);
}

void fillRankList(fw::ui::Widget* list, const nlohmann::json& rankInfos) {
    auto* view = dynamic_cast<fw::ui::ListView*>(list);
    if (!view) return;
    // Cleared before the row layout is loaded, so a failed load leaves an empty list instead of
    // outdated rows.
    view->removeAllItems();
    auto proto = app().loadCCSJsonFile(kRankRowLayout);
    if (!proto) return;
    auto text = [](fw::ui::Widget* row, const char* name, const std::string& s) {
        if (auto* t = dynamic_cast<fw::ui::Text*>(app().seekWidget(row, name))) t->setString(s);
    };
    for (const auto& r : campaign::rankRows(rankInfos)) {
        auto row = proto->clone();
        text(row.get(), "name", r.name);
        text(row.get(), "section", r.section);
        text(row.get(), "time", r.time);
        text(row.get(), "officer", r.officer);
        view->pushBackCustomItem(row.get());
    }
}

void sendEnter(int64_t sectionId, int team, std::optional<bool> extreme) {
    auto req = playerdeps::request(MSG_TYPE::TOLLGATE_REQ);
    req["MsgType"] = 1;
    req["EnterSection"]["SectionID"] = sectionId;
    // Teams count from 1 in the views and from 0 in the request: team 4 is sent as 3.
    req["EnterSection"]["TeamIdx"] = team - 1;
    // Without a value the Extreme field is left as the request came; false is not the same, as it
    // sends an explicit 0.
    if (extreme) req["EnterSection"]["Extreme"] = *extreme ? 1 : 0;
    playerdeps::send(MSG_TYPE::TOLLGATE_REQ, req);
}

void startLoading(int64_t sectionId, std::function<void()> then) {
    eng::Scene* scene = eng::director().getRunningScene();
    // With no running scene no loading layer is made, and then is dropped without being called.
    if (!scene) return;
    scene->runAction(eng::sequence(eng::delayTime(1.0), eng::callFunc([] { eng::spriteFrameCache().removeUnusedSpriteFrames(); })));
    scene->addChild(atkPreLoadingLayer::create(sectionId, std::move(then)), 100);
}

bool ChooserFrame::build(eng::Node& owner, const char* backdrop, const char* layout) {
    owner_ = &owner;
    layout_ = layout;
    const auto win = eng::director().getWinSize();
    auto bg = eng::Sprite::create(backdrop);
    bg->setPosition(win.width / 2, win.height / 2);
    owner.addChild(bg, -1);
    auto root = app().loadCCSJsonFile(layout);
    // On false the backdrop is already in place but root_ is not set by this call. On success the
    // owner's child list keeps the layout alive, and root_ and container_ merely point into it.
    if (!root) return false;
    root_ = root.get();
    owner.addChild(root);
    container_ = find("container");
    if (container_) container_->setVisible(false);
    return true;
}

fw::ui::Widget* ChooserFrame::find(const std::string& name) const {
    return root_ ? app().findWidget(root_, name, layout_) : nullptr;
}

// Pair each call with exit: a second enter would overwrite closerId_, and the first listener could
// no longer be removed.
void ChooserFrame::enter() {
    uint64_t id = 0;
    app().getBackKeyPadManager().addListener([] { app().enterMainLayer(); }, &id);
    closerId_ = id;
}

void ChooserFrame::exit() {
    // An id of 0 means nothing is registered, so exit may also come twice or without enter.
    if (closerId_) app().getBackKeyPadManager().removeListener(closerId_);
    closerId_ = 0;
}

void ChooserFrame::showSoon(std::function<void()> movedIn) {
    if (!owner_) return;
    // The callback uses this, so the frame must live as long as the owner's action, as it does
    // when it is a member of the owner. The container is shown before the timeline starts, since
    // build hid it. Without a root_ the timeline is skipped and movedIn is not called.
    owner_->runAction(eng::sequence(eng::delayTime(0.5), eng::callFunc([this, movedIn = std::move(movedIn)] {
                                        if (container_) container_->setVisible(true);
                                        if (root_) fw::ui::playTimeline(root_, "UIAniIn", movedIn);
                                    })));
}

void ChooserFrame::leave(double seconds, std::function<void()> done) {
    if (root_) fw::ui::playTimeline(root_, "UIAniOut");
    // done follows the given time, not the end of the timeline, so seconds should cover the length
    // of UIAniOut. It also runs when the layout failed to load, so the screen can still be left.
    if (owner_) owner_->runAction(eng::sequence(eng::delayTime(seconds), eng::callFunc(std::move(done))));
}

}  // namespace sectionViews
