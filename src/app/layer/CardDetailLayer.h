#pragma once
// The owned-card detail page: the frame of both card pages with five pages (attributes, arms,
// skills, bonds, stunts and break-through flags), the lock box and the arm slots. It keeps the
// card's instance id and reads the bag's card at each use, falling back to the object it was
// opened with when the card has left the bag. Arm answers are applied only while it is on screen
// and only for the request it sent; the lock box's time-out and the bag's memory of the box end
// with the page.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "app/layer/CardDetailFrame.h"
#include "framework/EventComponent.h"

class playerCard;
class cardManager;
struct armSelChoice {
    int64_t armWid = 0;
};

class cardDetailLayer : public cardDetailFrame {
public:
    static constexpr const char* kLayout = "Json/CardDetail/CardDetail.json";
    static constexpr const char* kStuntPanel = "Json/EditCard/StuntDetailPanel.csb";
    static constexpr int kTabs = 5;
    static constexpr int kArmSlots = 4;
    static constexpr int kAttrRows = 6;
    static constexpr double kLockTimeout = 5;
    static constexpr int kStuntPanelZ = 99;

    // teamIdx: the team (1-based) whose screen opened the page, 0 for none.
    static eng::Ptr<cardDetailLayer> create(const playerCard& card, int teamIdx = 0) {
        return eng::make<cardDetailLayer>(card, teamIdx);
    }
    cardDetailLayer(const playerCard& card, int teamIdx);
    ~cardDetailLayer() override;

    // The card shown: the bag's card of this instance id, else the page's own object.
    std::shared_ptr<playerCard> card() const;
    int64_t getWid() const { return wid_; }
    int teamIdx = 0;
    int selectedSlot = 0;

    void setAttr();
    void setEquip();
    void equipArmReq(int slot, int64_t armId, int64_t armWid, int64_t cardId, int64_t cardWid);
    void unEquipArmReq(int slot, int64_t cardId, int64_t cardWid);
    void armSelCallBack(const armSelChoice& choice);
    void onArmRes(const nlohmann::json& data);
    void showStuntDetail(int64_t stuntId);
    void showSkillInfo(int n);

    void onEnter() override;
    void onExit() override;

    // Tier (1 to 3) and position (1 to 21) of a stunt id.
    static std::pair<int64_t, int64_t> stuntTierAndPosition(int64_t stuntId);

protected:
    void onLoupe() override;

private:
    cardManager* bag() const;
    void setLockBox();
    void setFetter();
    void sendArm(int msgType, int slot, int64_t armId, int64_t armWid, int64_t cardId, int64_t cardWid);

    int64_t wid_;
    std::shared_ptr<playerCard> own_;
    struct PendingArm {
        int msgType = 0;
        int idx = -1;
    };
    std::optional<PendingArm> pendingArm_;
    fw::Subscription armListener_;
};
