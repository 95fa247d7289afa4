#pragma once
// The loading screen after the server accepted a section: the section's loading pictures and a
// bar that fills over 60 displayed frames; then it runs its caller's callback once, releases the
// pictures and removes itself 0.3 s later.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Scene.h"

namespace fw::ui {
class LoadingBar;
class Widget;
}  // namespace fw::ui

class atkPreLoadingLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/Loading/Loading.json";
    static constexpr int kFrames = 60;
    static constexpr double kPercentPerFrame = 1.67;
    static constexpr double kHighlightPerPercent = 4.85;
    static constexpr double kRemoveDelay = 0.3;

    static eng::Ptr<atkPreLoadingLayer> create(int64_t sectionId, std::function<void()> callback);
    atkPreLoadingLayer(int64_t sectionId, std::function<void()> callback);

    void onEnter() override;
    int frameCount() const { return frame_; }
    double percent() const { return percent_; }
    const std::vector<std::string>& releasedPaths() const { return pictures_; }

private:
    void onFrame();
    void releasePictures();

    int64_t sectionId_;
    std::function<void()> callback_;
    int frame_ = 0;
    double percent_ = 0;
    float effectStartX_ = 0;
    fw::ui::LoadingBar* bar_ = nullptr;
    fw::ui::Widget* effectPic_ = nullptr;
    eng::TimerId update_ = 0;
    std::vector<std::string> pictures_;
};
