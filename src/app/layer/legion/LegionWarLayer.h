#pragma once
// The war map: the own city and up to three enemy cities in a scrolled strip, fallen cities grey
// with the killer text, fighting markers over cities fought at in the last 30 s (5 s each), and
// the ways into a city, the detail and the rewards.
#include <map>
#include <optional>

#include "app/layer/legion/WarFrameLayer.h"

class LegionWarLayer : public WarFrameLayer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/LegionWarMap.json";
    static constexpr const char* kMarkerFile = "effect/zhandouzhong/zhandouzhong.ExportJson";
    static constexpr double kMarkerSeconds = 5;
    static constexpr int kOwnCity = 4;

    // The latest town fight of an enemy within the marker window, or nothing.
    static std::optional<int64_t> latestFight(const nlohmann::json& enemy, int64_t now);
    // An enemy city has fallen when its main town has no hit points left.
    static bool hasFallen(const nlohmann::json& enemy);

    static eng::Ptr<LegionWarLayer> create() { return eng::make<LegionWarLayer>(); }
    LegionWarLayer();

    void onEnter() override;
    void onExit() override;
    void openCity(int position);
    void refreshMap();

    fw::ui::Widget* cityButton(int position) const;
    bool hasMarker(int position) const { return markers_.count(position) != 0; }

protected:
    void onEnding() override;

private:
    void drawSelf();
    void drawEnemies();
    void killerText(int position, const std::string& killer);
    // The arrows at the map's edges show where more of the strip lies out of view.
    void showEdgeHints();
    void offerMarker(std::optional<int64_t> time, int position, int64_t key);

    std::map<int, eng::Node*> markers_;
    std::map<int, eng::Node*> killers_;
    bool markerLoaded_ = false;
};
