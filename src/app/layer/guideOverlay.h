#pragma once
// The nodes of the tutorial guide: the overlay of one step (the dimming with its cut, the touch
// layer that answers only inside the target, the stencil picture, the bobbing arrow, the skip
// button), the run's blocking layer, the watch that tells when the run's scene goes away, and
// the card book's swipe lesson.
#include <cstddef>
#include <functional>

#include "app/data/guideManager.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {
class Node;
}
namespace fw::ui {
class PageView;
}

class guideOverlay {
public:
    static constexpr const char* kStencil = "Json/GuideLayer/stencil/%d.png";
    static constexpr const char* kArrow = "Json/GuideLayer/jiantou.png";
    static constexpr const char* kFinger = "Json/GuideLayer/finger.png";
    static constexpr const char* kSkipNormal = "Json/GuideLayer/btn_skip_nor.png";
    static constexpr const char* kSkipPressed = "Json/GuideLayer/btn_skip_pre.png";
    static constexpr const char* kHole = "blackDefault9Scale.png";
    static constexpr int kDimAlpha = 168;
    static constexpr float kArrowMove = 36;
    static constexpr float kSwipeMin = 100;
    // Names of the step's overlay on its scene and of the empty node over the target's box in it.
    static constexpr const char* kOverlayName = "GuideOverlay";
    static constexpr const char* kTargetName = "GuideTarget";

    struct Spec {
        guideManager::Step row;
        eng::Node* widget = nullptr;
        std::function<void()> onTap, onSkip;
    };

    guideOverlay();
    ~guideOverlay();

    // Follows `scene` until the run ends; onGone runs when it is removed before that.
    void watch(eng::Node* scene, std::function<void()> onGone);
    eng::Node* scene() const { return scene_; }
    // Draws a step on the watched scene, with the run's blocking layer below it.
    void show(const Spec& spec);
    void removeOverlay();
    // Overlay, blocking layer and watch gone.
    void clear();
    void sliding(eng::Node* cardBookScene);

    eng::Node* overlay() const { return overlay_.get(); }
    eng::Node* mask() const { return mask_; }
    eng::Node* guarantee() const { return guarantee_.get(); }

    // True when `node` stands in the tree under `root`; compares pointers only, so a node that
    // is gone is never touched.
    static bool inTree(const eng::Node* root, const eng::Node* node);
    // The node's box on the screen, its visible children included.
    static eng::Rect worldBox(const eng::Node* node);
    // The arrow's place and first move for a rotation, beside centre c of a box w × h.
    static eng::Vec2 arrowPlace(int rotate, eng::Vec2 c, float w, float h);
    static eng::Vec2 arrowMove(int rotate);

private:
    class Watch;
    void unwatch();
    static void slidingPage(eng::Node* book, fw::ui::PageView* pages, size_t page);

    eng::Node* scene_ = nullptr;
    Watch* watch_ = nullptr;
    eng::Ptr<eng::Node> overlay_, guarantee_;
    eng::Node* mask_ = nullptr;
};
