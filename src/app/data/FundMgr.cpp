/*
 * Holds one RowState per row of the two reward tables and updates them from the server's answers.
 * The constructor fills both lists with the flags off; onRes then stores the purchase state, marks
 * the listed rows and dispatches an event chosen by the answer's sub-code. Requests go through
 * send and change no local state.
 */
#include "app/data/FundMgr.h"

#include <algorithm>

#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
std::vector<fundMgr::RowState> rowsOf(const db::Table& t) {
    std::vector<fundMgr::RowState> out;
    // info points into the table, so its rows must stay in place while the states are in use.
    for (const db::Row& row : t.rows()) out.push_back({false, false, &row});
    return out;
}

// Each listed 1-based index marks its row; an index naming no row is skipped.
void mark(std::vector<fundMgr::RowState>& rows, const nlohmann::json& list, bool claimed) {
    for (const auto& v : list) {
        const int64_t i = v.is_number_integer() ? v.get<int64_t>() : 0;
        if (i < 1 || i > static_cast<int64_t>(rows.size())) {
            PLOG_INFO("fund") << "fund answer names row " << i << ", which the table lacks; skipped";
            continue;
        }
        rows[static_cast<size_t>(i - 1)].valid = true;
        rows[static_cast<size_t>(i - 1)].get = claimed;
    }
}
}  // namespace

fundMgr::fundMgr() : fundData_(rowsOf(db::fundRewardDef())), wealData_(rowsOf(db::fundWorldRewardDef())) {
    answer_ = playerdeps::onAnswer(MSG_TYPE::FUND_RSP, [this](const nlohmann::json& r) { onRes(r); });
}

void fundMgr::send(int code, int64_t id) {
    auto req = playerdeps::request(MSG_TYPE::FUND_REQ);
    req["MsgType"] = code;
    req["Id"] = id;
    playerdeps::send(MSG_TYPE::FUND_REQ, req);
}

// Fills from the right: 57 gives 0, 0, 5, 7. The clamp keeps n % 10 from going negative and the
// number within four digits.
std::array<std::string, 4> fundMgr::getBuyNumByDigital() {
    buyNum_ = std::clamp<int64_t>(buyNum_, 0, kMaxDigits);
    std::array<std::string, 4> out;
    int64_t n = buyNum_;
    for (int i = 3; i >= 0; --i, n /= 10) out[static_cast<size_t>(i)] = std::string(1, static_cast<char>('0' + n % 10));
    return out;
}

void fundMgr::onRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    isBuy_ = plat::jsonInt(res, "bought");
    buyNum_ = plat::jsonInt(res, "world_bought");
    mark(fundData_, plat::jsonArray(res, "reward"), false);
    // Claimed rows are marked after claimable ones, so an index in both lists ends as claimed. A
    // row in neither list keeps its flags.
    mark(fundData_, plat::jsonArray(res, "reward_already"), true);
    mark(wealData_, plat::jsonArray(res, "world_reward"), false);
    mark(wealData_, plat::jsonArray(res, "world_reward_already"), true);
    static const char* const names[] = {FUND_QUERY, FUND_BUY, FUND_REWARD, FUND_WORLD};
    const int64_t type = plat::jsonInt(res, "MsgType");
    // names must follow the order of Code, since code 3 picks names[2]. Another code updates the
    // state without an event.
    if (type >= QUERY && type <= WORLD) dispatchEvent({{"name", names[type - 1]}, {"data", res}});
}
