#pragma once
// A TrueType text: font, size, colour, outline and shadow. By default it takes the size of its
// text on one line; with a text area (or ignoreContentAdaptWithSize(false)) its size is a box in
// which lines wrap and align.
#include "engine/Label.h"
#include "framework/ui/Widget.h"

namespace fw::ui {

class Text : public Widget {
public:
    static eng::Ptr<Text> create(const std::string& text = "", const std::string& font = "", float size = 24);
    Text();

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    size_t getStringLength() const;
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return label_->getFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    void setTextColor(eng::Color3B c) { label_->setTextColor(c); }
    eng::Color3B getTextColor() const { return label_->getTextColor(); }
    void enableOutline(eng::Color4B color, int px = 1);
    void enableShadow(eng::Color4B color = {0, 0, 0, 128}, eng::Vec2 offset = {2, -2});
    void disableEffect();

    void setTextHorizontalAlignment(eng::HAlign a) { label_->setHorizontalAlignment(a); }
    void setTextVerticalAlignment(eng::VAlign a) { label_->setVerticalAlignment(a); }
    eng::HAlign getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
    eng::VAlign getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }
    // A box of that size, lines wrapping in it.
    void setTextAreaSize(eng::Size s);
    eng::Size getTextAreaSize() const { return label_->getDimensions(); }
    // true (default): the widget takes its text's size; false: its size is the text box.
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return autoSize_; }
    eng::Size getVirtualRendererSize() const { return label_->getContentSize(); }
    eng::Label* getVirtualRenderer() const { return label_.get(); }

    void setContentSize(eng::Size s) override;
    std::string_view typeName() const override { return "Text"; }
    void draw(eng::Renderer& r, const eng::DrawState& s) override;

protected:
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
    void copyProperties(const Widget& from) override;
    void forEachRenderer(const std::function<void(eng::Node&)>& fn) override { fn(*label_); }
    void relayout();

private:
    eng::Ptr<eng::Label> label_;
    bool autoSize_ = true;
    eng::Size box_;
};

// A text in a bitmap font (a .fnt file). Drawn with the TrueType path: a font file it cannot
// read falls back to the system CJK font, like any missing font.
class TextBMFont : public Text {
public:
    static eng::Ptr<TextBMFont> create(const std::string& text = "", const std::string& fnt = "");
    void setFntFile(const std::string& fnt) { setFontName(fnt); }
    std::string_view typeName() const override { return "TextBMFont"; }

protected:
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
};

}  // namespace fw::ui
