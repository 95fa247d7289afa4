/*
 * Keeps a list of elements and rebuilds the whole arrangement whenever the list, the mode or the
 * box changes. formatText turns elements into measured items, has layoutRichText cut them into
 * pieces, then makes one label per text piece and places custom nodes as children. The labels are
 * not children: draw visits them itself, and they are thrown away and made anew on each rebuild,
 * so a pointer to one should not be kept across a change.
 */
#include "framework/ui/RichText.h"

#include <algorithm>

#include "engine/Font.h"

namespace fw::ui {

RichText::RichText() {
    setAnchorPoint({0.5f, 0.5f});
    formatText();
}

void RichText::pushBackElement(eng::Ptr<RichElement> e) { insertElement(std::move(e), elements_.size()); }

void RichText::insertElement(eng::Ptr<RichElement> e, size_t index) {
    if (!e) return;
    // An index past the end appends, which is also how pushBackElement works.
    elements_.insert(elements_.begin() + static_cast<long>(std::min(index, elements_.size())), std::move(e));
    formatText();
}

void RichText::removeElement(size_t index) {
    if (index >= elements_.size()) return;
    elements_.erase(elements_.begin() + static_cast<long>(index));
    formatText();
}

void RichText::removeElement(RichElement* e) {
    const auto it = std::find_if(elements_.begin(), elements_.end(), [e](const auto& p) { return p.get() == e; });
    if (it != elements_.end()) removeElement(static_cast<size_t>(it - elements_.begin()));
}

void RichText::removeAllElements() {
    elements_.clear();
    formatText();
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    autoSize_ = ignore;
    formatText();
}

// While auto size is on, the size is only remembered in box_; it takes effect once
// ignoreContentAdaptWithSize(false) is called.
void RichText::setContentSize(eng::Size s) {
    box_ = s;
    formatText();
}

void RichText::formatText() {
    std::vector<RichItem> items;
    items.reserve(elements_.size());
    for (const auto& e : elements_) {
        RichItem it;
        switch (e->type()) {
            case RichElement::Type::Text: {
                const auto& t = static_cast<const RichElementText&>(*e);
                it.text = t.text;
                it.font = t.font;
                it.fontSize = t.size;
                break;
            }
            case RichElement::Type::Custom: {
                const auto& c = static_cast<const RichElementCustomNode&>(*e);
                it.kind = RichItem::Kind::Box;
                // A null node still yields a zero-size item, so items and elements_ stay index for
                // index the same; p.item below relies on that.
                const eng::Size sz = c.node ? c.node->getBoundingBox().size : eng::Size{};
                it.width = sz.width;
                it.height = sz.height;
                break;
            }
            case RichElement::Type::Spacer: {
                const auto& s = static_cast<const RichElementSpacer&>(*e);
                it.kind = RichItem::Kind::Box;
                it.width = s.width;
                it.height = s.height;
                break;
            }
        }
        items.push_back(std::move(it));
    }
    const auto measure = [](std::string_view text, const std::string& font, float size) {
        return TextExtent{eng::fonts().lineWidth(text, font, size), eng::fonts().lineHeight(font, size)};
    };
    layout_ = layoutRichText(items, autoSize_ ? 0 : box_.width, measure);
    rendered_ = {layout_.width, layout_.height};
    const eng::Size size = autoSize_ ? rendered_ : box_;
    // The base version is called on purpose: this class's own override would overwrite box_ and
    // call formatText again without end.
    Widget::setContentSize(size);
    setCustomSize(false);

    for (eng::Node* n : placedNodes_) n->removeFromParent();
    placedNodes_.clear();
    labels_.clear();
    for (const RichPiece& p : layout_.pieces) {
        const RichElement& e = *elements_[p.item];
        const RichLine& line = layout_.lines[p.line];
        // The layout counts downwards from the top, node positions upwards from the bottom. With
        // height 50, a line at top 20 of height 20 has its bottom at 10.
        const float bottom = size.height - (line.top + line.height);
        if (e.type() == RichElement::Type::Text) {
            const auto& t = static_cast<const RichElementText&>(e);
            auto label = eng::Label::create(t.text.substr(p.begin, p.end - p.begin), t.font, t.size);
            label->setAnchorPoint({0, 0});
            label->setTextColor(t.color());
            label->setOpacity(t.opacity());
            label->setPosition(p.x, bottom);
            label->setGrey(isGrey());
            labels_.push_back(label);
        } else if (e.type() == RichElement::Type::Custom) {
            const auto& c = static_cast<const RichElementCustomNode&>(e);
            if (!c.node) continue;
            if (c.node->getParent()) c.node->removeFromParent();
            const eng::Rect bb = c.node->getBoundingBox();
            // Moves the node by its box's corner, so its anchor point does not matter. A node at
            // (0, 0) whose box starts at (-10, -10), meant for (30, 4), goes to (40, 14).
            c.node->setPosition(c.node->getPosition() - bb.origin + eng::Vec2{p.x, bottom});
            addChild(c.node.get());
            placedNodes_.push_back(c.node.get());
        }
    }
}

void RichText::draw(eng::Renderer& r, const eng::DrawState& s) {
    for (auto& l : labels_) l->visit(r, s);
}

void RichText::forEachRenderer(const std::function<void(eng::Node&)>& fn) {
    for (auto& l : labels_) fn(*l);
}

}  // namespace fw::ui
