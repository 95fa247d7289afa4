/*
 * Offers stateless helpers that put rewards on screen: icon, description, a tap area for the
 * details, plus a confirm box and a backdrop. Those that take a widget do nothing when it is null.
 * iconPath and rewardText each switch on rewardType, so a new kind of reward has to be considered
 * in both.
 */
#include "app/layer/mall/MallUi.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Tables.h"
#include "app/layer/ItemDetailLayer.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Scale9Sprite.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace mallui {

// The box belongs to MainScene: while another scene is running nothing is shown and onConfirm is
// not called.
void confirm(const std::string& text, std::function<void()> onConfirm) {
    if (auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene())) home->showConfirmBox(text, std::move(onConfirm));
}

void setText(fw::ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(text);
}

void show(fw::ui::Widget* w, bool on) {
    if (w) w->setVisible(on);
}

// A card or arm without a row asks for icon 0. Types without a case, TILI among them, share the
// default picture.
std::string iconPath(const db::RewardItem& r) {
    switch (r.rewardType) {
        case CONFIG_ITEM_TYPE::CARD: {
            const auto* row = db::cardDef().row(r.rewardId);
            return Common::getSmallIconPathById(row ? row->intOr("icon") : 0, false);
        }
        case CONFIG_ITEM_TYPE::ARM: {
            const auto* row = db::armDef().row(r.rewardId);
            return Common::getArmIconById(row ? row->intOr("icon") : 0);
        }
        case CONFIG_ITEM_TYPE::MONEY: return Common::getMoneyIconByType(r.rewardId);
        default: return "Json/MainFrame/button_spirit_normal.png";
    }
}

void setIcon(fw::ui::Widget* image, const db::RewardItem& r, float scale, float armScale) {
    auto* img = dynamic_cast<fw::ui::ImageView*>(image);
    if (!img) return;
    // Makes the widget follow the size of the loaded texture, so the scale below works from the
    // picture's own size.
    img->ignoreContentAdaptWithSize(true);
    img->loadTexture(iconPath(r));
    img->setScale(r.rewardType == CONFIG_ITEM_TYPE::ARM ? armScale : scale);
}

// Lays a separate touch square over the icon as its sibling, so the touch area stays kTapSide wide
// whatever scale setIcon gives the picture.
void addDetailTap(fw::ui::Widget* icon, const std::function<db::RewardItem()>& reward) {
    if (!icon || !icon->getParent()) return;
    auto area = fw::ui::Widget::create();
    area->setName(icon->getName() + "_tap");
    area->setContentSize({kTapSide, kTapSide});
    area->setAnchorPoint({0.5f, 0.5f});
    area->setPosition(icon->getPositionX(), icon->getPositionY());
    area->setTouchEnabled(true);
    area->addClickEventListener([reward](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        // Asked at each tap and not when the area is made, so the details match the reward of that
        // moment. A type of 0 or less opens nothing.
        const auto r = reward();
        auto* scene = eng::director().getRunningScene();
        if (r.rewardType > 0 && scene) scene->addChild(itemDetailLayer::create(static_cast<int>(r.rewardType), r.rewardId, r.rewardNum), kDetailZ);
    });
    icon->getParent()->addChild(area, icon->getLocalZOrder() + 1);
}

void addBackdrop(fw::ui::Widget* holder, const char* image, float lessHeight) {
    if (!holder) return;
    const auto win = eng::director().getWinSize();
    auto nine = eng::Scale9Sprite::create(image, {20, 20, 20, 20});
    nine->setAnchorPoint({0, 0});
    nine->setContentSize({win.width, win.height - lessHeight});
    // The negative order draws it behind the holder's children of order 0 and up.
    holder->addChild(nine, -1);
}

// A missing row leaves the name empty but keeps the count, so 5 of an unknown card reads " x 5". A
// type without a case gives an empty text.
std::string rewardText(const db::RewardItem& r) {
    auto name = [](const db::Table& t, int64_t id) {
        const auto* row = t.row(id);
        return row ? std::string(row->strOr("name")) : std::string();
    };
    const std::string n = std::to_string(r.rewardNum);
    switch (r.rewardType) {
        case CONFIG_ITEM_TYPE::CARD: return name(db::cardDef(), r.rewardId) + " x " + n;
        case CONFIG_ITEM_TYPE::ARM: return name(db::armDef(), r.rewardId) + " x 1";
        case CONFIG_ITEM_TYPE::MONEY: return std::string(db::moneyName(r.rewardId).value_or("")) + " x " + n;
        case CONFIG_ITEM_TYPE::TILI: return msgText("MESSAGE_MONEYTYPE", "TILI") + " x " + n;
        default: return "";
    }
}

}  // namespace mallui
