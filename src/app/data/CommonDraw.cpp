// The drawing half of Common: reward cells, reward icons, the floating reward tip, labels.
#include "app/data/Common.h"

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Tables.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {

constexpr const char* kStaminaImage = "Json/MainFrame/button_spirit_normal.png";
constexpr eng::Color4B kLabelOutline{15, 15, 15, 200};

const db::Row* cardRow(int64_t id) { return db::cardDef().row(id); }
const db::Row* armRow(int64_t id) { return db::armDef().row(id); }
// Both field readers accept a null row, so an unknown id flows on as empty text or 0 instead of
// needing a check at each use.
std::string strField(const db::Row* row, const char* f) { return row ? std::string(row->strOr(f)) : std::string(); }
int64_t intField(const db::Row* row, const char* f) { return row ? row->intOr(f) : 0; }
std::string moneyName(int64_t id) { return std::string(db::moneyName(id).value_or("")); }

// Appends rather than writing `"x" + formatNum(n)`: GCC 12's optimiser reports a false
// stringop-overflow on inserting a literal at the front of a temporary string.
std::string countText(std::string_view prefix, int64_t n) {
    std::string text(prefix);
    text += formatNum(n);
    return text;
}

}  // namespace

// Fills an existing cell in place from the reward's kind. Each of the three child widgets is
// checked separately, so a layout lacking one of them, or holding another type under that name,
// still gets the rest filled in.
void Common::setGoodItem(eng::Node* widget, const db::RewardItem& reward) {
    if (!widget) return;
    auto& a = app();
    auto* name = dynamic_cast<fw::ui::Text*>(a.findWidget(widget, "nameTxt", "reward cell"));
    auto* image = dynamic_cast<fw::ui::ImageView*>(a.findWidget(widget, "itemImg", "reward cell"));
    auto* frame = dynamic_cast<fw::ui::ImageView*>(a.findWidget(widget, "frameImg", "reward cell"));
    if (name) name->setFontName(TTF_FILE::FZDH);
    // Scale and frame visibility are reset before the switch because the arm case leaves the image
    // at 0.3 and the frame shown; a cell filled again with money would otherwise keep both.
    if (image) image->setScale(1);
    if (frame) {
        frame->setScale(1);
        frame->setVisible(false);
    }
    std::string text;
    switch (reward.rewardType) {
    case CONFIG_ITEM_TYPE::CARD: {
        const auto* row = cardRow(reward.rewardId);
        // For an unknown card the icon id is 0, so the path becomes "photo/smallicon/normal/0.png"
        // and the border below is the green one.
        if (image) image->loadTexture(getSmallIconPathById(intField(row, "icon")));
        if (frame) {
            frame->loadTexture(getSmallIconBorderByQuality(intField(row, "quality")));
            frame->setVisible(true);
        }
        text = strField(row, "name") + "x" + std::to_string(reward.rewardNum);
        break;
    }
    case CONFIG_ITEM_TYPE::ARM: {
        const auto* row = armRow(reward.rewardId);
        if (image) {
            image->loadTexture(getArmIconById(intField(row, "icon")));
            image->setScale(0.3f);
        }
        if (frame) {
            frame->loadTexture(getArmQualityFrame(intField(row, "quality")));
            // The frame is placed from the image's content size, so this must follow loadTexture.
            // A 100 by 100 image puts it at (55, 54); without an image widget the size is the
            // default one.
            const auto s = image ? image->getContentSize() : eng::Size{};
            frame->setPosition(s.width / 2 + 5, s.height / 2 + 4);
            frame->setScale(0.3f);
            frame->setVisible(true);
        }
        text = strField(row, "name") + "x" + std::to_string(reward.rewardNum);
        break;
    }
    case CONFIG_ITEM_TYPE::MONEY:
        // No fallback here: the cell asks for the money's own picture.
        if (image) image->loadTexture(formatText("photo/moneyIcon/money%d.png", {reward.rewardId}));
        text = moneyName(reward.rewardId) + "X" + formatNum(reward.rewardNum);
        break;
    // Stamina and every kind not listed above end here, so an unknown kind is shown as stamina.
    // The frame stays hidden from the reset at the top.
    default:
        if (image) image->loadTexture(kStaminaImage);
        text = msgText("MESSAGE_MONEYTYPE", "TILI") + "X" + formatNum(reward.rewardNum);
    }
    if (name) name->setString(text);
}

