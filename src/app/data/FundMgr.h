#pragma once
// The growth fund: bought once with diamonds, it pays fund rewards as the buyer's level rises and
// all-server welfare once enough roles have bought it. The server decides what is claimable;
// this keeps the bought flag, the server's purchase count and each row's flags from FUND_RSP.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/EventComponent.h"

namespace db {
class Row;
}

class fundMgr : public fw::EventComponent {
public:
    enum Code { QUERY = 1, BUY = 2, REWARD = 3, WORLD = 4 };
    static constexpr const char* FUND_QUERY = "FUND_QUERY";
    static constexpr const char* FUND_BUY = "FUND_BUY";
    static constexpr const char* FUND_REWARD = "FUND_REWARD";
    static constexpr const char* FUND_WORLD = "FUND_WORLD";
    static constexpr int64_t kMaxDigits = 9999;

    struct RowState {
        bool valid = false;  // claimable or claimed
        bool get = false;    // claimed
        const db::Row* info = nullptr;
    };

    fundMgr();

    void onFundQuery() { send(QUERY, 0); }
    void onBuyFund() { send(BUY, 0); }
    void onFundRewardReq(int64_t index) { send(REWARD, index); }
    void onWealRewardReq(int64_t index) { send(WORLD, index); }

    bool whetherBuy() const { return isBuy_ == 1; }
    int64_t buyNum() const { return buyNum_; }
    const std::vector<RowState>& getFundData() const { return fundData_; }
    const std::vector<RowState>& getWealData() const { return wealData_; }
    // The purchase count clamped to 9999 (which also replaces it) as four digits.
    std::array<std::string, 4> getBuyNumByDigital();

private:
    void send(int code, int64_t id);
    void onRes(const nlohmann::json& res);

    int64_t isBuy_ = 0, buyNum_ = 0;
    std::vector<RowState> fundData_, wealData_;
    fw::Subscription answer_;
};
