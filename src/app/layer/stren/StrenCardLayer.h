#pragma once
// The strengthen tab: a target card and up to twenty materials, the three tracks' preview, the
// request, and on success the consuming effect and the redraw. The tab keeps WIDs, never card
// objects: a card that left the bag counts as no card. A send closes the guard until the answer's
// effect ends (or 3 s pass without an answer) and raises the input mask for at most 7 s.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/effect/UIEffect.h"
#include "app/layer/stren/StrenLayer.h"
#include "framework/EventComponent.h"

class cardStrenSelLayer;
class cardStuffSelLayer;
class playerCard;
namespace fw::ui {
class Widget;
class ScrollView;
class Slider;
class LoadingBar;
}  // namespace fw::ui

class strenCardLayer : public StrenTab {
public:
    static constexpr const char* kLayout = "Json/GameBaseLayer/CombineCardLayer.json";
    static constexpr const char* kResLayout = "Json/GameBaseLayer/CombineResLayer.json";
    static constexpr int kMaxStuff = 20, kFlyMax = 5;
    static constexpr double kGuardSeconds = 3, kMaskSeconds = 7, kButtonLock = 0.8, kEffectPause = 0.2;
    static constexpr double kFlySeconds = 1, kFlyGap = 0.05, kFlyWait = 1;
    static constexpr float kScrollRange = 1350;
    static constexpr int kMaskLow = -1, kMaskHigh = 200;

    strenCardLayer();
    ~strenCardLayer() override;

    void onEnter() override;
    void onExit() override;
    // Shown again by the hub: the tab keeps its target and materials, redrawn from the bag as it
    // stands now (another tab may have changed or eaten a card).
    void showAgain() override { updateStrenCardInfo(); }

    void addStrenCardResponse(fw::ui::Widget* button);
    void addResCardResponse(fw::ui::Widget* button);
    void strenCardResponse();
    void targetSelCallBack(int64_t wid);
    void addStuffCallBack(const std::vector<int64_t>& stuffWids);
    void removeStuff(int64_t wid);
    // A material tile from its own layout: portrait, name, level and the card widgets; no HP.
    eng::Ptr<fw::ui::Widget> createResCard(const playerCard& card);
    void clearAllStuff();
    void resetLayer();
    void updateStrenCardInfo();
    // The target card view's three values, from the card as it stands.
    void updateStrenCardAttr();
    // Widget `name` of track t's row (force, intellect, defence).
    fw::ui::Widget* trackWidget(int track, const std::string& name) const;

    int64_t curSelCardWid = 0;
    std::vector<int64_t> stuffWids;           // material WIDs in slot order
    std::vector<fw::ui::Widget*> stuffCardLayers;  // their tiles
    fw::ui::Widget* strenCard = nullptr;
    bool isStrenAable = true;
    eng::Node* guideMask = nullptr;
    fw::ui::Widget* stenCardBtn = nullptr;
    fw::ui::Widget* uiWidget = nullptr;
    class cardStrenSelLayer* cardStrenSelLayer = nullptr;
    class cardStuffSelLayer* cardStuffSelLayer = nullptr;
    // Pieces of the running effect still flying, and whether an effect runs.
    int flying = 0;
    bool consuming = false;

private:
    fw::ui::Widget* find(const char* name) const;
    std::shared_ptr<playerCard> target() const;
    // Drops materials that left the bag, and the target with them when it left.
    void dropGone();
    void enableStuffControls(bool on);
    void placeAddPanel();
    void rebuildTiles();
    void closeGuard();
    void openGuard();
    void raiseMask();
    void lowerMask();
    void strenRes(const nlohmann::json& answer);
    void playClearStuffEffect();
    void doUpdateAfterEffectFini();
    // One movement of the burst animation at `at`, removed after a second.
    void playAt(const char* movement, eng::Vec2 at, float rotation);
    void lockButton(fw::ui::Widget* button);

    fw::ui::ScrollView* scrollView_ = nullptr;
    eng::TimerId guardTimer_ = 0, maskTimer_ = 0;
    fw::Subscription answer_;
    UIEffect effects_;
};
