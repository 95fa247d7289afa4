#pragma once
// The holiday web event's rules: the current edition (text row), the row windows against the last
// server time received, the rows of the screen's tabs and the event dates; it also shows the
// error text of every refused web-event answer.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/EventComponent.h"

namespace db {
class Row;
class Table;
}

class DoubleElevenMgr : public fw::EventComponent {
public:
    static constexpr int64_t kFirstShopRow = 460, kFirstLatePack = 156;

    // A charge pack with its position in the pack list (from 1), by which the screen names it.
    struct Pack {
        int idx = 0;
        const db::Row* row = nullptr;
    };
    struct MonthDay {
        std::string M, D;
    };

    DoubleElevenMgr();

    // Chooses the current row again, then whether its full window holds the last server time.
    bool isHalloween();
    // The current row: the lowest id among the rows whose window holds now; unchanged when none.
    void setCurIdx();
    int64_t getCurIdx() const { return curidx_; }
    const db::Table& getTxtInfo() const;
    const db::Table& getTaskInfo() const;
    std::vector<const db::Row*> getTimeLimitShopInfo() const;
    std::vector<Pack> getwebEventCharge() const;
    // The row's window: from 00:00:01 of its start's date to its over.
    bool getTime(const db::Row& row) const;
    std::string getShowDate() const;
    static std::optional<int64_t> timeCycle(std::string_view text);
    static MonthDay DateCycle(std::string_view text);
    const db::Table& chargeTable() const { return *charge_; }

    // The last server time received; replaceable for tests.
    std::function<int64_t()> now;
    const nlohmann::json& limitItemMsg() const { return LimitItemMsg; }

private:
    void limitonResponse(const nlohmann::json& res);
    void consumeonResponse(const nlohmann::json& res);
    // A successful answer into its slot and the manager's event; a refused one shows its text.
    void keep(nlohmann::json& slot, const nlohmann::json& res);

    int64_t curidx_ = 0;
    nlohmann::json LimitItemMsg = nlohmann::json::object(), TimeConsumeMsg = nlohmann::json::object();
    int opera = 0;
    const db::Table* charge_ = nullptr;
    fw::SubscriptionBag answers_;
};
