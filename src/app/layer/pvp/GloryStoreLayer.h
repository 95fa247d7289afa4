#pragma once
// The glory shop: the goods of the arena's shop table, available ones first (with what is left
// today), then the sold-out ones, then the ones the arena grade does not reach yet (with the grade
// they need); a good is bought with the glory shown, without a confirmation.
#include <cstdint>
#include <vector>

#include "app/data/pvpManager.h"
#include "app/layer/pvp/PvpSubLayer.h"

class MessageBoxLayer;
namespace fw::ui {
class ListView;
}

class gloryStore : public pvpSubLayer {
public:
    static constexpr const char* kLayout = "Json/Pvp/GloryStore.json";
    static constexpr const char* kGoodsLayout = "Json/Pvp/Goods.json";
    static constexpr const char* kExchange = "Json/Pvp/GloryStore/btn_exchange.png";
    static constexpr const char* kExchangePressed = "Json/Pvp/GloryStore/btn_exchange_p.png";
    static constexpr const char* kExchangeGrey = "Json/Pvp/GloryStore/btn_exchange_grey.png";
    static constexpr int kToastZ = 50;

    enum class State { AVAILABLE, SOLD_OUT, LOCKED };
    struct Good {
        int64_t id = 0;
        State state = State::LOCKED;
        int64_t surplus = 0;  // available: what is left today
        int64_t lvNum = 0;    // locked: the grade it needs
        bool operator==(const Good&) const = default;
    };

    explicit gloryStore(PvpScene* scene);
    ~gloryStore() override;

    void onEnter() override;
    void updateAndShow() override;
    eng::ActionPtr getUiMoveInAniCallFunc() override;

    // The goods of the table by state and in listing order, for a grade and the bought counts.
    static std::vector<Good> refreshShopInfo(int64_t pvpLv, const std::vector<pvpManager::ShopCount>& counts);
    static std::vector<Good> reorderInfo(std::vector<Good> goods);

    void setAllGoods();
    void resetGoods();
    void setGoodsInfo(fw::ui::Widget* row, const Good& good);
    void setGloryNum();
    void onPlayListAni();
    // The exchange button of list row k (from 0) released.
    void onExchange(size_t k);

    const std::vector<Good>& shopInfo() const { return shopInfo_; }
    fw::ui::Widget* row(size_t i) const { return i < rows_.size() ? rows_[i] : nullptr; }
    MessageBoxLayer* msgBox() const { return msgBox_; }
    int64_t curExchangeId() const { return curExchangeId_; }

private:
    fw::ui::ListView* list_ = nullptr;
    std::vector<fw::ui::Widget*> rows_;
    std::vector<Good> shopInfo_;
    MessageBoxLayer* msgBox_ = nullptr;
    int64_t gloryNum_ = 0;
    int64_t maxGlory_ = 0;
    int64_t curExchangeId_ = 0;
    bool entered_ = false;
};
