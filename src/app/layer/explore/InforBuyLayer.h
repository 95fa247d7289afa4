#pragma once
// The popup that buys explore points (packs of 5 for 5 diamonds) or a higher point cap (+5 for
// 100 diamonds): a pack count of at least 1, the price of the choice, and the explore model's
// request of the chosen kind. Its opener keeps one instance and shows it again in its default
// state.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Scene.h"

namespace fw::ui {
class Widget;
}

class inforBuyLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/Explore/InforBuy.json";
    enum Kind { TSVAL = 1, TSMAX = 2 };
    static constexpr int64_t kPackAmount = 5;
    static constexpr double kPopSeconds = 0.15;

    // The diamonds of one pack of a kind.
    static int64_t packPrice(int kind) { return kind == TSMAX ? 100 : 5; }
    // A pack count: at least 1, no upper limit.
    static int64_t clampPacks(int64_t packs);

    using Toast = std::function<void(const std::string&)>;
    static eng::Ptr<inforBuyLayer> create(Toast toast) { return eng::make<inforBuyLayer>(std::move(toast)); }
    explicit inforBuyLayer(Toast toast);

    // One pack of points, labels redrawn, the panel popping in.
    void setDefaultState();
    void changeTimes(int64_t delta);
    void chooseKind(int kind);
    void buy();

    int64_t buyTimes() const { return buyTimes_; }
    int curBuyType() const { return curBuyType_; }
    int64_t useDiamondNum() const { return useDiamondNum_; }

private:
    fw::ui::Widget* widget(const std::string& name) const;
    void setGoodsInfoByTimes();

    Toast toast_;
    fw::ui::Widget* root_ = nullptr;
    int64_t buyTimes_ = 1, useDiamondNum_ = 0;
    int curBuyType_ = TSVAL;
};
