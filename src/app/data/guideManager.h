#pragma once
// The tutorial of a new role: the episode (kept in the role's extend text), runs of guided steps
// that screens start at fixed moments with their own target widgets, the overlay of a step, the
// skip, the recovery of an episode from the role's state, the hand-overs from story rows and the
// card book's swipe lesson.
//
// Hook sites: a screen that takes part reads `episode`, and when its moment comes calls
// guideByStep(start step, targets, scene) with one Target per step of the run (the start step
// and every following step reached while the step before has `catch`), in order. A target's
// widget gives the tap area (its box on the screen, children included) and the place of the
// stencil and the arrow; it never receives the guided tap itself: the callback, run 0.2 s after
// the tap, stands for the widget's action. A site that cannot find its widget starts no run
// (a null widget in a target ends the run when its step comes).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng
class guideOverlay;

class guideManager {
public:
    static constexpr int kVersion = 1003;
    static constexpr int kFinished = 24;
    static constexpr int kSkipped = 25;
    static constexpr const char* kFirstRecord = R"({"StoryEpisode":0 , "guideVersion":1003})";
    static constexpr double kCallbackDelay = 0.2;
    static constexpr int kOverlayZ = 200;
    static constexpr int kBlockZ = 199;

    // The callback belongs to the screen of the widget: it is dropped when the widget goes.
    struct Target {
        eng::WeakPtr<eng::Node> widget;
        std::function<void()> callback;
    };

    // One row of the step table.
    struct Step {
        int stencil = 0;
        int rotate = 0;
        bool catchNext = false;  // `catch`
        bool over = false;
        double delay = 0;  // 0: at once
        bool scale = false;
    };
    static const Step* stepRow(int step);

    // True for the episodes in which the home scene is still guided: 0 to 19 and 22.
    static bool isGuidedEpisode(int episode) { return (episode >= 0 && episode <= 19) || episode == 22; }

    guideManager();
    ~guideManager();
    guideManager(const guideManager&) = delete;
    guideManager& operator=(const guideManager&) = delete;

    int episode = -1;
    bool needCure = false;
    int startStep = 0;
    int curStep = 0;
    std::vector<Target> widgets;

    // Reads the episode from the role's extend text (and stores it in `episode`); a role without
    // a record gets the first record saved.
    int getStoryEpisode();
    void archiveEpisode();
    void saveToMaxEpisode();
    void skipGuide();
    void guideByStep(int startStep, std::vector<Target> targets, eng::Node* scene = nullptr);
    void nextStep(int step);
    void guideAntidote();
    void storyGuideByIdx(int index);
    void slidingGuide(eng::Node* cardBookScene);

    // The overlay of the shown step, its touch layer and the run's blocking layer (null when none).
    eng::Node* guide() const;
    eng::Node* mask() const;
    eng::Node* guarantee() const;
    // The scene of the current step, when it is still in the tree.
    eng::Node* scene() const;
    // Ends the run in progress: overlay and blocking layer removed, no targets.
    void endRun();

private:
    void drawStep(int step);
    void initGuideInfo(const Step& row, int step, eng::Node* widget);
    void saveEpisode(int value);

    std::unique_ptr<guideOverlay> nodes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The global guide: none until the role object's login answer creates it.
guideManager* currentGuideManager();
guideManager& createGuideManager();
void resetGuideManager();
// The episode of the current guide; -1 without one.
int guideEpisode();
