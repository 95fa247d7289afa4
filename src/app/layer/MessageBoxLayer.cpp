/*
 * Builds a stretched box with a centred label once, then replays a fade, open, wait and close
 * sequence on it for each text. The public calls set the position and pass to start, which resets
 * the pose and picks the last step.
 */
#include "app/layer/MessageBoxLayer.h"

#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"

namespace {
constexpr const char* kBoxImage = "Json/MessageBox/messageboxnine.png";
}

MessageBoxLayer::MessageBoxLayer() {
    // Stretched around a 1 x 1 centre at (15, 15) of the image.
    auto bg = eng::Scale9Sprite::create(kBoxImage, {15, 15, 1, 1});
    bg->setPreferredSize({520, 120});
    bg->setAnchorPoint({0.5f, 0.5f});
    addChild(bg);
    auto label = eng::Label::create("", TTF_FILE::FZY4, 26, {480, 90}, eng::HAlign::Center, eng::VAlign::Center);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setTextColor({120, 57, 47});
    label_ = label.get();
    addChild(label);
    setVisible(false);
}

const std::string& MessageBoxLayer::text() const { return label_->getString(); }

void MessageBoxLayer::showText(const std::string& text) {
    const auto win = eng::director().getWinSize();
    showText(text, win.width / 2, win.height / 2);
}

void MessageBoxLayer::showText(const std::string& text, float x, float y) {
    setPosition(x, y);
    start(text, 0.2, false);
}

void MessageBoxLayer::showTextWithTime(const std::string& text, double fadeSeconds) {
    const auto win = eng::director().getWinSize();
    setPosition(win.width / 2, win.height / 2);
    start(text, fadeSeconds, true);
}

void MessageBoxLayer::start(const std::string& text, double fadeSeconds, bool removeAtEnd) {
    label_->setString(text);
    // A sequence left from an earlier text would otherwise hide or remove the box in the middle of
    // the new one.
    stopAllActions();
    setScaleY(0);
    setOpacity(0);
    setVisible(true);
    // The steps run one after another: with showText's 0.2 second fade the box ends after 0.2 +
    // 0.2 + 1 = 1.4 seconds.
    runAction(eng::sequence(eng::fadeIn(fadeSeconds), eng::scaleYTo(0.2, 1), eng::delayTime(1),
                            removeAtEnd ? eng::removeSelf() : eng::hide()));
}
