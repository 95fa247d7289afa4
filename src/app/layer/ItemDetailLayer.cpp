/*
 * Builds the tip for one reward by filling named nodes of a loaded layout. The reward kind selects
 * the table or fixed text and picture, and the item id selects the row within it. The static name,
 * description and picture functions need no layer, so other screens can call them too; the
 * constructor combines their results with the amount. A node missing from the layout is skipped.
 */
#include "app/layer/ItemDetailLayer.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Tables.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"

namespace {

constexpr eng::Color4B kAmountOutline{138, 65, 44, 255};
constexpr eng::Size kDescriptionBox{300, 56};
constexpr eng::Vec2 kDescriptionPosition{-155, 0};

// Both helpers accept a missing row, so an unknown id gives an empty name, or 0 for the icon and
// quality, instead of a null access.
std::string rowText(const db::Row* row, const char* field) { return row ? std::string(row->strOr(field)) : std::string(); }
int64_t rowInt(const db::Row* row, const char* field) { return row ? row->intOr(field) : 0; }

// A picture with its frame centred on it.
eng::Ptr<eng::Node> framed(const std::string& picture, const std::string& frame, float scale) {
    auto icon = eng::Sprite::create(picture);
    icon->setScale(scale);
    const auto s = icon->getContentSize();
    auto border = eng::Sprite::create(frame);
    border->setName("frame");
    // Child positions use the icon's own unscaled size, so half of it is the centre at any scale.
    // The frame is a child and shrinks with the icon.
    border->setPosition(s.width / 2, s.height / 2);
    icon->addChild(border);
    return icon;
}

eng::Ptr<eng::Node> plain(const std::string& picture, float scale) {
    auto icon = eng::Sprite::create(picture);
    icon->setScale(scale);
    return icon;
}

}  // namespace

std::string itemDetailLayer::itemName(int rewardType, int64_t itemId) {
    switch (rewardType) {
    // A currency without a name gives an empty string.
    case CONFIG_ITEM_TYPE::MONEY: return std::string(db::moneyName(itemId).value_or(""));
    case CONFIG_ITEM_TYPE::CARD: return rowText(db::cardDef().row(itemId), "name");
    case CONFIG_ITEM_TYPE::ARM: return rowText(db::armDef().row(itemId), "name");
    case CONFIG_ITEM_TYPE::TILI: return msgText("MESSAGE_MONEYTYPE", "TILI");
    case Common::ALTAR_TRAP_KIND: return msgText("ALTAR_TRAP", "NAME");
    default: return {};
    }
}

std::string itemDetailLayer::itemDescription(int rewardType, int64_t itemId) {
    return Common::getItemDesc(rewardType, itemId);
}

eng::Ptr<eng::Node> itemDetailLayer::createPicture(int rewardType, int64_t itemId) {
    switch (rewardType) {
    case CONFIG_ITEM_TYPE::MONEY: return plain(Common::getMoneyIconByType(itemId), 0.8f);
    case CONFIG_ITEM_TYPE::ARM: {
        const auto* row = db::armDef().row(itemId);
        return framed(Common::getArmIconById(rowInt(row, "icon")), Common::getArmQualityFrame(rowInt(row, "quality")),
                      0.245f);
    }
    case CONFIG_ITEM_TYPE::CARD: {
        const auto* row = db::cardDef().row(itemId);
        return framed(Common::getSmallIconPathById(rowInt(row, "icon")),
                      Common::getSmallIconBorderByQuality(rowInt(row, "quality")), 0.8f);
    }
    case CONFIG_ITEM_TYPE::TILI: return plain(kStaminaPicture, 0.8f);
    case Common::ALTAR_TRAP_KIND: return plain(kAltarTrapPicture, 0.8f);
    // The constructor checks for this and leaves ItemNode empty.
    default: return nullptr;
    }
}

itemDetailLayer::itemDetailLayer(int rewardType, int64_t itemId, std::optional<int64_t> itemNum) {
    setName("itemDetailLayer");
    auto& a = app();
    auto root = a.loadCCSJsonFile(kLayout);
    if (!root) return;  // logged by the loader
    root->setTouchEnabled(true);
    // Keeps touches on the tip from also reaching the screen beneath it.
    root->setSwallowTouches(true);
    addChild(root, 2);

    gray_ = a.findWidget(root, "Panel_Gray", kLayout);
    if (gray_) {
        gray_->setPosition(0, 0);
        // Stretched to the window so that a release outside the tip's box also closes it.
        gray_->setContentSize(eng::director().getWinSize());
        gray_->addTouchEventListener([this](fw::ui::Widget*, fw::ui::TouchEventType type) {
            // Removal can drop the last reference to this layer, so nothing here may use it
            // afterwards.
            if (type == fw::ui::TouchEventType::Ended) removeFromParent();
        });
    }
    if (auto* node = a.findWidget(root, "ItemNode", kLayout)) {
        if (auto pic = createPicture(rewardType, itemId)) {
            // A plain pointer is enough, because the node holds the picture as its child.
            picture_ = pic.get();
            node->addChild(pic);
        }
    }
    if (auto* name = dynamic_cast<fw::ui::Text*>(a.findWidget(root, "ItemNameTTF", kLayout)))
        name->setString(itemName(rewardType, itemId));

    const int64_t amount = itemNum.value_or(1);
    // The amount shows only when one was given and it is not 0: 5 is shown, while 0 and an omitted
    // amount stay hidden. An omitted amount still sets the text for 1.
    const bool showAmount = itemNum && *itemNum != 0;
    if (auto* num = dynamic_cast<fw::ui::Text*>(a.findWidget(root, "Label_ItemNum", kLayout))) {
        num->setFontName(TTF_FILE::FZDH);
        num->enableOutline(kAmountOutline, 2);
        num->setString(formatNum(amount));
        num->setVisible(showAmount);
    }
    // The Own widget follows the amount, so it never stands there without a number.
    if (auto* own = a.findWidget(root, "Own", kLayout)) own->setVisible(showAmount);

    if (auto* holder = a.findWidget(root, "ItemDescNode", kLayout)) {
        auto desc = eng::Label::create(itemDescription(rewardType, itemId), TTF_FILE::FZY4, 20, kDescriptionBox,
                                       eng::HAlign::Left, eng::VAlign::Top);
        // Relative to ItemDescNode, so the text moves with that node in the layout.
        desc->setPosition(kDescriptionPosition);
        desc_ = desc.get();
        holder->addChild(desc);
    }
}
