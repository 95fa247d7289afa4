#pragma once
// The mall model: the goods of the price table by category (vouchers by amount, tools in table
// order, every charge pack of the web-event pack table), what the server reports as bought, and the
// shop requests. Real-money purchases go through the role object's charge order; every shop answer
// is published as SHOP_UPDATE, a failed one unchanged.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/EventComponent.h"

class mainPlayer;
namespace db {
class Row;
}

class shopData : public fw::EventComponent {
public:
    static constexpr int VOUCHER = 1, TOOL = 2, STUFF = 3, LIMIT = 4;
    static constexpr int SHOP_TYPE_BUY = 0, SHOP_TYPE_QUERY = 1, TIME_SHOP_TYPE_BUY = 2;

    // Rows of the chosen tables; the pack rows carry the runtime field `count`.
    struct Goods {
        std::map<int, std::vector<const db::Row*>> lists;  // categories 1 to 4
        std::vector<int64_t> boughtIDs;
    };

    explicit shopData(mainPlayer& owner);

    const Goods& getGoodsData() const { return allGoods_; }
    const db::Row* getShopInfo(int category, int64_t id) const;
    bool isAlreadyBoughtId(int64_t id) const;
    // The pack's window holds at the server time now.
    bool getShowTime(const db::Row& pack) const;
    static std::optional<int64_t> timeCycle(std::string_view text);
    bool isHalloween() const;
    // Whether the price tables of iOS are in use (chosen when the model is made).
    bool iosTables() const { return iosTables_; }

    void shopInfoReq();
    void shopBuyReq(int64_t id);
    void timeShopBuyReq(int64_t id);
    // Charge orders; false when the role object refuses the order (one is still pending).
    bool rmbShopReq(int64_t id, int64_t count, int64_t unitPrice);
    bool holidayShopReq(int64_t id, int64_t count, int64_t unitPrice);

    void onShopRes(const nlohmann::json& res);

private:
    void send(int type, int64_t id);
    void takeCounts(const nlohmann::json& res);

    mainPlayer& owner_;
    bool iosTables_ = false;
    Goods allGoods_;
    std::vector<db::Row*> packRows_;  // the same pack rows, for their counts
    fw::Subscription answer_;
};
