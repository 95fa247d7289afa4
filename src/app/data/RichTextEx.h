#pragma once
// One text whose colour, size and font change inside it, written in the rich markup (see
// RichMarkup.h): a layer holding one rich-text node. setText turns the markup into the node's
// elements and places the node: centred on the layer's origin in auto size, hanging below it,
// centred across, in box mode (the default: a 480 by 50 box that wraps).
#include <string>
#include <string_view>

#include "app/data/RichMarkup.h"
#include "engine/Scene.h"

namespace fw::ui {
class RichText;
}

class RichTextEx : public eng::Layer {
public:
    static constexpr float kDefaultSize = 30;

    static eng::Ptr<RichTextEx> create(float size = kDefaultSize, eng::Color3B colour = eng::Color3B::white()) {
        return eng::make<RichTextEx>(size, colour);
    }
    explicit RichTextEx(float size = kDefaultSize, eng::Color3B colour = eng::Color3B::white());

    void setText(std::string_view text);
    // Takes effect at the next setText or <!> tag.
    void setDefaultFont(float size);
    // true: one line, as large as its content; false: keeps its box and wraps within its width.
    void ignoreContentAdaptWithSize(bool flag);
    // The inner node's box.
    void setContentSize(eng::Size size) override;
    // The content size of the layer follows the inner node: the rendered size in auto size, the
    // box in box mode (Node::getContentSize reads it).
    void setTextAnchorPoint(eng::Vec2 point);
    void setTextPosition(eng::Vec2 point);
    // Appends any node as an element; one not anchored at (0, 0) is wrapped in a plain node of
    // its size first, so that it sits inside its box.
    void addCustomNode(eng::Node* node);

    static std::string htmlDecode(std::string_view text) { return ::htmlDecode(text); }
    static std::string htmlEncode(std::string_view text) { return ::htmlEncode(text); }

    fw::ui::RichText* richText() const { return rich_; }
    float defaultSize() const { return markup_.defaultSize; }

private:
    void follow();

    fw::ui::RichText* rich_ = nullptr;
    RichMarkupState markup_;
    int nextTag_ = 0;
};
