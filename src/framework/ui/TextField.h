#pragma once
// A one-line text input: placeholder, a limit in characters, optional password look. Text comes
// from the text-input service (SDL text input on the desktop, injected in tests) while the field
// has the input focus; a tap on the field takes the focus. Only valid UTF-8 is accepted, and an
// insertion that would pass the limit keeps the characters that fit.
#include "engine/Label.h"
#include "framework/ui/Widget.h"

namespace fw::ui {

class TextField : public Widget {
public:
    enum class EventType { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };
    using Listener = std::function<void(TextField* sender, EventType type)>;

    static eng::Ptr<TextField> create(const std::string& placeholder = "", const std::string& font = "",
                                      float size = 24);
    TextField();

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(eng::Color3B c) { placeholderColor_ = c; refresh(); }
    void setTextColor(eng::Color3B c) { textColor_ = c; refresh(); }
    // Replaces the text (cut to the limit); invalid UTF-8 is refused (false, text unchanged).
    bool setString(const std::string& text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const;
    void setMaxLengthEnabled(bool on);
    bool isMaxLengthEnabled() const { return maxEnabled_; }
    void setMaxLength(int chars);
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool on) { password_ = on; refresh(); }
    bool isPasswordEnabled() const { return password_; }
    void setPasswordStyleText(const std::string& mask) { mask_ = mask; refresh(); }
    void setFontSize(float size) { label_->setFontSize(size); refresh(); }
    void setFontName(const std::string& font) { label_->setFontName(font); refresh(); }
    void addEventListener(Listener fn) { listener_ = std::move(fn); }

    void attachWithIME();
    void detachWithIME();
    bool isAttached() const;
    // Input from the text-input service (or a test). False when refused.
    bool insertText(std::string_view utf8);
    void deleteBackward();

    // What the label shows now (placeholder, masked text or text).
    const std::string& getDisplayedText() const { return label_->getString(); }
    eng::Label* getVirtualRenderer() const { return label_.get(); }

    std::string_view typeName() const override { return "TextField"; }
    void draw(eng::Renderer& r, const eng::DrawState& s) override;
    void onExit() override;

protected:
    ~TextField() override;
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
    void copyProperties(const Widget& from) override;
    void forEachRenderer(const std::function<void(eng::Node&)>& fn) override { fn(*label_); }
    void handleTouchEnded(eng::Touch& t, bool inside) override;

private:
    friend class TextInput;
    void refresh();
    void notify(EventType type);
    size_t room() const;

    eng::Ptr<eng::Label> label_;
    std::string text_, placeholder_, mask_ = "*";
    eng::Color3B textColor_{255, 255, 255}, placeholderColor_{160, 160, 160};
    bool maxEnabled_ = false, password_ = false;
    int maxLength_ = 0;
    Listener listener_;
};

// The one text-input focus. While a field has it, the director's input takes text for it (the
// desktop turns SDL text input on meanwhile); tests may also call insertText/deleteBackward.
class TextInput {
public:
    static TextInput& instance();
    TextField* focused() const { return focused_; }
    // To the focused field; false when no field has the focus or it refused the text.
    bool insertText(std::string_view utf8);
    void deleteBackward();

private:
    friend class TextField;
    void attach(TextField* f);
    void detach(TextField* f);
    void forget(TextField* f);  // a field going away: no listener runs
    void receive(bool on);
    TextField* focused_ = nullptr;
};

}  // namespace fw::ui
