/*
 * A label does the measuring and drawing, and relayout keeps the widget's size in step with it.
 * Changes to the string, font, outline or text box end in relayout, which either takes the label's
 * size or imposes box_ on it, depending on autoSize_. The label is drawn from draw, at the
 * widget's own origin.
 */
#include "framework/ui/Text.h"

#include "platform/Utf8.h"

namespace fw::ui {

Text::Text() : label_(eng::Label::create()) {
    label_->setAnchorPoint({0, 0});
    relayout();
}

eng::Ptr<Text> Text::create(const std::string& text, const std::string& font, float size) {
    auto t = eng::make<Text>();
    t->label_->setFontName(font);
    t->label_->setFontSize(size);
    t->setString(text);
    return t;
}

void Text::setString(const std::string& text) {
    if (text == label_->getString()) return;  // screens set their counters every frame
    label_->setString(text);
    relayout();
}

size_t Text::getStringLength() const { return plat::utf8::length(label_->getString()); }

void Text::setFontName(const std::string& font) {
    label_->setFontName(font);
    relayout();
}

void Text::setFontSize(float size) {
    label_->setFontSize(size);
    relayout();
}

void Text::enableOutline(eng::Color4B color, int px) {
    label_->enableOutline(color, px);
    relayout();
}

void Text::enableShadow(eng::Color4B color, eng::Vec2 offset) { label_->enableShadow(color, offset); }

void Text::disableEffect() {
    label_->disableEffects();
    relayout();
}

void Text::setTextAreaSize(eng::Size s) {
    autoSize_ = false;
    box_ = s;
    relayout();
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    // Only a real switch to box mode may go on to take the current size as the box.
    if (!ignore && !autoSize_) return;
    autoSize_ = ignore;
    // The box starts as the size shown now: a text of 120 by 30 keeps that size, and longer text
    // set later wraps within it.
    if (!ignore) box_ = getContentSize();
    relayout();
}

void Text::setContentSize(eng::Size s) {
    box_ = s;
    if (autoSize_) return;  // the text decides
    relayout();
}

void Text::relayout() {
    if (autoSize_) {
        label_->setDimensions(0, 0);
        // Calls the Node version directly, since this class's setContentSize calls relayout in box
        // mode and would recurse without end.
        eng::Node::setContentSize(label_->getContentSize());
    } else {
        label_->setDimensions(box_.width, box_.height);
        eng::Node::setContentSize(box_);
    }
}

void Text::draw(eng::Renderer& r, const eng::DrawState& s) {
    label_->setPosition(0, 0);
    label_->visit(r, s);
}

void Text::copyProperties(const Widget& from) {
    // The base copy calls the virtual setContentSize while this object still has its own mode, so
    // mode and box are copied afterwards and a single relayout settles the size.
    Widget::copyProperties(from);
    if (const auto* t = dynamic_cast<const Text*>(&from)) {
        const eng::TextStyle& st = t->label_->style();
        label_->setFontName(st.font);
        label_->setFontSize(st.size);
        label_->setTextColor(st.color);
        if (st.outline > 0) label_->enableOutline(st.outlineColor, st.outline);
        if (st.shadow) label_->enableShadow(st.shadowColor, st.shadowOffset);
        label_->setHorizontalAlignment(st.hAlign);
        label_->setVerticalAlignment(st.vAlign);
        label_->setString(t->label_->getString());
        autoSize_ = t->autoSize_;
        box_ = t->box_;
        relayout();
    }
}

eng::Ptr<TextBMFont> TextBMFont::create(const std::string& text, const std::string& fnt) {
    auto t = eng::make<TextBMFont>();
    t->setFntFile(fnt);
    t->setString(text);
    return t;
}

}  // namespace fw::ui
