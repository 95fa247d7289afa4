/*
 * Shows a share of an image equal to a percentage, and provides the action that moves this
 * percentage over time. draw cuts the texture and the target box by the same fraction, so the
 * image is uncovered and not squeezed. The action goes through setPercentage, so its values are
 * clamped as well.
 */
#include "engine/ProgressBar.h"

#include <algorithm>

namespace eng {

ProgressBar::ProgressBar() { setAnchorPoint({0.5f, 0.5f}); }

Ptr<ProgressBar> ProgressBar::create(const std::string& file, Direction d) {
    auto b = make<ProgressBar>();
    b->imageName_ = file;
    b->frame_ = SpriteFrame::ofTexture(textureCache().addImage(file));
    b->setContentSize(b->frame_->rect().size);
    b->dir_ = d;
    return b;
}

void ProgressBar::setPercentage(float p) { percent_ = std::clamp(p, 0.0f, 100.0f); }

void ProgressBar::draw(Renderer& r, const DrawState& s) {
    if (!frame_ || percent_ <= 0) return;
    const Size box = getContentSize();
    const float f = percent_ / 100.0f;
    Rect dst(0, 0, box.width, box.height);
    Texture& tex = *frame_->texture();
    // The source is measured in texels and the target in node units, so a resized bar scales its
    // image.
    const float W = static_cast<float>(tex.width()), H = static_cast<float>(tex.height());
    Rect src(0, 0, W, H);
    // Node y points up but texture y points down, so the vertical cases move opposite origins.
    // BottomToTop at 25 percent fills 0..10 of a box 40 high with rows 60..80 of an 80 texel
    // image.
    switch (dir_) {
        case Direction::LeftToRight: dst.size.width *= f; src.size.width *= f; break;
        case Direction::RightToLeft:
            dst.origin.x = box.width * (1 - f), dst.size.width *= f;
            src.origin.x = W * (1 - f), src.size.width *= f;
            break;
        case Direction::BottomToTop:
            dst.size.height *= f;
            src.origin.y = H * (1 - f), src.size.height *= f;
            break;
        case Direction::TopToBottom:
            dst.origin.y = box.height * (1 - f), dst.size.height *= f;
            src.size.height *= f;
            break;
    }
    drawImageRect(r, s, tex, src, dst, isGrey());
}

namespace {
class ProgressTween final : public Action {
public:
    ProgressTween(double d, float from, float to, bool hasFrom) : Action(d), from_(from), to_(to), hasFrom_(hasFrom) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        bar_ = dynamic_cast<ProgressBar*>(t);
        // Read at the start and not at creation, so the tween continues from wherever the bar
        // stands by then.
        if (bar_ && !hasFrom_) from_ = bar_->getPercentage();
    }
    void update(double t) override {
        if (bar_) bar_->setPercentage(static_cast<float>(from_ + (to_ - from_) * t));
    }

private:
    float from_, to_;
    bool hasFrom_;
    ProgressBar* bar_ = nullptr;
};
}  // namespace

// The 0 is only a filler, replaced when the action starts.
ActionPtr progressTo(double d, float p) { return make<ProgressTween>(d, 0.0f, p, false); }
ActionPtr progressFromTo(double d, float from, float to) { return make<ProgressTween>(d, from, to, true); }

}  // namespace eng
