/*
 * Feeds parsed markup into one inner rich-text node and keeps the layer's content size equal to
 * that node's. setText discards the old elements, custom nodes included, and rebuilds and places
 * the node; addCustomNode appends to what is there and leaves the position alone. Both draw
 * element tags from one counter, which restarts with each setText.
 */
#include "app/data/RichTextEx.h"

#include "framework/ui/RichText.h"

namespace {

eng::Color3B toColor(RichColor c) { return {c.r, c.g, c.b}; }

}  // namespace

RichTextEx::RichTextEx(float size, eng::Color3B colour) {
    setName("RichTextEx");
    markup_.defaultSize = size;
    markup_.defaultColor = {colour.r, colour.g, colour.b};
    auto rich = fw::ui::RichText::create();
    rich->setAnchorPoint({0, 0});
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize({480, 50});
    rich_ = rich.get();
    addChild(rich);
    follow();
}

void RichTextEx::setText(std::string_view text) {
    rich_->removeAllElements();
    nextTag_ = 0;
    const bool box = !rich_->isIgnoreContentAdaptWithSize();
    // markup_ is passed as the lasting state, so a font chosen by a tag still holds at the next
    // setText.
    for (const RichElement& e : parseRichMarkup(text, markup_)) {
        switch (e.kind) {
        case RichElement::Kind::Text:
            rich_->pushBackElement(
                fw::ui::RichElementText::create(nextTag_++, toColor(e.color), 255, e.text, e.font, e.size));
            break;
        case RichElement::Kind::NewLine: {
            // As wide as the text is now: in a box that pushes what follows onto the next line.
            const float width = box ? rich_->getContentSize().width : rich_->getRenderedSize().width;
            rich_->pushBackElement(fw::ui::RichElementSpacer::create(nextTag_++, width, 1));
            break;
        }
        case RichElement::Kind::Tab:
            rich_->pushBackElement(fw::ui::RichElementSpacer::create(nextTag_++, e.size * 2, 1));
            break;
        }
    }
    const eng::Size s = rich_->getContentSize();
    // Counts on the anchor (0, 0) from the constructor: a 480 by 50 box goes to (-240, -50). This
    // overrides an earlier setTextPosition, which therefore has to come after setText.
    rich_->setPosition(-s.width / 2, box ? -s.height : -s.height / 2);
    follow();
}

void RichTextEx::setDefaultFont(float size) { markup_.defaultSize = size; }

void RichTextEx::ignoreContentAdaptWithSize(bool flag) {
    rich_->ignoreContentAdaptWithSize(flag);
    follow();
}

void RichTextEx::setContentSize(eng::Size size) {
    if (!rich_) return eng::Layer::setContentSize(size);  // the layer's own set-up
    rich_->setContentSize(size);
    follow();
}

void RichTextEx::setTextAnchorPoint(eng::Vec2 point) { rich_->setAnchorPoint(point); }

void RichTextEx::setTextPosition(eng::Vec2 point) { rich_->setPosition(point); }

void RichTextEx::addCustomNode(eng::Node* node) {
    if (!node) return;
    eng::Ptr<eng::Node> element(node);
    const eng::Vec2 anchor = node->getAnchorPoint();
    if (anchor.x != 0 || anchor.y != 0) {
        const eng::Size s = node->getBoundingBox().size;
        auto holder = eng::Node::create();
        holder->setContentSize(s);
        if (node->getParent()) node->removeFromParent();
        // Puts the node's anchor at the same fraction of the holder: a 100 by 40 node anchored at
        // its middle goes to (50, 20) and so fills the holder exactly.
        node->setPosition(s.width * anchor.x, s.height * anchor.y);
        holder->addChild(node);
        element = holder;
    }
    rich_->pushBackElement(fw::ui::RichElementCustomNode::create(nextTag_++, eng::Color3B::white(), 255, element.get()));
    follow();
}

// Names the base method on purpose: the override here calls follow itself and would recurse
// without end.
void RichTextEx::follow() { eng::Layer::setContentSize(rich_->getContentSize()); }
