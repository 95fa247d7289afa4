#pragma once
// A TrueType text label: font file, size, colour, outline and shadow, an optional box with
// alignment and wrapping. Its content size is the box, or the measured text without one
// (a box of height 0 grows with the text).
#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/Node.h"

namespace eng {

class Label : public Node {
public:
    static Ptr<Label> create(const std::string& text = "", const std::string& font = "", float size = 24,
                             Size dimensions = {}, HAlign h = HAlign::Left, VAlign v = VAlign::Top);
    Label();

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return style_.font; }
    void setFontSize(float size);
    float getFontSize() const { return style_.size; }
    void setTextColor(Color3B c);
    Color3B getTextColor() const { return style_.color; }
    void enableOutline(Color4B color, int px);
    void enableShadow(Color4B color = {0, 0, 0, 128}, Vec2 offset = {2, -2});
    void disableEffects();
    const TextStyle& style() const { return style_; }

    void setDimensions(float w, float h);
    Size getDimensions() const { return box_; }
    void setHorizontalAlignment(HAlign a);
    void setVerticalAlignment(VAlign a);
    HAlign getHorizontalAlignment() const { return style_.hAlign; }
    VAlign getVerticalAlignment() const { return style_.vAlign; }

    // The text as laid out.
    const std::vector<std::string>& getLines() const { return lines_; }
    // Width of the text on one line, without wrapping.
    float getSingleLineWidth() const;

    void draw(Renderer& r, const DrawState& s) override;

private:
    void relayout();

    std::string text_;
    TextStyle style_;
    Size box_;
    std::vector<std::string> lines_;
    Ptr<Texture> rendered_;
    bool renderedStale_ = true;
};

}  // namespace eng
