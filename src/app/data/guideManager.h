#pragma once
// Stand-in of the tutorial guide until the guide subsystem lands: the episode the home screens
// read (-1, the tutorial off, unless set), and the hooks they call, recorded and otherwise inert.
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Node;
}

class guideManager {
public:
    struct Target {
        eng::Node* widget = nullptr;
        std::function<void()> callback;
    };

    int episode = -1;
    bool needCure = false;

    // True for the episodes in which the home scene is still guided: 0 to 19 and 22.
    static bool isGuidedEpisode(int episode) { return (episode >= 0 && episode <= 19) || episode == 22; }

    void guideByStep(int startStep, std::vector<Target> targets, eng::Node* scene = nullptr);
    void guideAntidote() { ++antidotes; }
    // The next episode, as the real guide saves it.
    void archiveEpisode() {
        ++episode;
        ++archives;
    }
    // The card book's page-swipe lesson over that scene.
    void slidingGuide(eng::Node* scene) { slidingGuides.push_back(scene); }

    // What the hooks were asked, for the screens' tests.
    struct Run {
        int startStep;
        std::vector<Target> targets;
    };
    std::vector<Run> runs;
    int antidotes = 0;
    int archives = 0;
    std::vector<eng::Node*> slidingGuides;
};

// The global guide: none until created (the role object's login answer creates the real one).
guideManager* currentGuideManager();
guideManager& createGuideManager();
void resetGuideManager();
// The episode of the current guide; -1 without one.
int guideEpisode();
