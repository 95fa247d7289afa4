/*
 * Asks a question over a dimmed screen and runs one of two callbacks, depending on the button
 * tapped. The layout is loaded at the first showing, not at construction, and is then reused. The
 * text label exists from the start and moves into the layout when that loads. Each showing
 * replaces text and callbacks, and a tap clears them and hides the box before the chosen callback
 * runs.
 */
#include "app/layer/ConfirmBoxLayer.h"
#include "framework/ui/Widget.h"

#include "app/MyApp.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "framework/ui/Widget.h"

ConfirmBoxLayer::ConfirmBoxLayer() {
    const auto win = eng::director().getWinSize();
    setContentSize(win);
    // A child, so that the dimming does not cascade into the box.
    addChild(eng::LayerColor::create({0, 0, 0, 150}, win.width, win.height), -1);
    // The dimmed layer takes every touch while it is shown.
    setTouchEnabled(true);
    // Without swallowing, a tap beside the box would also reach what lies beneath it.
    setSwallowTouches(true);
    // Made here so that text() and showConfirmMessageBox always have a label to use, whether or
    // not the layout can be loaded.
    auto label = eng::Label::create("", TTF_FILE::FZDH, 26, {400, 70}, eng::HAlign::Center, eng::VAlign::Center);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setTextColor({116, 23, 23});
    label_ = label.get();
    addChild(label, 1);
    label->setVisible(false);
}

const std::string& ConfirmBoxLayer::text() const { return label_->getString(); }

// loaded_ is set before the attempt, so a layout that fails to load is not tried again at later
// showings.
void ConfirmBoxLayer::load() {
    loaded_ = true;
    auto& a = app();
    auto root = a.loadCCSJsonFile(kLayout);
    if (!root) {
        // Without its layout the box still shows its text on the dimmed layer.
        const auto size = getContentSize();
        label_->setPosition(size.width / 2, size.height / 2);
        label_->setVisible(true);
        return;
    }
    addChild(root, 0);
    msgBox_ = a.findWidget(root, "MsgBox", kLayout);
    confirmBtn_ = a.findWidget(root, "Confirm", kLayout);
    cancelBtn_ = a.findWidget(root, "Cancel", kLayout);
    auto* content = a.findWidget(root, "Content", kLayout);
    // The label goes into Content if the layout has it, else into the message box, else into the
    // root.
    eng::Node* holder = content ? static_cast<eng::Node*>(content) : (msgBox_ ? msgBox_ : root.get());
    eng::Ptr<eng::Label> keep(label_);  // the parent's reference goes with the move
    label_->removeFromParent(false);
    holder->addChild(keep, 1);
    label_->setPosition(0, 0);
    // Inside Content the label sits at the origin; in the other holders it is centred.
    if (!content) {
        const auto s = holder->getContentSize();
        label_->setPosition(s.width / 2, s.height / 2);
    }
    label_->setVisible(true);
    // Hidden and flattened is the state from which a showing fades and stretches the box in.
    if (msgBox_) {
        msgBox_->setVisible(false);
        msgBox_->setScaleY(0);
    }
    if (confirmBtn_) confirmBtn_->addClickEventListener([this](fw::ui::Widget*) { onConfirm(); });
    if (cancelBtn_) cancelBtn_->addClickEventListener([this](fw::ui::Widget*) { onCancel(); });
}

// A showing that comes while another is open drops the earlier callbacks without running them.
void ConfirmBoxLayer::showConfirmMessageBox(const std::string& text, std::function<void()> confirm,
                                            std::function<void()> cancel) {
    setVisible(true);
    if (!loaded_) load();
    label_->setString(text);
    confirm_ = std::move(confirm);
    cancel_ = std::move(cancel);
    if (msgBox_) {
        // Ends an animation still running from an earlier showing, so that two do not work on the
        // same opacity and scale.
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
    // A moved-from std::function has no guaranteed content, so it is emptied explicitly.
    confirm_ = nullptr;
    cancel_ = nullptr;
    label_->setString("");
    // Hidden before the callback runs; hiding afterwards would close a question that the callback
    // had just opened.
    setVisible(false);
    if (confirm) confirm();
}

// Follows the same order as onConfirm, with the callback last, and also flattens the box so the
// next showing stretches it from zero.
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
