/*
 * Draws a button from three image slots and a label, choosing the look afresh on each draw from
 * the widget's enabled, bright and highlighted flags. Loading the normal image also sets the
 * natural size; the pressed and disabled images have no say in it. Where the chosen slot has no
 * usable art, a rounded face in a colour for that look takes its place, and the title goes on top
 * in either case.
 */
#include "framework/ui/Button.h"

namespace fw::ui {

namespace {
constexpr eng::Size kDefaultSize{160, 64};
constexpr eng::Color3B kDisabledTitle{150, 150, 150};
}

Button::Button() : title_(eng::Label::create("", "", 24)) {
    setTouchEnabled(true);
    title_->setAnchorPoint({0.5f, 0.5f});
    adaptSize();
}

eng::Ptr<Button> Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    auto b = eng::make<Button>();
    b->loadTextures(normal, pressed, disabled);
    return b;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    pressed_.load(pressed);
    disabled_.load(disabled);
}

void Button::loadTextureNormal(const std::string& path) {
    normal_.load(path);
    adaptSize();
}

void Button::setScale9Enabled(bool on) {
    for (ImageSlot* s : {&normal_, &pressed_, &disabled_}) s->setScale9Enabled(on);
}

void Button::setCapInsets(const std::array<float, 4>& insets) {
    for (ImageSlot* s : {&normal_, &pressed_, &disabled_}) s->setCapInsets(insets);
}

void Button::adaptSize() {
    const eng::Size n = normal_.naturalSize();
    // A width of zero means the normal image is unset or missing, so the button falls back to 160
    // by 64.
    setNaturalSize(n.width > 0 ? n : kDefaultSize);
}

Button::Look Button::currentLook() const {
    // Disabled is tested first, so a button that is both disabled and highlighted looks disabled
    // and does not zoom.
    if (!isEnabled() || !isBright()) return Look::Disabled;
    if (isHighlighted()) return Look::Pressed;
    return Look::Normal;
}

void Button::draw(eng::Renderer& r, const eng::DrawState& s) {
    const eng::Size size = getContentSize();
    eng::DrawState d = s;
    const Look look = currentLook();
    if (zoomOnPress_ && look == Look::Pressed) {
        const float z = 1 + zoomScale_;
        const float cx = size.width / 2, cy = size.height / 2;
        // Scales about the centre: with width 160 and z 1.1, cx is 80 and the shift is 80 - 88 =
        // -8, so x = 80 maps to 88 - 8 = 80 and stays put.
        d.transform = s.transform * eng::Affine{z, 0, 0, z, cx - cx * z, cy - cy * z};
    }
    // A look without its own image falls back to the normal one; a path that is set but missing
    // does not, and gets the drawn face below.
    const ImageSlot* slot = &normal_;
    if (look == Look::Pressed && pressed_.isSet()) slot = &pressed_;
    if (look == Look::Disabled && disabled_.isSet()) slot = &disabled_;
    const eng::Rect box(0, 0, size.width, size.height);
    if (!slot->isSet() || slot->isMissing()) {
        const eng::Color4B face = look == Look::Disabled ? eng::Color4B{150, 150, 150, 255}
                                  : look == Look::Pressed ? eng::Color4B{52, 104, 168, 255}
                                                          : eng::Color4B{70, 136, 210, 255};
        const float radius = std::min(size.width, size.height) * 0.25f;
        fillRoundedRect(r, d, box, radius, {30, 40, 60, 255});
        // The face sits 2 units inside the dark box, and its radius shrinks by the same 2 so both
        // corner arcs share a centre.
        fillRoundedRect(r, d, eng::Rect(2, 2, size.width - 4, size.height - 4), radius - 2, face);
    } else {
        // Without a disabled image a disabled button shows its normal face greyed, never as active.
        const bool grey = isGrey() || (look == Look::Disabled && slot != &disabled_);
        slot->draw(r, d, box, grey);
    }
    if (!title_->getString().empty()) {
        // A bright title on a greyed face still reads as a live button: it dims with the face.
        title_->setColor(look == Look::Disabled ? kDisabledTitle : eng::Color3B::white());
        title_->setPosition(size.width / 2, size.height / 2);
        title_->visit(r, d);
    }
}

void Button::forEachRenderer(const std::function<void(eng::Node&)>& fn) {
    fn(normal_.sprite());
    fn(pressed_.sprite());
    fn(disabled_.sprite());
    fn(*title_);
}

void Button::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    // A source that is not a Button contributes only the plain Widget properties.
    if (const auto* b = dynamic_cast<const Button*>(&from)) {
        normal_.copyFrom(b->normal_);
        pressed_.copyFrom(b->pressed_);
        disabled_.copyFrom(b->disabled_);
        title_->setString(b->title_->getString());
        title_->setFontName(b->title_->getFontName());
        title_->setFontSize(b->title_->getFontSize());
        title_->setTextColor(b->title_->getTextColor());
        zoomOnPress_ = b->zoomOnPress_;
        zoomScale_ = b->zoomScale_;
    }
}

}  // namespace fw::ui
