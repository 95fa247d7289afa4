#pragma once
// Stand-ins for the home scene's content layers of subsystems that have not landed: each honours the layer protocol exactly as its subsystem will (z-order, way out,
// frame state), shows its name, and keeps its constructor argument. The section chooser and the
// daily battles push their back-key closer on enter and pop it on exit. A subsystem replaces its
// entry when it registers its own layer under the same name.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/ScreenRegistry.h"
#include "app/layer/ContentLayer.h"

class StandInContentLayer : public ContentLayer {
public:
    enum class WayOut { AtOnce, AniOut, MoveOut };
    struct Spec {
        int zOrder = kDefaultZOrder;
        WayOut wayOut = WayOut::AtOnce;
        int frameState = 0;
        double moveOutWait = 0;  // the wait after the move-out
        bool backKeyCloser = false;
    };
    static constexpr double kAniOutSeconds = 0.3;

    StandInContentLayer(std::string title, Spec spec, int argument = 0);

    int getZOrder() const override { return spec_.zOrder; }
    int frameState() const override { return spec_.frameState; }
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onExit() override;

    const std::string& title() const { return title_; }
    int argument() const { return argument_; }
    const Spec& spec() const { return spec_; }

private:
    std::string title_;
    Spec spec_;
    int argument_;
    size_t closerId_ = 0;
};

void registerStandInLayers(const std::function<void(std::string_view, LayerFactory)>& layer);

// The gift-code screen until the shop subsystem lands: its name on a dimmed layer; a touch closes it.
class CDKeyLayer : public eng::LayerColor {
public:
    static eng::Ptr<CDKeyLayer> create() { return eng::make<CDKeyLayer>(); }
    CDKeyLayer();
};
