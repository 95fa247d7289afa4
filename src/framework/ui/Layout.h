#pragma once
// A panel: a container widget with an optional background colour (with its own opacity) or
// image, and optional clipping of its children to its box. A background image that is missing
// draws a translucent box.
#include "framework/ui/Drawing.h"
#include "framework/ui/Widget.h"

namespace fw::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { None, Solid };

    static eng::Ptr<Layout> create() { return eng::make<Layout>(); }
    Layout();

    void setBackGroundColorType(BackGroundColorType t) { bgType_ = t; }
    BackGroundColorType getBackGroundColorType() const { return bgType_; }
    // Also switches the colour on.
    void setBackGroundColor(eng::Color3B c);
    eng::Color3B getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t o) { bgOpacity_ = o; }
    // A screen-sized root drawn at another scale still fills the whole window with its colour
    // or background picture (a dim or backdrop), not only its own scaled box.
    void setBackGroundColorCoversWindow(bool on) {
        bgCoversWindow_ = on;
        boundsChanged();
    }
    bool backGroundColorCoversWindow() const { return bgCoversWindow_; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
    void setBackGroundImage(const std::string& path) { bgImage_.load(path); }
    const std::string& getBackGroundImage() const { return bgImage_.path(); }
    void setBackGroundImageScale9Enabled(bool on) { bgImage_.setScale9Enabled(on); }
    void setBackGroundImageCapInsets(const std::array<float, 4>& insets) { bgImage_.setCapInsets(insets); }

    void setClippingEnabled(bool on) { clip_ = on; }
    bool isClippingEnabled() const { return clip_; }

    std::string_view typeName() const override { return "Panel"; }
    void draw(eng::Renderer& r, const eng::DrawState& s) override;
    void visit(eng::Renderer& r, const eng::DrawState& parent) override;
    bool admitsTouchAt(eng::Vec2 world) const override;
    bool drawsInsideBox() const override { return !bgCoversWindow_ && Widget::drawsInsideBox(); }

protected:
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
    void copyProperties(const Widget& from) override;
    void forEachRenderer(const std::function<void(eng::Node&)>& fn) override { fn(bgImage_.sprite()); }
    // The box in design space (the bounding box when rotated).
    eng::Rect worldBox(const eng::DrawState& parent) const;

private:
    BackGroundColorType bgType_ = BackGroundColorType::None;
    eng::Color3B bgColor_{150, 200, 255};
    uint8_t bgOpacity_ = 255;
    bool bgCoversWindow_ = false;
    ImageSlot bgImage_;
    bool clip_ = false;
};

}  // namespace fw::ui
