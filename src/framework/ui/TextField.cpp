/*
 * The field owns the real text, and refresh derives from it what the label shows. Typed input goes
 * from the director's input to TextInput, on to the focused field's insertText or deleteBackward,
 * and then to the listener. TextInput holds the focus as a plain pointer, so a field must give it
 * up when it leaves the scene or is destroyed. Text set through setString is not reported to the
 * listener.
 */
#include "framework/ui/TextField.h"

#include "engine/Director.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

namespace fw::ui {

TextField::TextField() : label_(eng::Label::create()) {
    setTouchEnabled(true);
    label_->setAnchorPoint({0, 0.5f});
    // A natural size, so it does not count as one chosen by the caller.
    setNaturalSize({200, 40});
    refresh();
}

// Uses forget rather than detach, because detach would hand the listener a pointer to an object
// already being destroyed.
TextField::~TextField() { TextInput::instance().forget(this); }

eng::Ptr<TextField> TextField::create(const std::string& placeholder, const std::string& font, float size) {
    auto f = eng::make<TextField>();
    f->label_->setFontName(font);
    f->label_->setFontSize(size);
    f->setPlaceHolder(placeholder);
    return f;
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = plat::utf8::isValid(text) ? text : std::string();
    refresh();
}

size_t TextField::getStringLength() const { return plat::utf8::length(text_); }

// Characters that may still be added: with a limit of 5 and 3 present, 2. A limit of 0 means no
// limit even when enabled, and text already over the limit gives 0 instead of wrapping around.
size_t TextField::room() const {
    if (!maxEnabled_ || maxLength_ <= 0) return SIZE_MAX;
    const size_t have = getStringLength();
    return have >= static_cast<size_t>(maxLength_) ? 0 : static_cast<size_t>(maxLength_) - have;
}

bool TextField::setString(const std::string& text) {
    if (!plat::utf8::isValid(text)) {
        PLOG_WARN("ui") << "text field " << getName() << ": refused text that is not UTF-8";
        return false;
    }
    // The new value is built as a temporary before the assignment, so the limit setters can pass
    // text_ itself to have it cut again.
    text_ = maxEnabled_ && maxLength_ > 0 ? std::string(plat::utf8::truncate(text, static_cast<size_t>(maxLength_))) : text;
    refresh();
    return true;
}

void TextField::setMaxLengthEnabled(bool on) {
    maxEnabled_ = on;
    setString(text_);
}

void TextField::setMaxLength(int chars) {
    maxLength_ = chars < 0 ? 0 : chars;
    setString(text_);
}

bool TextField::insertText(std::string_view utf8) {
    if (!plat::utf8::isValid(utf8)) {
        PLOG_WARN("ui") << "text field " << getName() << ": refused input that is not UTF-8";
        return false;
    }
    // A line break ends the input, as the return key does.
    const size_t nl = utf8.find_first_of("\r\n");
    const bool finish = nl != std::string_view::npos;
    // With a limit of 5 and "abc" present, "defg\nhi" is first cut to "defg", then to the 2
    // characters that fit. The text becomes "abcde", the focus is released, and "hi" is dropped.
    const std::string_view part = plat::utf8::truncate(utf8.substr(0, finish ? nl : utf8.size()), room());
    if (!part.empty()) {
        text_ += part;
        refresh();
        notify(EventType::InsertText);
    }
    if (finish) detachWithIME();
    return !part.empty() || finish;
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    // Cuts at a character boundary, so a character of several bytes goes as a whole and the text
    // stays valid UTF-8.
    text_.resize(plat::utf8::previousBoundary(text_, text_.size()));
    refresh();
    notify(EventType::DeleteBackward);
}

void TextField::attachWithIME() { TextInput::instance().attach(this); }
void TextField::detachWithIME() { TextInput::instance().detach(this); }
bool TextField::isAttached() const { return TextInput::instance().focused() == this; }

void TextField::handleTouchEnded(eng::Touch&, bool inside) {
    if (inside) attachWithIME();
}

void TextField::onExit() {
    // Done while the field is still whole, so its listener can hear of the lost focus.
    detachWithIME();
    Widget::onExit();
}

void TextField::notify(EventType type) {
    if (!listener_) return;
    // A copy, so a listener that installs another one does not destroy the function being run.
    auto fn = listener_;
    plat::guardCall("text field listener", [&] { fn(this, type); });
}

void TextField::refresh() {
    if (text_.empty()) {
        label_->setString(placeholder_);
        label_->setTextColor(placeholderColor_);
        return;
    }
    if (password_) {
        std::string masked;
        // One mask per character, not per byte: three characters show as "***" however many bytes
        // they take.
        for (size_t i = 0, n = getStringLength(); i < n; ++i) masked += mask_;
        label_->setString(masked);
    } else {
        label_->setString(text_);
    }
    label_->setTextColor(textColor_);
}

void TextField::draw(eng::Renderer& r, const eng::DrawState& s) {
    label_->setPosition(0, getContentSize().height / 2);
    label_->visit(r, s);
}

void TextField::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    if (const auto* f = dynamic_cast<const TextField*>(&from)) {
        label_->setFontName(f->label_->getFontName());
        label_->setFontSize(f->label_->getFontSize());
        // Assigned directly, so the order of text and limit does not matter. The listener and the
        // focus stay with the source field.
        text_ = f->text_;
        placeholder_ = f->placeholder_;
        mask_ = f->mask_;
        textColor_ = f->textColor_;
        placeholderColor_ = f->placeholderColor_;
        maxEnabled_ = f->maxEnabled_;
        password_ = f->password_;
        maxLength_ = f->maxLength_;
        refresh();
    }
}

TextInput& TextInput::instance() {
    static TextInput input;
    return input;
}

void TextInput::receive(bool on) {
    if (!on) {
        eng::director().input().setTextReceiver(nullptr);
        return;
    }
    eng::director().input().setTextReceiver([this](const std::string& text, bool backspace) {
        if (backspace) deleteBackward();
        else insertText(text);
    });
}

void TextInput::attach(TextField* f) {
    if (focused_ == f) return;
    // The old field hears DetachWithIME before the new one hears AttachWithIME.
    if (focused_) detach(focused_);
    focused_ = f;
    receive(true);
    f->notify(TextField::EventType::AttachWithIME);
}

void TextInput::detach(TextField* f) {
    if (!f || focused_ != f) return;
    // Cleared before the notification, so the listener already sees the field as detached and may
    // move the focus elsewhere.
    focused_ = nullptr;
    receive(false);
    f->notify(TextField::EventType::DetachWithIME);
}

void TextInput::forget(TextField* f) {
    if (focused_ != f) return;
    focused_ = nullptr;
    receive(false);
}

bool TextInput::insertText(std::string_view utf8) {
    if (!focused_) return false;
    // The listener may remove the field from its parent; this reference keeps it alive until the
    // call returns.
    eng::Ptr<TextField> keep(focused_);
    return focused_->insertText(utf8);
}

void TextInput::deleteBackward() {
    if (!focused_) return;
    eng::Ptr<TextField> keep(focused_);
    focused_->deleteBackward();
}

}  // namespace fw::ui
