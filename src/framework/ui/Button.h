/*
 * Declares a widget that forwards its image calls to three ImageSlot members and its title calls
 * to one label, keeping only the zoom settings itself. The look is not stored: currentLook derives
 * it from the widget's flags whenever draw asks. Cloning goes through createCloneInstance for an
 * empty button and copyProperties for its contents.
 */
#pragma once
// A button: normal, pressed and disabled images (nine-sliced when asked), a title, and an
// optional zoom while pressed. Without art it draws a rounded face with its title.
#include "engine/Label.h"
#include "framework/ui/Drawing.h"
#include "framework/ui/Widget.h"

namespace fw::ui {

class Button : public Widget {
public:
    static eng::Ptr<Button> create(const std::string& normal = "", const std::string& pressed = "",
                                   const std::string& disabled = "");
    // Turns touch on and gives the button its default size, so it is usable before art is loaded.
    Button();

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    // Also refreshes the natural size, unlike the pressed and disabled loaders below.
    void loadTextureNormal(const std::string& path);
    void loadTexturePressed(const std::string& path) { pressed_.load(path); }
    void loadTextureDisabled(const std::string& path) { disabled_.load(path); }
    const std::string& getNormalImage() const { return normal_.path(); }
    const std::string& getPressedImage() const { return pressed_.path(); }
    const std::string& getDisabledImage() const { return disabled_.path(); }
    // Applies to all three slots, as setCapInsets does, so the looks are sliced alike.
    void setScale9Enabled(bool on);
    void setCapInsets(const std::array<float, 4>& insets);

    void setTitleText(const std::string& text) { title_->setString(text); }
    const std::string& getTitleText() const { return title_->getString(); }
    void setTitleColor(eng::Color3B c) { title_->setTextColor(c); }
    eng::Color3B getTitleColor() const { return title_->getTextColor(); }
    void setTitleFontSize(float size) { title_->setFontSize(size); }
    float getTitleFontSize() const { return title_->getFontSize(); }
    void setTitleFontName(const std::string& font) { title_->setFontName(font); }
    eng::Label* getTitleRenderer() const { return title_.get(); }

    // Zoom by 1 + zoom scale while pressed (0.1 unless set).
    void setPressedActionEnabled(bool on) {
        zoomOnPress_ = on;
        // drawsInsideBox depends on the zoom switch, so the widget is told that its bounds may
        // differ.
        boundsChanged();
    }
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    void setZoomScale(float s) { zoomScale_ = s; }

    // Which look is drawn now.
    enum class Look { Normal, Pressed, Disabled };
    Look currentLook() const;

    std::string_view typeName() const override { return "Button"; }
    void draw(eng::Renderer& r, const eng::DrawState& s) override;
    // A zoomed button spills over its content box: at scale 0.1 a width of 160 is drawn 176 wide,
    // 8 past each side.
    bool drawsInsideBox() const override { return !(zoomOnPress_ && isHighlighted()) && Widget::drawsInsideBox(); }

protected:
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
    void copyProperties(const Widget& from) override;
    void forEachRenderer(const std::function<void(eng::Node&)>& fn) override;

private:
    void adaptSize();

    ImageSlot normal_, pressed_, disabled_;
    // Created in the constructor and used without null checks throughout, so it must stay set.
    eng::Ptr<eng::Label> title_;
    bool zoomOnPress_ = false;
    float zoomScale_ = 0.1f;
};

}  // namespace fw::ui
