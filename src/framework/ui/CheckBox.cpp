/*
 * Toggles a selected flag when a touch ends inside the box, tells the listener, and draws a
 * background with an optional mark over it. Both layers fall back to plain shapes when their image
 * is unset or missing, so the box works without art. Only the background image affects the natural
 * size.
 */
#include "framework/ui/CheckBox.h"

#include "platform/Guard.h"

namespace fw::ui {

CheckBox::CheckBox() {
    setTouchEnabled(true);
    setNaturalSize({48, 48});
}

eng::Ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross) {
    auto c = eng::make<CheckBox>();
    c->loadTextureBackGround(background);
    c->loadTextureFrontCross(cross);
    return c;
}

void CheckBox::loadTextureBackGround(const std::string& path) {
    background_.load(path);
    const eng::Size n = background_.naturalSize();
    // Without a usable image the earlier size stays, which is 48 by 48 on a new box.
    if (n.width > 0) setNaturalSize(n);
}

void CheckBox::handleTouchEnded(eng::Touch&, bool inside) {
    if (!inside) return;
    // Flipped before the call, so isSelected() inside the listener agrees with the event type.
    selected_ = !selected_;
    if (listener_) {
        // Calls a copy, so a listener that replaces itself through addEventListener does not
        // destroy the function being run.
        auto fn = listener_;
        plat::guardCall("check box listener", [&] { fn(this, selected_ ? EventType::Selected : EventType::Unselected); });
    }
}

void CheckBox::draw(eng::Renderer& r, const eng::DrawState& s) {
    const eng::Size size = getContentSize();
    const eng::Rect box(0, 0, size.width, size.height);
    const bool off = !isEnabled() || !isBright();
    const ImageSlot& bg = off && disabled_.isSet() ? disabled_ : background_;
    if (bg.isSet() && !bg.isMissing()) {
        bg.draw(r, s, box, isGrey());
    } else {
        fillRect(r, s, box, {255, 255, 255, 200});
        strokeRect(r, s, box, 3, off ? eng::Color4B{120, 120, 120, 255} : eng::Color4B{40, 60, 90, 255});
    }
    if (!selected_) return;
    if (cross_.isSet() && !cross_.isMissing()) {
        cross_.draw(r, s, box, isGrey());
    } else {
        // A quarter of the shorter side: a 48 by 48 box gets an inset of 12 and a 24 by 24 mark.
        const float inset = std::min(size.width, size.height) * 0.25f;
        fillRect(r, s, eng::Rect(inset, inset, size.width - 2 * inset, size.height - 2 * inset), {46, 160, 67, 255});
    }
}

void CheckBox::forEachRenderer(const std::function<void(eng::Node&)>& fn) {
    fn(background_.sprite());
    fn(cross_.sprite());
    fn(disabled_.sprite());
}

void CheckBox::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    // The listener is not copied, so a clone reports to nobody until it is given its own.
    if (const auto* c = dynamic_cast<const CheckBox*>(&from)) {
        background_.copyFrom(c->background_);
        cross_.copyFrom(c->cross_);
        disabled_.copyFrom(c->disabled_);
        selected_ = c->selected_;
    }
}

}  // namespace fw::ui
