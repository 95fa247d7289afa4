#pragma once
// The home scene's content-layer protocol: a content layer names the z-order at which the scene
// adds it, plays its way out before the next layer replaces it (running the scene's swap exactly
// once), and sets the layer manager's frame state when it enters, so the toolbar marks its tab.
#include <functional>
#include <string>

#include "engine/Scene.h"

namespace fw::ui {
class Widget;
}

class ContentLayer : public eng::Layer {
public:
    static constexpr int kDefaultZOrder = 20;
    // The tag of a picker or detail pop-up a content layer puts on the running scene; the home
    // scene removes it when the toolbar changes tab.
    static constexpr int SEL_LAYER_TAG = 100002;

    virtual int getZOrder() const { return kDefaultZOrder; }
    // Plays the way out, then runs `action` once. The default leaves at once.
    virtual void onLeaveAction(std::function<void()> action);
    // The frame state set on enter (layerManager::STATE).
    virtual int frameState() const = 0;

    void onEnter() override;

protected:
    // Wraps `action` so that it runs at most once, however often the wrapper is called.
    static std::function<void()> once(std::function<void()> action);
    // The "UIAniOut" way out of a layout: its timeline, then `action`; at once when the layout
    // has no such timeline.
    static void leaveByTimeline(fw::ui::Widget* root, std::function<void()> action);
    // Loads the layer's layout and adds it; nullptr (logged) when it cannot be read.
    fw::ui::Widget* addLayout(const std::string& path);
    // The same, centred and scaled to the screen height; an empty widget stands in for a layout
    // that cannot be read.
    fw::ui::Widget* addScaledLayout(const std::string& path);
    // On release: the sound (none for nullptr), then `fn`. Nothing for a missing widget.
    static void onRelease(fw::ui::Widget* w, const char* sound, std::function<void()> fn);
};
