#pragma once
// A check box: a background image and a cross (tick) image shown while selected. A tap toggles
// it and reports the new state; setSelected does not report.
#include "framework/ui/Drawing.h"
#include "framework/ui/Widget.h"

namespace fw::ui {

class CheckBox : public Widget {
public:
    enum class EventType { Selected, Unselected };
    using Listener = std::function<void(CheckBox* sender, EventType type)>;

    static eng::Ptr<CheckBox> create(const std::string& background = "", const std::string& cross = "");
    CheckBox();

    void loadTextureBackGround(const std::string& path);
    void loadTextureFrontCross(const std::string& path) { cross_.load(path); }
    void loadTextureBackGroundDisabled(const std::string& path) { disabled_.load(path); }
    void setSelected(bool on) { selected_ = on; }
    bool isSelected() const { return selected_; }
    void addEventListener(Listener fn) { listener_ = std::move(fn); }

    std::string_view typeName() const override { return "CheckBox"; }
    void draw(eng::Renderer& r, const eng::DrawState& s) override;

protected:
    eng::Ptr<Widget> createCloneInstance() const override { return create(); }
    void copyProperties(const Widget& from) override;
    void forEachRenderer(const std::function<void(eng::Node&)>& fn) override;
    void handleTouchEnded(eng::Touch& t, bool inside) override;

private:
    ImageSlot background_, cross_, disabled_;
    bool selected_ = false;
    Listener listener_;
};

}  // namespace fw::ui
