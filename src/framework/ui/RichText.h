#pragma once
// Rich text: a row of elements (text runs with their own colour, font and size; any node;
// empty spacers) that flow left to right. Auto size: one line, the widget as large as its
// content. With a box (ignoreContentAdaptWithSize(false)) lines wrap within the box width and
// hang from its top; the widget keeps the box size and getRenderedSize gives what the lines take.
#include <vector>

#include "engine/Label.h"
#include "framework/ui/RichTextLayout.h"
#include "framework/ui/Widget.h"

namespace fw::ui {

class RichElement : public eng::Ref {
public:
    enum class Type { Text, Custom, Spacer };
    RichElement(Type type, int tag, eng::Color3B color, uint8_t opacity)
        : type_(type), tag_(tag), color_(color), opacity_(opacity) {}
    Type type() const { return type_; }
    int tag() const { return tag_; }
    eng::Color3B color() const { return color_; }
    uint8_t opacity() const { return opacity_; }

private:
    Type type_;
    int tag_;
    eng::Color3B color_;
    uint8_t opacity_;
};

class RichElementText : public RichElement {
public:
    static eng::Ptr<RichElementText> create(int tag, eng::Color3B color, uint8_t opacity, std::string text,
                                            std::string font, float size) {
        return eng::make<RichElementText>(tag, color, opacity, std::move(text), std::move(font), size);
    }
    RichElementText(int tag, eng::Color3B color, uint8_t opacity, std::string text, std::string font, float size)
        : RichElement(Type::Text, tag, color, opacity), text(std::move(text)), font(std::move(font)), size(size) {}
    std::string text, font;
    float size;
};

class RichElementCustomNode : public RichElement {
public:
    static eng::Ptr<RichElementCustomNode> create(int tag, eng::Color3B color, uint8_t opacity, eng::Node* node) {
        return eng::make<RichElementCustomNode>(tag, color, opacity, node);
    }
    RichElementCustomNode(int tag, eng::Color3B color, uint8_t opacity, eng::Node* node)
        : RichElement(Type::Custom, tag, color, opacity), node(node) {}
    eng::Ptr<eng::Node> node;  // placed by its box's lower-left corner
};

class RichElementSpacer : public RichElement {
public:
    static eng::Ptr<RichElementSpacer> create(int tag, float width, float height) {
        return eng::make<RichElementSpacer>(tag, width, height);
    }
    RichElementSpacer(int tag, float width, float height)
        : RichElement(Type::Spacer, tag, {}, 255), width(width), height(height) {}
    float width, height;
};

class RichText : public Widget {
public:
    static eng::Ptr<RichText> create() { return eng::make<RichText>(); }
    RichText();

    void pushBackElement(eng::Ptr<RichElement> e);
    void insertElement(eng::Ptr<RichElement> e, size_t index);
    void removeElement(size_t index);
    void removeElement(RichElement* e);
    void removeAllElements();
    const std::vector<eng::Ptr<RichElement>>& getElements() const { return elements_; }

    // true (default): auto size on one line; false: the content size is a box that wraps.
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return autoSize_; }
    void setContentSize(eng::Size s) override;
    // Lays the elements out now (every change does it too).
    void formatText();
    eng::Size getRenderedSize() const { return rendered_; }
    // The laid-out pieces (for tests and hit-testing of runs).
    const RichLayout& layout() const { return layout_; }
    // The text runs as drawn, one label per piece, in order.
    const std::vector<eng::Ptr<eng::Label>>& textRenderers() const { return labels_; }

    std::string_view typeName() const override { return "RichText"; }
    void draw(eng::Renderer& r, const eng::DrawState& s) override;

protected:
    void forEachRenderer(const std::function<void(eng::Node&)>& fn) override;

private:
    std::vector<eng::Ptr<RichElement>> elements_;
    std::vector<eng::Ptr<eng::Label>> labels_;
    std::vector<eng::Node*> placedNodes_;
    RichLayout layout_;
    eng::Size box_{480, 50};
    eng::Size rendered_;
    bool autoSize_ = true;
};

}  // namespace fw::ui
