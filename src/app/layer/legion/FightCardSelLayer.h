#pragma once
// The picker of the one card a member puts into the legion's war pool: every card of the bag,
// guards and team cards too, six to a row with no leave slot; a tap marks a tile, and the confirm
// button asks once more before handing the card back. No long-press detail, no tutorial steps.
#include "app/layer/cardSelLayer/CardSelLayer.h"

class ConfirmBoxLayer;

class FightCardSelLayer : public cardSelLayer {
public:
    static constexpr const char* kSelectMask = "Json/GameBaseLayer/zhezhaoban.png";
    static constexpr const char* kConfirmNormal = "Json/GameBaseLayer/StrenCardUI/Choosecard/btn_right_nor.png";
    static constexpr const char* kConfirmPressed = "Json/GameBaseLayer/StrenCardUI/Choosecard/btn_right_pre.png";
    static constexpr const char* kConfirmDisabled = "Json/GameBaseLayer/StrenCardUI/Choosecard/commentIcon.png";

    static eng::Ptr<FightCardSelLayer> create(Callback callBack) { return make<FightCardSelLayer>(std::move(callBack)); }
    explicit FightCardSelLayer(Callback callBack);

    void onEnterTransitionDidFinish() override;
    void initUI() override;
    bool hasLeaveSlot() const override { return false; }
    void dressTile(cardLayer& tile, const playerCard& card) override;
    void setCardTouchFunc(cardLayer* tile) override;
    void resetCardLayer() override;
    void resetCardByGrade(int64_t grade) override;
    void resetCardByCareer(int64_t career) override;
    void setSelectCard(cardLayer* tile);
    void confirm();

    int64_t selectedWid() const { return selectedWid_; }
    fw::ui::Widget* confirmButton() const { return confirmBtn_; }
    ConfirmBoxLayer* confirmBox() const { return box_; }

private:
    void listAll(const std::vector<std::shared_ptr<playerCard>>& cards);

    cardLayer* selected_ = nullptr;
    int64_t selectedWid_ = 0;
    fw::ui::Widget* confirmBtn_ = nullptr;
    ConfirmBoxLayer* box_ = nullptr;
};
