/*
 * Shows received currencies as icons with amounts on a strip that unfolds in the middle of the
 * window, then removes itself. The strip and the layer run separate timed actions that start
 * together.
 */
#include "app/layer/MessageBoxGetItemLayer.h"

#include "app/data/Common.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ui/Text.h"
#include "platform/Log.h"

messageBoxGetItemLayer::messageBoxGetItemLayer(const std::vector<Item>& items) {
    setName("messageBoxGetItemLayer");
    // This check also protects the division by the item count below.
    if (items.empty()) {
        PLOG_WARN("messageBoxGetItemLayer") << "empty itemArray";
        return;
    }
    const eng::Size win = eng::director().getWinSize();
    auto strip = eng::Sprite::create(kStrip);
    strip->setName("strip");
    strip->setPosition(win.width / 2, win.height / 2);
    strip->setScaleY(0);
    strip->setVisible(false);
    strip_ = strip.get();
    addChild(strip, 5);

    const float middle = strip->getContentSize().height / 2;
    // Fewer items start further right: at a width of 640, four items start at 175 and two at 335.
    const float first = win.width / static_cast<float>(items.size()) + 15;
    for (size_t i = 0; i < items.size(); ++i) {
        const eng::Vec2 at{first + static_cast<float>(i) * kIconStep, middle - 25};
        auto icon = eng::Sprite::create(Common::getMoneyIconByType(items[i].itemType));
        icon->setScale(0.6f);
        icon->setPosition(at);
        strip->addChild(icon);
        auto amount = fw::ui::TextBMFont::create(std::to_string(items[i].itemNum), kNumberFont);
        amount->setPosition(at.x + 20, at.y - 35);
        strip->addChild(amount, 1);
    }
    strip->runAction(eng::sequence(eng::delayTime(kOpenDelay), eng::show(), eng::scaleYTo(kOpenSeconds, 1)));
    // Counted from the same start as the strip, so kShownSeconds includes the unfolding time.
    runAction(eng::sequence(eng::delayTime(kOpenDelay + kShownSeconds), eng::removeSelf()));
}
