/*
 * Builds the nodes of a guide step on top of the watched scene and routes touches to the step's
 * callbacks. watch must name a scene before show can draw; show then replaces the previous step's
 * overlay but keeps one blocking layer under it for the whole run. When the scene is removed, the
 * watch node clears the scene pointer and tells the run's owner, while clear ends a run from the
 * guide's side without that report. The swipe lesson is separate: it is static, lives on the card
 * book and uses none of the members.
 */
#include "app/layer/guideOverlay.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/layer/storyLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "framework/ui/Button.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Log.h"

// A child of the run's scene that reports when the scene is removed (not when it is covered).
class guideOverlay::Watch : public eng::Node {
public:
    explicit Watch(std::function<void()> gone) : gone_(std::move(gone)) { setName("GuideWatch"); }
    void disarm() { gone_ = nullptr; }
    void cleanup() override {
        // Moved to a local and nulled, so a second cleanup cannot report again and the callback no
        // longer depends on this node's members while it runs.
        auto gone = std::move(gone_);
        gone_ = nullptr;
        eng::Node::cleanup();
        if (gone) gone();
    }

private:
    std::function<void()> gone_;
};

namespace {

eng::Ptr<eng::Layer> fullScreenLayer(eng::Color4B colour) {
    auto layer = eng::LayerColor::create(colour);
    layer->setContentSize(eng::director().getWinSize());
    return layer;
}

// Claims every touch and does nothing with it.
void swallowAll(eng::Node& n) {
    n.setTouchEnabled(true);
    n.setSwallowTouches(true);
    n.setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
}

eng::Ptr<eng::Node> stencilPicture(int number) {
    return eng::Sprite::create(formatText(guideOverlay::kStencil, {number}));
}

}  // namespace

guideOverlay::guideOverlay() = default;
guideOverlay::~guideOverlay() { clear(); }

bool guideOverlay::inTree(const eng::Node* root, const eng::Node* node) {
    if (!root || !node) return false;
    if (root == node) return true;
    for (const auto& c : root->getChildren())
        if (inTree(c.get(), node)) return true;
    return false;
}

