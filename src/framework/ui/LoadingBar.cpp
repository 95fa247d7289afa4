/*
 * Draws a horizontal bar filled to a percentage, from its image when that is usable and from two
 * plain rectangles otherwise. setPercent keeps the value within range, so draw can use it
 * unchecked.
 */
#include "framework/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace fw::ui {

LoadingBar::LoadingBar() { setNaturalSize({200, 20}); }

eng::Ptr<LoadingBar> LoadingBar::create(const std::string& image, float percent) {
    auto b = eng::make<LoadingBar>();
    b->loadTexture(image);
    b->setPercent(percent);
    return b;
}

void LoadingBar::loadTexture(const std::string& path) {
    bar_.load(path);
    const eng::Size n = bar_.naturalSize();
    // An image without a width keeps the previous natural size, at first the constructor's 200 by
    // 20.
    if (n.width > 0) setNaturalSize(n);
}

// NaN and infinities become 0, since clamp would let NaN through.
void LoadingBar::setPercent(float percent) { percent_ = std::isfinite(percent) ? std::clamp(percent, 0.0f, 100.0f) : 0; }

void LoadingBar::draw(eng::Renderer& r, const eng::DrawState& s) {
    const eng::Size size = getContentSize();
    const eng::Rect box(0, 0, size.width, size.height);
    const bool fromRight = direction_ == Direction::Right;
    if (bar_.isSet() && !bar_.isMissing()) {
        if (bar_.isScale9Enabled()) {
            // A sliced bar stretches to the filled part instead of cutting the image.
            const float w = size.width * percent_ / 100;
            // At 25 percent of a width of 200, w is 50 and a fill from the right starts at 150.
            bar_.draw(r, s, eng::Rect(fromRight ? size.width - w : 0, 0, w, size.height), isGrey());
        } else {
            bar_.drawPart(r, s, box, percent_ / 100, fromRight, isGrey());
        }
        return;
    }
    fillRect(r, s, box, {30, 30, 30, 200});
    // Leaves 2 units of track on each side: a width of 200 at 50 percent gives a fill of 98.
    const float w = (size.width - 4) * percent_ / 100;
    fillRect(r, s, eng::Rect(fromRight ? size.width - 2 - w : 2, 2, w, size.height - 4), {60, 190, 90, 255});
}

void LoadingBar::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    if (const auto* b = dynamic_cast<const LoadingBar*>(&from)) {
        bar_.copyFrom(b->bar_);
        percent_ = b->percent_;
        direction_ = b->direction_;
    }
}

}  // namespace fw::ui
