#pragma once
// The rescue picker: the free cards of one kind (on no team of any kind, no guard, no fly-up),
// chosen up to a count and handed back on confirm with the relation id. A locked card says so.
#include <cstdint>
#include <functional>
#include <vector>

#include "app/layer/cardSelLayer/CardSelLayer.h"

struct rescueChoice {
    int64_t cardID = 0;  // the relation id
    std::vector<int64_t> pkgWids;
};

class BattleAmongRescueCardSelLayer : public cardSelLayer {
public:
    using Chosen = std::function<void(const rescueChoice&)>;
    enum CardState { NONE = 1, GUARDS = 4, FLYUP = 5, INPVP = 6, INTEAM = 7, SAMEID = 9, INBATTLEAMONG = 10 };
    static constexpr const char* kConfirmNormal = "Json/GameBaseLayer/StrenCardUI/Choosecard/btn_right_nor.png";
    static constexpr const char* kConfirmPressed = "Json/GameBaseLayer/StrenCardUI/Choosecard/btn_right_pre.png";
    static constexpr const char* kConfirmDisabled = "Json/GameBaseLayer/StrenCardUI/Choosecard/commentIcon.png";
    static constexpr const char* kChoiceShade = "zhezhaoban.png";

    static eng::Ptr<BattleAmongRescueCardSelLayer> create(int64_t wid, Chosen callBack, int64_t relationId, int64_t cardKindId,
                                                          int64_t count = 1) {
        return make<BattleAmongRescueCardSelLayer>(wid, std::move(callBack), relationId, cardKindId, count);
    }
    BattleAmongRescueCardSelLayer(int64_t wid, Chosen callBack, int64_t relationId, int64_t cardKindId, int64_t count);

    CardState checkCardState(const playerCard& card) const;
    void initUI() override;
    void resetCardLayer() override;
    void resetCardByGrade(int64_t grade) override;
    void resetCardByCareer(int64_t career) override;
    void addContentToCell(fw::ui::TableView& table, fw::ui::TableViewCell& cell, size_t index) override;
    bool onTouchBegan(float x, float y, cardLayer* tile) override;
    void onTouchMoved(float x, float y, cardLayer* tile) override;
    void onTouchEnded(float x, float y, cardLayer* tile) override;
    void onConfirm();
    // Chooses or un-chooses the tile's card (the touch's effect).
    void toggle(cardLayer* tile);

    int64_t id = 0;
    int64_t num = 1;
    std::vector<int64_t> stuffWids;
    fw::ui::Widget* confirmBtn = nullptr;

private:
    void listFrom(const std::vector<std::shared_ptr<playerCard>>& cards);
    Chosen chosen_;
    std::vector<std::vector<eng::Ptr<cardLayer>>> tiles_;
};
