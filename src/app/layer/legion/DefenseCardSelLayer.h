#pragma once
// The defence picker of one town slot: the legion's pool cards that stand in no town, in pool
// order after the leave slot. A release on a tile marks it (after a drag or a long press too);
// the confirm button asks once more and hands back {op, town, slot card, marked card} as pool
// indexes; the leave slot hands back a removal of the slot's card. It sends nothing itself.
#include <functional>
#include <optional>

#include "app/layer/legion/legionCardSelLayer.h"

class ConfirmBoxLayer;

// What the defence picker hands back: the operation (1 put, 2 remove, 3 replace), the town, the
// slot card's pool index (none for an empty slot) and the chosen card's (0 for a removal).
struct defenseCardChoice {
    int op = 0;
    int pos = 0;
    std::optional<int64_t> teamWid;
    int64_t pkgWid = 0;
};

class DefenseCardSelLayer : public legionCardSelLayer {
public:
    using Callback = std::function<void(const defenseCardChoice&)>;
    static constexpr const char* kConfirmNormal = "Json/GameBaseLayer/StrenCardUI/Choosecard/btn_right_nor.png";
    static constexpr const char* kConfirmPressed = "Json/GameBaseLayer/StrenCardUI/Choosecard/btn_right_pre.png";
    static constexpr const char* kConfirmDisabled = "Json/GameBaseLayer/StrenCardUI/Choosecard/commentIcon.png";

    // The slot request: op 1 (put) or 3 (replace), the town, the slot card's pool index.
    struct SlotRequest {
        int op = 1;
        int pos = 0;
        std::optional<int64_t> teamPosIdx;
    };
    // The rows of a pool: free cards only, from the second position of the first row on; no row
    // at all for an empty pool.
    static Rows rowsOf(const nlohmann::json& pool);

    static eng::Ptr<DefenseCardSelLayer> create(Callback callBack, SlotRequest request, nlohmann::json pool) {
        return make<DefenseCardSelLayer>(std::move(callBack), request, std::move(pool));
    }
    DefenseCardSelLayer(Callback callBack, SlotRequest request, nlohmann::json pool);

    void initUI() override;
    void resetCardLayer() override;
    void addContentToCell(fw::ui::TableView& table, fw::ui::TableViewCell& cell, size_t index) override;
    void onTouchEnded(float x, float y, LegionCardLayer* tile) override;
    void leave() override;
    void setSelectCard(LegionCardLayer* tile);
    void confirm();

    std::optional<int64_t> markedIdx() const { return marked_; }
    fw::ui::Widget* confirmButton() const { return confirmBtn_; }
    ConfirmBoxLayer* confirmBox() const { return box_; }

private:
    void handBack(const defenseCardChoice& choice);
    const nlohmann::json* entry(int64_t idx) const;

    Callback callBack_;
    SlotRequest request_;
    nlohmann::json pool_;
    eng::Ptr<LegionCardLayer> markedTile_;
    std::optional<int64_t> marked_;
    fw::ui::Widget* confirmBtn_ = nullptr;
    ConfirmBoxLayer* box_ = nullptr;
    bool handedBack_ = false;
};
