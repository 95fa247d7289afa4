#pragma once
// A horizontal slider: a track, the filled part up to the thumb, and the thumb. Pressing or
// dragging on it sets the percent from the touch and reports the change.
#include "framework/ui/Drawing.h"
#include "framework/ui/Widget.h"

namespace fw::ui {

class Slider : public Widget {
public:
    enum class EventType { PercentChanged };
    using Listener = std::function<void(Slider* sender, EventType type)>;

    static eng::Ptr<Slider> create(const std::string& track = "", const std::string& thumb = "");
    Slider();

    void loadBarTexture(const std::string& path);
    void loadProgressBarTexture(const std::string& path) { progress_.load(path); }
    void loadSlidBallTextureNormal(const std::string& path) { thumb_.load(path); }
    void setPercent(float percent);  // clamped to 0..100, not reported
    float getPercent() const { return percent_; }
    void addEventListener(Listener fn) { listener_ = std::move(fn); }

    std::string_view typeName() const override { return "Slider"; }
    void draw(eng::Renderer& r, const eng::DrawState& s) override;

protected:
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
    void copyProperties(const Widget& from) override;
    void forEachRenderer(const std::function<void(eng::Node&)>& fn) override;
    bool drawsInsideBox() const override { return false; }  // the thumb overhangs the ends
    void handleTouchBegan(eng::Touch& t) override;
    void handleTouchMoved(eng::Touch& t) override;

private:
    void setPercentFromTouch(eng::Vec2 world);

    ImageSlot track_, progress_, thumb_;
    float percent_ = 0;
    Listener listener_;
};

}  // namespace fw::ui
