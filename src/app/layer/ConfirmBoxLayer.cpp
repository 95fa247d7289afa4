#include "app/layer/ConfirmBoxLayer.h"
#include "framework/ui/Widget.h"

#include "app/MyApp.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"

ConfirmBoxLayer::ConfirmBoxLayer() : eng::LayerColor({0, 0, 0, 150}) {
    setContentSize(eng::director().getWinSize());
    // The dimmed layer takes every touch while it is shown.
    setTouchEnabled(true);
    setSwallowTouches(true);
    auto label = eng::Label::create("", TTF_FILE::FZDH, 26, {400, 70}, eng::HAlign::Center, eng::VAlign::Center);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setTextColor({116, 23, 23});
    label_ = label.get();
    addChild(label, 1);
    label->setVisible(false);
}

const std::string& ConfirmBoxLayer::text() const { return label_->getString(); }

void ConfirmBoxLayer::load() {
    loaded_ = true;
    // Until the layout loader is available the box shows its text on the dimmed layer.
    const auto size = getContentSize();
    label_->setPosition(size.width / 2, size.height / 2);
    label_->setVisible(true);
}

void ConfirmBoxLayer::showConfirmMessageBox(const std::string& text, std::function<void()> confirm,
                                            std::function<void()> cancel) {
    setVisible(true);
    if (!loaded_) load();
    label_->setString(text);
    confirm_ = std::move(confirm);
    cancel_ = std::move(cancel);
    if (msgBox_) {
        msgBox_->stopAllActions();
        msgBox_->setVisible(true);
        msgBox_->setOpacity(0);
        msgBox_->runAction(eng::spawn(eng::fadeIn(0.2), eng::scaleYTo(0.2, 1)));
    }
}

void ConfirmBoxLayer::hideConfirmBoxLayer() { setVisible(false); }

void ConfirmBoxLayer::onConfirm() {
    app().playSound(SOUNDS_FX::NORMALBTN);
    // Taken first: the callback may show the box again with callbacks of its own.
    auto confirm = std::move(confirm_);
    confirm_ = nullptr;
    cancel_ = nullptr;
    label_->setString("");
    setVisible(false);
    if (confirm) confirm();
}

void ConfirmBoxLayer::onCancel() {
    app().playSound(SOUNDS_FX::NORMALBTN);
    auto cancel = std::move(cancel_);
    confirm_ = nullptr;
    cancel_ = nullptr;
    label_->setString("");
    setVisible(false);
    if (msgBox_) {
        msgBox_->stopAllActions();
        msgBox_->setVisible(false);
        msgBox_->setScaleY(0);
    }
    if (cancel) cancel();
}
