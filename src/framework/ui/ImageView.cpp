/*
 * Shows one image slot across the widget's content box and keeps the natural size in step with the
 * loaded image.
 */
#include "framework/ui/ImageView.h"

namespace fw::ui {

ImageView::ImageView() = default;

eng::Ptr<ImageView> ImageView::create(const std::string& path) {
    auto v = eng::make<ImageView>();
    v->loadTexture(path);
    return v;
}

void ImageView::loadTexture(const std::string& path) {
    image_.load(path);
    adaptSize();
}

void ImageView::adaptSize() {
    eng::Size n = image_.naturalSize();
    // An unset image keeps size zero; only a path whose art is missing takes this size.
    if (n.width <= 0 && image_.isSet()) n = {64, 64};  // the placeholder's size
    setNaturalSize(n);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    // The custom-size switch is set first, then the natural size is refreshed from the image.
    setCustomSize(!ignore);
    adaptSize();
}

void ImageView::draw(eng::Renderer& r, const eng::DrawState& s) {
    const eng::Size size = getContentSize();
    image_.draw(r, s, eng::Rect(0, 0, size.width, size.height), isGrey());
}

void ImageView::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    if (const auto* v = dynamic_cast<const ImageView*>(&from)) {
        image_.copyFrom(v->image_);
    }
}

}  // namespace fw::ui