// All four corners are converted, since under a rotation any of them may be the outermost. The
// result is the upright box around them, widened by the visible children.
eng::Rect guideOverlay::worldBox(const eng::Node* node) {
    const auto s = node->getContentSize();
    const eng::Vec2 p[4] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
                            node->convertToWorldSpace({0, s.height}), node->convertToWorldSpace({s.width, s.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    for (const auto& c : node->getChildren()) {
        // A hidden child is skipped with its whole subtree.
        if (!c->isVisible()) continue;
        const auto b = worldBox(c.get());
        // An empty child has no extent, but its position alone could stretch the box, so it is
        // left out.
        if (b.size.width <= 0 && b.size.height <= 0) continue;
        x0 = std::min(x0, b.minX()), x1 = std::max(x1, b.maxX());
        y0 = std::min(y0, b.minY()), y1 = std::max(y1, b.maxY());
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// For c (100, 200), w 80 and h 60, rotation 90 gives (140, 200), 180 gives (100, 140), 270 gives
// (60, 200) and other values give (100, 260). Sideways the offset is half the width, but up and
// down it is the full height.
eng::Vec2 guideOverlay::arrowPlace(int rotate, eng::Vec2 c, float w, float h) {
    switch (rotate) {
        case 90: return {c.x + w / 2, c.y};
        case 180: return {c.x, c.y - h};
        case 270: return {c.x - w / 2, c.y};
        default: return {c.x, c.y + h};
    }
}

// Above and below the target the first move goes towards it; at the sides it goes away from it.
eng::Vec2 guideOverlay::arrowMove(int rotate) {
    switch (rotate) {
        case 90: return {kArrowMove, 0};
        case 180: return {0, kArrowMove};
        case 270: return {-kArrowMove, 0};
        default: return {0, -kArrowMove};
    }
}

void guideOverlay::watch(eng::Node* scene, std::function<void()> onGone) {
    // Watching the same scene again changes nothing: the first onGone stays in force and the new
    // one is dropped.
    if (scene_ == scene && watch_) return;
    unwatch();
    scene_ = scene;
    auto w = eng::make<Watch>([this, onGone = std::move(onGone)] {
        // Forget the scene first: the run's nodes go with it.
        watch_ = nullptr;
        scene_ = nullptr;
        if (onGone) onGone();
    });
    watch_ = w.get();
    scene->addChild(w);
}

void guideOverlay::unwatch() {
    if (watch_) {
        // Disarmed before removal, so the node's own cleanup is not taken for the scene going
        // away.
        watch_->disarm();
        watch_->removeFromParent();
    }
    watch_ = nullptr;
    scene_ = nullptr;
}

void guideOverlay::show(const Spec& spec) {
    // The old step goes even when the new one cannot be drawn, so a call without scene or widget
    // leaves no overlay.
    removeOverlay();
    if (!scene_ || !spec.widget) return;
    const auto win = eng::director().getWinSize();
    const auto& row = spec.row;
    const eng::Rect box = worldBox(spec.widget);
    const auto anchor = spec.widget->getAnchorPoint();
    const auto size = spec.widget->getContentSize();
    // This is the widget's anchor point on the screen, not the middle of box. With a size of 100 ×
    // 40 and anchor (0.5, 0.5) it is local (50, 20); with anchor (0, 0) it is the corner.
    const eng::Vec2 c = spec.widget->convertToWorldSpace({anchor.x * size.width, anchor.y * size.height});

    auto overlay = eng::Node::create();
    overlay->setName(kOverlayName);
    overlay->setContentSize(win);

    // The cut: an inverted clip whose content is the touch layer.
    eng::Ptr<eng::Node> hole;
    eng::Ptr<eng::Layer> mask;
    // Stencil 0 cuts a nine-patch of the box's size out of the dimming. 1 to 99 cut a plain
    // rectangle out of a clear mask and leave dimming and picture to separate nodes below. From
    // 100 on the picture itself is the hole.
    if (row.stencil == 0) {
        auto nine = eng::Scale9Sprite::create(kHole);
        nine->setPreferredSize(box.size);
        hole = nine;
        mask = fullScreenLayer({0, 0, 0, kDimAlpha});
    } else if (row.stencil < 100) {
        auto rect = eng::LayerColor::create({255, 255, 255, 255});
        rect->setContentSize(box.size);
        hole = rect;
        mask = fullScreenLayer({0, 0, 0, 0});
    } else {
        hole = stencilPicture(row.stencil);
        mask = fullScreenLayer({0, 0, 0, kDimAlpha});
    }
    if (row.stencil > 0 && row.stencil < 100) {
        // The plain rectangle is placed by its lower left corner, so it matches box exactly; the
        // other holes are centred on c.
        hole->setPosition(box.origin);
    } else {
        hole->setAnchorPoint({0.5f, 0.5f});
        hole->setPosition(c);
    }
    auto clip = eng::ClippingNode::create(hole.get());
    clip->setName("GuideClip");
    // Inverted, so the mask is drawn everywhere except in the hole. The hole only shapes the
    // drawing; which touches count is decided by box in the callbacks.
    clip->setInverted(true);
    clip->setAlphaThreshold(0);
    clip->setContentSize(win);
    mask->setName("GuideMask");
    clip->addChild(mask);
    overlay->addChild(clip, 0);
    mask_ = mask.get();

    if (row.stencil > 0 && row.stencil < 100) {
        auto dim = fullScreenLayer({0, 0, 0, kDimAlpha});
        dim->setName("GuideDim");
        overlay->addChild(dim, 0);
        auto pic = stencilPicture(row.stencil);
        pic->setName("GuideStencil");
        pic->setAnchorPoint({0.5f, 0.5f});
        pic->setPosition(c);
        // The scale is relative to a height of 1136: a window 568 high shows the picture at 0.5.
        if (row.scale) pic->setScale(win.height / 1136.0f);
        overlay->addChild(pic, 1);
    }

    // A touch counts only when it begins inside the target's box; one that then ends outside
    // does nothing.
    mask->setTouchEnabled(true);
    mask->setSwallowTouches(true);
    auto onTap = spec.onTap;
    // The callbacks hold copies of box and onTap, because spec need not outlive this call; a
    // widget that moves later does not take its touch area along. A touch outside box is declined
    // here and left to the blocking layer underneath.
    mask->setTouchCallbacks({.began = [box](eng::Touch& t) { return box.contains(t.location); },
                             .ended =
                                 [box, onTap](eng::Touch& t) {
                                     if (!box.contains(t.location)) return;
                                     app().playSound(SOUNDS_FX::NORMALBTN);
                                     if (onTap) onTap();
                                 }});

    // Made once and kept from step to step, so touches stay blocked while no overlay is up; only
    // clear takes it away.
    if (!guarantee_) {
        auto block = fullScreenLayer({0, 0, 0, 0});
        block->setName("GuideGuarantee");
        swallowAll(*block);
        guarantee_ = block;
        scene_->addChild(block, guideManager::kBlockZ);
    }

    auto skip = fw::ui::Button::create(kSkipNormal, kSkipPressed);
    skip->setName("GuideSkip");
    skip->setPosition(win.width - 80, win.height - 50);
    auto onSkip = spec.onSkip;
    skip->addClickEventListener([onSkip](fw::ui::Widget*) {
        if (onSkip) onSkip();
    });
    overlay->addChild(skip, 10);

    auto arrow = eng::Sprite::create(kArrow);
    arrow->setName("GuideArrow");
    arrow->setAnchorPoint({0.5f, 0.0f});
    arrow->setRotation(static_cast<float>(row.rotate));
    arrow->setPosition(arrowPlace(row.rotate, c, box.size.width, box.size.height));
    const auto move = arrowMove(row.rotate);
    // One second out and one second back, so each round ends where it began and the arrow does not
    // drift.
    arrow->runAction(eng::repeatForever(eng::sequence(eng::moveBy(1, move), eng::moveBy(1, {-move.x, -move.y}))));
    overlay->addChild(arrow, 2);

    // The target's box with its ring, for what flies over the scene (the barrage) to keep clear of.
    eng::Rect ring = box;
    // The ring is the union of box and picture: box x from 100 to 200 and picture x from 80 to 220
    // give x 80 and width 140.
    if (row.stencil > 0) {
        const auto* picture = row.stencil < 100 ? overlay->getChildByName("GuideStencil") : hole.get();
        const auto b = picture ? worldBox(picture) : box;
        const float x0 = std::min(box.minX(), b.minX()), y0 = std::min(box.minY(), b.minY());
        ring = {x0, y0, std::max(box.maxX(), b.maxX()) - x0, std::max(box.maxY(), b.maxY()) - y0};
    }
    auto target = eng::Node::create();
    target->setName(kTargetName);
    target->setPosition(ring.origin);
    target->setContentSize(ring.size);
    overlay->addChild(target);

    overlay_ = overlay;
    scene_->addChild(overlay, guideManager::kOverlayZ);
}

void guideOverlay::removeOverlay() {
    if (overlay_) overlay_->removeFromParent();
    overlay_.reset();
    // mask_ is a bare pointer into the overlay, so it must be cleared together with it.
    mask_ = nullptr;
}

void guideOverlay::clear() {
    removeOverlay();
    if (guarantee_) guarantee_->removeFromParent();
    guarantee_.reset();
    unwatch();
}

void guideOverlay::sliding(eng::Node* cardBookScene) {
    if (!cardBookScene) return;
    auto* pages = dynamic_cast<fw::ui::PageView*>(fw::ui::seekWidget(cardBookScene, "PageView"));
    if (!pages) {
        PLOG_WARN("guide") << "the card book has no page view; no swipe lesson";
        return;
    }
    // The lesson starts from the page now open, so a book opened on page 1 needs two swipes
    // instead of three.
    slidingPage(cardBookScene, pages, pages->getCurrentPageIndex());
}

// The lesson holds nothing of the guide, so it may outlive it; it lives on the card book.
void guideOverlay::slidingPage(eng::Node* book, fw::ui::PageView* pages, size_t p) {
    // Page 3 ends the recursion: the story goes on the running scene, and no further overlay is
    // made.
    if (p == 3) {
        if (auto* running = eng::director().getRunningScene()) running->addChild(storyLayer::create(4), 500);
        return;
    }
    const auto win = eng::director().getWinSize();
    auto overlay = eng::Node::create();
    overlay->setName("GuideSwipe");
    overlay->setContentSize(win);
    auto mask = fullScreenLayer({0, 0, 0, 0});
    mask->setName("GuideMask");
    overlay->addChild(mask, 0);
    auto finger = eng::Sprite::create(kFinger);
    finger->setName("GuideFinger");
    finger->setScale(0.6f);
    finger->setRotation(90);
    finger->setFlippedY(true);
    const eng::Vec2 from{win.width / 2 + 200, win.height / 2};
    finger->setPosition(from);
    // Each round resets place and opacity, because moveBy is relative and fadeOut leaves the
    // finger invisible. In a window 640 wide it travels from x 520 to 120.
    finger->runAction(eng::repeatForever(eng::sequence(eng::callFunc([f = finger.get(), from] {
                                                           f->setPosition(from);
                                                           f->setOpacity(255);
                                                       }),
                                                       eng::moveBy(1, {-400, 0}), eng::fadeOut(0.1))));
    overlay->addChild(finger, 2);
    mask->setTouchEnabled(true);
    mask->setSwallowTouches(true);
    eng::Node* self = overlay.get();
    mask->setTouchCallbacks({.began = [](eng::Touch&) { return true; },
                             .ended =
                                 [self, book, pages, p](eng::Touch& t) {
                                     // Only a leftward swipe of more than kSwipeMin counts: from x
                                     // 500 to 390 is 110 and turns the page, to 400 is exactly 100
                                     // and does not.
                                     if (t.startLocation.x - t.location.x <= kSwipeMin || p > 2) return;
                                     // The page view is held as a bare pointer, so it is looked up
                                     // in the book's tree before it is used.
                                     if (!inTree(book, pages)) return;
                                     pages->scrollToPage(p + 1);
                                     // Keeps the overlay, and with it this running callback and
                                     // its captures, alive past the removal until the next page's
                                     // overlay is set up.
                                     eng::Ptr<eng::Node> keep(self);
                                     self->removeFromParent();
                                     slidingPage(book, pages, p + 1);
                                 }});
    book->addChild(overlay, guideManager::kOverlayZ);
}
