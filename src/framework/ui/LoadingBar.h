#pragma once
// A horizontal progress bar: the left (or right) percent of its image. Without art it draws a
// dark track with a green fill.
#include "framework/ui/Drawing.h"
#include "framework/ui/Widget.h"

namespace fw::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { Left, Right };  // the side the fill grows from

    static eng::Ptr<LoadingBar> create(const std::string& image = "", float percent = 0);
    LoadingBar();

    void loadTexture(const std::string& path);
    const std::string& getImage() const { return bar_.path(); }
    void setScale9Enabled(bool on) { bar_.setScale9Enabled(on); }
    void setCapInsets(const std::array<float, 4>& insets) { bar_.setCapInsets(insets); }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    std::string_view typeName() const override { return "LoadingBar"; }
    void draw(eng::Renderer& r, const eng::DrawState& s) override;

protected:
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
    void copyProperties(const Widget& from) override;
    void forEachRenderer(const std::function<void(eng::Node&)>& fn) override { fn(bar_.sprite()); }

private:
    ImageSlot bar_;
    float percent_ = 0;
    Direction direction_ = Direction::Left;
};

}  // namespace fw::ui
