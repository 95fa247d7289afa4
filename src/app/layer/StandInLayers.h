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

// The comment barrage and the comment panel of a card or section until the social subsystem
// lands: they keep their kind and id; the panel counts its showings.
class BarrageLayer : public eng::Layer {
public:
    BarrageLayer(int k, int64_t i) : kind(k), id(i) { setName("BarrageLayer"); }
    const int kind;
    const int64_t id;
};

class CommentLayer : public eng::Layer {
public:
    CommentLayer(int k, int64_t i) : kind(k), id(i) {
        setName("CommentLayer");
        setVisible(false);
    }
    void showCommentLayer() {
        setVisible(true);
        ++shows;
    }
    const int kind;
    const int64_t id;
    int shows = 0;
};

void registerStandInLayers(const std::function<void(std::string_view, LayerFactory)>& layer);