// Builds a new icon node whose parts are children of the picture, so scaling or moving the icon
// carries its border and label along. Only cards and money react to otherScale, only arms to
// armScale, and `num` matters for money alone.
eng::Ptr<eng::Node> Common::createIconByType(int kind, int64_t id, std::string_view size, int64_t num) {
    // Only the exact text "SMALL" selects the small scales; any other value is treated as normal
    // size.
    const bool small = size == "SMALL";
    const float armScale = small ? 0.22f : 0.3f;
    const float otherScale = small ? 0.8f : 1.0f;
    switch (kind) {
    case CONFIG_ITEM_TYPE::CARD: {
        const auto* row = cardRow(id);
        auto icon = eng::Sprite::create(getSmallIconPathById(intField(row, "icon")));
        icon->setScale(otherScale);
        const auto s = icon->getContentSize();
        auto border = eng::Sprite::create(getSmallIconBorderByQuality(intField(row, "quality")));
        border->setPosition(s.width / 2, s.height / 2);
        icon->addChild(border);
        // The name sits 30 units below the picture's middle, in the icon's own coordinates: for a
        // height of 90 that is y = 15.
        auto label = createLabel(strField(row, "name"), s.width / 2, s.height / 2 - 30);
        // This text must stay equal to kIconNameLabel, the name under which the header offers this
        // label for hiding.
        label->setName("nameLabel");
        icon->addChild(label);
        return icon;
    }
    case CONFIG_ITEM_TYPE::ARM: {
        const auto* row = armRow(id);
        auto icon = eng::Sprite::create(getArmIconById(intField(row, "icon")));
        icon->setScale(armScale);
        const auto s = icon->getContentSize();
        auto frame = eng::Sprite::create(getArmQualityFrame(intField(row, "quality")));
        frame->setPosition(s.width / 2, s.height / 2);
        icon->addChild(frame);
        return icon;
    }
    case CONFIG_ITEM_TYPE::MONEY: {
        // Unlike the money case of setGoodItem, this path has a fallback: a money id without a
        // picture shows money1.png.
        auto icon = eng::Sprite::create(getMoneyIconByType(id));
        icon->setScale(otherScale);
        // The default count of 0 and a count of 1 both leave the icon without a number; 2 is the
        // first that gets one, as "x" and the formatted count.
        if (num > 1) {
            const auto s = icon->getContentSize();
            auto label = eng::Label::create(countText("x", num), TTF_FILE::FZDH, 20);
            label->setName("numLabel");
            label->setAnchorPoint({0.5f, 0.5f});
            label->setTextColor(eng::Color3B::white());
            label->enableOutline(kLabelOutline, 1);
            label->setPosition(s.width / 2, s.height / 2 - 30);
            icon->addChild(label);
        }
        return icon;
    }
    case CONFIG_ITEM_TYPE::TILI:
        return eng::Sprite::create(kStaminaImage);
    default:
        // A kind without an icon gives a null pointer, so the caller has to check before adding
        // the result to a node.
        return nullptr;
    }
}

// Puts a short-lived tip in the middle of the running scene. The switch only chooses picture,
// scale and text; the nodes are built once afterwards, and the tip removes itself, so the caller
// has nothing to keep or clean up.
void Common::showReward(const db::RewardItem& reward, double delay) {
    auto* scene = eng::director().getRunningScene();
    if (!scene) return;
    auto tip = eng::Sprite::create("Json/MallLayer/map_gettips.png");
    // These defaults serve the kinds that set no picture of their own: stamina and unknown kinds
    // use both, and cards keep the 0.4 scale.
    std::string imagePath = kStaminaImage;
    float imageScale = 0.4f;
    std::string text;
    switch (reward.rewardType) {
    case CONFIG_ITEM_TYPE::CARD:
        imagePath = getSmallIconPathById(intField(cardRow(reward.rewardId), "icon"));
        text = strField(cardRow(reward.rewardId), "name") + " x " + std::to_string(reward.rewardNum);
        break;
    case CONFIG_ITEM_TYPE::ARM:
        imagePath = getArmIconById(intField(armRow(reward.rewardId), "icon"));
        imageScale = 0.13f;
        text = " x 1";
        break;
    case CONFIG_ITEM_TYPE::MONEY:
        imagePath = getMoneyIconByType(reward.rewardId);
        imageScale = 0.5f;
        text = countText("x ", reward.rewardNum);
        break;
    case CONFIG_ITEM_TYPE::TILI:
        text = msgText("MESSAGE_MONEYTYPE", "TILI") + "X" + formatNum(reward.rewardNum);
        break;
    default:
        text = countText("X", reward.rewardNum);
    }
    auto image = eng::Sprite::create(imagePath);
    image->setName("image");
    image->setScale(imageScale);
    image->setPosition(245, 45);
    tip->addChild(image);
    auto label = eng::Label::create(text, TTF_FILE::FZY4, 30);
    label->setName("text");
    // Anchored at its left edge, the text grows to the right from x = 280 and a long name does not
    // run back over the picture at x = 245.
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(280, 45);
    label->enableOutline({TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b, TTF_COLOR::BROWN.a}, 2);
    tip->addChild(label);
    const auto win = eng::director().getWinSize();
    tip->setName("rewardTip");
    tip->setPosition(win.width / 2, win.height / 2);
    // Hidden until the delay has passed; otherwise the tip would stand still on screen while
    // waiting. The show action in the sequence makes it visible again.
    tip->setVisible(false);
    scene->addChild(tip, 999);
    // The spawn runs rise and fade together, and removal must come last because it takes the tip
    // off the scene. With a delay of 1 the tip appears after 1 second, rises 150 units and is gone
    // at about 1.6 seconds.
    tip->runAction(eng::sequence(eng::delayTime(delay), eng::show(),
                                 eng::spawn(eng::moveBy(0.6, {0, 150}), eng::fadeOut(0.6)), eng::removeSelf()));
}

// The centred anchor makes x and y the middle of the text, which is what the card icon relies on
// when it passes half its width.
eng::Ptr<eng::Label> Common::createLabel(const std::string& text, float x, float y, float size, eng::Color3B colour) {
    auto label = eng::Label::create(text, TTF_FILE::FZY4, size, {}, eng::HAlign::Center);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(x, y);
    label->setTextColor(colour);
    label->enableOutline(kLabelOutline, 1);
    return label;
}

eng::Ptr<eng::Node> Common::createGameArmature(const std::string& name, float x, float y, float scale) {
    auto arm = eng::Armature::create(name);
    arm->setPosition(x, y);
    arm->setScale(scale);
    return arm;
}
