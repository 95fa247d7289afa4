#pragma once
// The barrage: the comments of a card or section flying once across the page from the right edge
// to the left, each at its own height, size, colour, wait and speed; section 7011 gets a fixed
// scripted barrage instead, with flying lines and lines shown in the middle for a few seconds.
// It flies only the answers to its own subject, and draws its numbers from its own generator.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "framework/EventComponent.h"
#include "platform/Random.h"

namespace eng {
class Label;
}

class barrageLayer : public eng::Layer {
public:
    static constexpr int CARD = 1, LEVEL = 2;
    static constexpr int64_t kGuideSection = 7011;
    static constexpr const char* kFont = "黑体";

    struct Centred {
        double at, lasts;
        float below;
        uint8_t r, g, b;
        const char* text;
    };
    static const std::vector<const char*>& guideLines();   // the 23 flying lines
    static const std::vector<Centred>& guideCentred();     // the 7 centred lines

    // What one flying label draws: the drawing bounds of its kind of barrage.
    struct Bounds {
        size_t seedDigits;
        int64_t margin, sizeLo, sizeHi, waitHi, crossLo, crossHi;
    };
    static constexpr Bounds kComment{5, 50, 30, 50, 5, 5, 20};
    static constexpr Bounds kGuide{8, 100, 25, 60, 3, 5, 8};
    // The seed of label i (from 1) started at `now`: the first `digits` characters of the
    // reversed decimal text of now × i.
    static uint64_t seedFor(int64_t now, int i, size_t digits);

    barrageLayer(int kind, int64_t id);
    ~barrageLayer() override;
    void onEnter() override;
    void onExit() override;

    void playBarrage(const fw::EventRecord& event);
    eng::Label* createBarrage(const std::string& text);
    void showAllBarrages();
    void showGuideBarrage();

    int kind() const { return kind_; }
    int64_t subject() const { return id_; }
    bool showOnce() const { return showOnce_; }
    const std::vector<eng::Ptr<eng::Label>>& barrages() const { return barrages_; }
    const std::vector<eng::Ptr<eng::Label>>& centred() const { return centred_; }

    // Margin kept around a guided step's target box.
    static constexpr float kGuideClearance = 12;

private:
    void start(const Bounds& b);
    // Every frame: no line over the page's open comment panel or a guided step's target.
    void keepClear();
    std::optional<eng::Rect> guideTarget() const;

    int kind_;
    int64_t id_;
    bool showOnce_ = true;
    std::vector<eng::Ptr<eng::Label>> barrages_, centred_;
    plat::Random random_{0};
    fw::Subscription listed_;
    eng::TimerId clearing_{};
};
