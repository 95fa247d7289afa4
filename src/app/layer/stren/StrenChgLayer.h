#pragma once
// Evolve and fly-up: one card whose kind can evolve or fly up, shown in one of three views by its
// state: evolve steps for gold and crystal, the milestone step of evolve levels 5, 8 and 10 for a
// material, or the fly-up view (FlyUpView). Every action is one CARD_EVOLVE_REQ with its code; the
// tab handles the answer itself and redraws from the card as the bag holds it after the pushes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/layer/stren/EvolveRules.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/net/RequestFifo.h"
#include "framework/EventComponent.h"

class UIEffect;
class FlyUpView;
class playerCard;
struct CardEvolveInfo;
struct CardRebornInfo;
struct cardSelChoice;
namespace eng {
class Armature;
}

class strenChgLayer : public StrenTab {
public:
    static constexpr const char* kLayout = "Json/GameBaseLayer/StrenChg.json";
    static constexpr const char* kCheckLayout = "Json/GameBaseLayer/CheckMaterial.json";
    static constexpr const char* kCheckItem = "Json/GameBaseLayer/MaterialListTemplate.json";
    static constexpr const char* kEffect = "effect/tuibian/tuibian.ExportJson";
    static constexpr const char* kAddExpFont = "num/rankNum.fnt";
    // The picture swap waits for the upgrade animation this long.
    static constexpr double kPictureDelay = 0.8;
    // The evolve essences and the fly-up seals of the check list, in its order.
    static constexpr int64_t kCheckMoney[] = {26, 27, 28, 29, 30, 35, 36, 37, 38, 39};

    enum MsgType {
        CARD_EVOLVE_TYPE_EVOLVE = 1,
        CARD_EVOLVE_TYPE_UPGRADE = 2,
        CARD_EVOLVE_TYPE_REBORN = 3,
        CARD_EVOLVE_TYPE_REBORN_EVOLVE = 4,
        CARD_EVOLVE_TYPE_REBORN_CD = 5,
        CARD_EVOLVE_TYPE_REBORN_FINISH = 6,
        CARD_EVOLVE_TYPE_REBORN_UPGRADE = 7,
    };

    strenChgLayer();
    ~strenChgLayer() override;
    void onEnter() override;
    void onExit() override;

    void showCardSelLayer();
    void onCardSelCallBack(const cardSelChoice& choice);
    // The common redraw; a card missing from the bag gives the empty state.
    void updateTrainUi(int64_t wid);
    void updateChgLayer(int64_t wid);
    void updateExpBar(const CardEvolveInfo& info);
    void updataFlyUpExpBar(const CardRebornInfo& info);
    void clearBar();
    void isShowBar(bool show);
    void showTrainExpLayer();
    void showChgLayer();
    void showFlyLayer();
    void resetAllData();

    // The presses of the evolve view, the upgrade view, the preview and the check list.
    void onTrainBtn();
    void onChgBtn();
    void onFinalDisplayBtn();
    void onLookBtn();

    void onStrenExpAddReq();
    void onStrenEvolveReq();
    void onStrenFlyUpReq();
    void onStrenFlyUpEvolveReq();
    void onStrenFlyUpSpeedUpReq();
    void onStrenFlyUpOutReq();
    void onStrenFlyUpUpgradeReq();
    void onStrenChgRes(const nlohmann::json& answer);

    void playStarAni(float x, float y);
    void playUpAni();
    void playUpgradeAni();
    void playParticalAni();
    void playAddExpAni(float x, float y);
    // The "+1" over the bar's segment level + 1 at the point of `exp`; none at the top level.
    void addExpOverBar(evolve::Levels table, int64_t level, int64_t exp);
    void showDetailAttr(int64_t kindId);

    // The chosen card as the bag holds it now, or nullptr.
    std::shared_ptr<playerCard> card() const;
    // The three pictures of a view get the card's picture; after the upgrade animation when asked.
    void drawPictures(const char* pic, const char* shadow, const char* big, const playerCard& c, bool upgrade);
    void drawNamePic(const playerCard& c);
    fw::ui::Widget* widget(const char* name);
    FlyUpView& flyView() { return *fly_; }

    int64_t cardWid = 0;
    std::vector<int64_t> Costids;
    int evolveType = CARD_EVOLVE_TYPE_EVOLVE;
    RequestFifo pending;  // the codes of the requests not yet answered
    fw::ui::Widget* uiWidget = nullptr;
    eng::Ptr<fw::ui::Widget> checkLayer;
    std::unique_ptr<UIEffect> effectMgr;
    eng::Armature *starNode = nullptr, *upNode = nullptr, *upgradeNode = nullptr, *particleNode = nullptr;

private:
    void send(int type, bool withCosts);
    void drawBar(const evolve::Bar& bar);
    void initEffects();
    void initCheckLayer();
    void setMarks(int64_t level);
    void showView(const char* name);

    std::map<std::string, fw::ui::Widget*, std::less<>> widgets_;
    std::unique_ptr<FlyUpView> fly_;
    fw::Subscription answer_;
};
