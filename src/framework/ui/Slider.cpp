/*
 * Holds a value from 0 to 100 and maps it to a knob position along the track. Touches set the
 * value from their x position, and draw works out the fill and the knob from it each time, so
 * there is no second copy of the position to keep in step. Parts without a usable texture are
 * drawn as plain rounded shapes.
 */
#include "framework/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "platform/Guard.h"

namespace fw::ui {

Slider::Slider() {
    setTouchEnabled(true);
    setNaturalSize({300, 24});
}

eng::Ptr<Slider> Slider::create(const std::string& track, const std::string& thumb) {
    auto s = eng::make<Slider>();
    s->loadBarTexture(track);
    s->loadSlidBallTextureNormal(thumb);
    return s;
}

void Slider::loadBarTexture(const std::string& path) {
    track_.load(path);
    const eng::Size n = track_.naturalSize();
    // A texture without a width leaves the earlier natural size in place.
    if (n.width > 0) setNaturalSize(n);
}

// NaN would pass through clamp unchanged, so non-finite values become 0; that includes positive
// infinity. No event is sent from here.
void Slider::setPercent(float percent) { percent_ = std::isfinite(percent) ? std::clamp(percent, 0.0f, 100.0f) : 0; }

// On a track 300 wide, a touch at x 75 gives 25; one at x -10 is clamped to 0. The listener hears
// only of touches that change the value.
void Slider::setPercentFromTouch(eng::Vec2 world) {
    const float w = getContentSize().width;
    if (w <= 0) return;
    const float old = percent_;
    setPercent(convertToNodeSpace(world).x / w * 100);
    if (percent_ != old && listener_) {
        auto fn = listener_;
        plat::guardCall("slider listener", [&] { fn(this, EventType::PercentChanged); });
    }
}

// A press anywhere on the slider moves the knob there at once; it need not hit the knob.
void Slider::handleTouchBegan(eng::Touch& t) { setPercentFromTouch(t.location); }
void Slider::handleTouchMoved(eng::Touch& t) { setPercentFromTouch(t.location); }

void Slider::draw(eng::Renderer& r, const eng::DrawState& s) {
    const eng::Size size = getContentSize();
    const eng::Rect box(0, 0, size.width, size.height);
    const float x = size.width * percent_ / 100;
    if (track_.isSet() && !track_.isMissing()) track_.draw(r, s, box, isGrey());
    else fillRoundedRect(r, s, eng::Rect(0, size.height * 0.3f, size.width, size.height * 0.4f), size.height * 0.2f, {60, 60, 60, 220});
    if (progress_.isSet() && !progress_.isMissing()) progress_.drawPart(r, s, box, percent_ / 100, false, isGrey());
    else if (!track_.isSet() || track_.isMissing())
        fillRoundedRect(r, s, eng::Rect(0, size.height * 0.3f, x, size.height * 0.4f), size.height * 0.2f, {70, 136, 210, 255});
    const eng::Size tn = thumb_.naturalSize();
    const float tw = tn.width > 0 ? tn.width : size.height, th = tn.height > 0 ? tn.height : size.height;
    // Centred on x, so at 0 and 100 half of the knob reaches past the track's end.
    const eng::Rect knob(x - tw / 2, size.height / 2 - th / 2, tw, th);
    if (thumb_.isSet() && !thumb_.isMissing()) thumb_.draw(r, s, knob, isGrey());
    else fillRoundedRect(r, s, knob, std::min(tw, th) / 2, {235, 235, 235, 255});
}

void Slider::forEachRenderer(const std::function<void(eng::Node&)>& fn) {
    fn(track_.sprite());
    fn(progress_.sprite());
    fn(thumb_.sprite());
}

void Slider::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    if (const auto* s = dynamic_cast<const Slider*>(&from)) {
        track_.copyFrom(s->track_);
        progress_.copyFrom(s->progress_);
        thumb_.copyFrom(s->thumb_);
        percent_ = s->percent_;
    }
}

}  // namespace fw::ui
