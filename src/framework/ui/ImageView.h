#pragma once
// An image: a file or sprite-sheet frame at its own size, or stretched (nine-sliced when asked)
// to a size given to it. A missing image draws the engine's placeholder.
#include "framework/ui/Drawing.h"
#include "framework/ui/Widget.h"

namespace fw::ui {

class ImageView : public Widget {
public:
    static eng::Ptr<ImageView> create(const std::string& path = "");
    ImageView();

    void loadTexture(const std::string& path);
    const std::string& getImage() const { return image_.path(); }
    bool isImageMissing() const { return image_.isMissing(); }
    void setScale9Enabled(bool on) { image_.setScale9Enabled(on); }
    bool isScale9Enabled() const { return image_.isScale9Enabled(); }
    void setCapInsets(const std::array<float, 4>& insets) { image_.setCapInsets(insets); }
    eng::Sprite* getVirtualRenderer() { return &image_.sprite(); }
    // true: the widget takes the image's size again.
    void ignoreContentAdaptWithSize(bool ignore);

    std::string_view typeName() const override { return "ImageView"; }
    void draw(eng::Renderer& r, const eng::DrawState& s) override;

protected:
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
    void copyProperties(const Widget& from) override;
    void forEachRenderer(const std::function<void(eng::Node&)>& fn) override { fn(image_.sprite()); }

private:
    void adaptSize();
    ImageSlot image_;
};

}  // namespace fw::ui
