/*
 * Lays out text and draws it as one cached image. Changes that affect measuring go through
 * relayout, which wraps the text, sets the content size and marks the image stale; colour, shadow
 * and alignment only mark it stale. The image is made in draw, so several changes between two
 * frames cost one rendering.
 */
#include "engine/Label.h"

#include <algorithm>

#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace eng {

Label::Label() { setAnchorPoint({0.5f, 0.5f}); relayout(); }

// Fills the fields directly rather than through the setters, so the text is laid out once with all
// values in place. A size of 0 or less becomes 24.
Ptr<Label> Label::create(const std::string& text, const std::string& font, float size, Size dims, HAlign h, VAlign v) {
    auto l = make<Label>();
    l->style_.font = font;
    l->style_.size = size > 0 ? size : 24;
    l->style_.hAlign = h;
    l->style_.vAlign = v;
    l->box_ = dims;
    l->text_ = text;
    l->relayout();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}
void Label::setFontName(const std::string& font) {
    if (font == style_.font) return;
    style_.font = font;
    relayout();
}
void Label::setFontSize(float size) {
    if (size <= 0 || size == style_.size) return;
    style_.size = size;
    relayout();
}
void Label::setTextColor(Color3B c) {
    style_.color = c;
    renderedStale_ = true;
}
// Needs a new layout because the outline widens the content size; a negative width counts as none.
void Label::enableOutline(Color4B color, int px) {
    style_.outline = std::max(px, 0);
    style_.outlineColor = color;
    relayout();
}
void Label::enableShadow(Color4B color, Vec2 offset) {
    style_.shadow = true;
    style_.shadowColor = color;
    style_.shadowOffset = offset;
    renderedStale_ = true;
}
void Label::disableEffects() {
    style_.outline = 0;
    style_.shadow = false;
    relayout();
}
void Label::setDimensions(float w, float h) {
    const Size box{std::max(w, 0.0f), std::max(h, 0.0f)};
    if (box == box_) return;
    box_ = box;
    relayout();
}
void Label::setHorizontalAlignment(HAlign a) {
    style_.hAlign = a;
    renderedStale_ = true;
}
void Label::setVerticalAlignment(VAlign a) {
    style_.vAlign = a;
    renderedStale_ = true;
}

float Label::getSingleLineWidth() const { return fonts().lineWidth(text_, style_.font, style_.size); }

// Each axis takes the box where it is above 0, else the measured text plus the outline on both
// sides. Three lines of height 30 with outline 2 measure 94 high, so a 200 x 0 box gives 200 x 94.
void Label::relayout() {
    FontService& f = fonts();
    lines_ = wrapText(text_, style_.font, style_.size, box_.width);
    float w = 0;
    for (auto& l : lines_) w = std::max(w, f.lineWidth(l, style_.font, style_.size));
    const float pad = 2.0f * style_.outline;
    const float h = lines_.size() * f.lineHeight(style_.font, style_.size) + pad;
    Node::setContentSize({box_.width > 0 ? box_.width : w + pad, box_.height > 0 ? box_.height : h});
    renderedStale_ = true;
}

void Label::draw(Renderer& r, const DrawState& s) {
    if (!r.drawsText() || text_.empty()) return;
    if (renderedStale_) {
        rendered_ = fonts().render(lines_, style_, getContentSize());
        renderedStale_ = false;
    }
    if (!rendered_ || rendered_->isPlaceholder()) return;
    const Size sz = getContentSize();
    const float tw = static_cast<float>(rendered_->width()), th = static_cast<float>(rendered_->height());
    // Rendered at the box size; a bigger image (a box smaller than its text) is cropped from the top.
    const float w = std::min(tw, sz.width), h = std::min(th, sz.height);
    // Node space starts at the bottom, so the quad is placed down from sz.height. A 60 high image
    // in a 40 high box shows its top 40 rows; a 40 high image in a 50 high box covers y 10 to 50.
    r.drawTexture(*rendered_, Rect(0, 0, w, h), quadOf(s.transform, Rect(0, sz.height - h, w, h)), tintOf(s), isGrey());
}

}  // namespace eng
