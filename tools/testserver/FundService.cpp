/*
 * Runs three paid activities for the test role: the growth fund, the month fund and the web event.
 * Claims and purchase counts start from the fixture and then live in memory, while money and level
 * come from a copy of the role record that adopt() takes from login and role pushes. Handlers
 * check a request, change counts and that copy, push the role if it changed, and end with the
 * activity's full state; refusals carry the same state with an error code. The month fund also
 * depends on the mall service for the card and goods held.
 */
#include "FundService.h"

#include <algorithm>

#include "Fixture.h"
#include "MallService.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/db/TimeWindow.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

namespace {
using nlohmann::json;
constexpr int64_t kDay = 86400;

std::vector<int64_t> ints(const json& list) {
    std::vector<int64_t> out;
    if (list.is_array())
        for (const auto& v : list)
            if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
}
bool has(const std::vector<int64_t>& v, int64_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Reward slots count from 1, and those with a zero amount are dropped, so callers may get fewer
// entries than the row has slots, or none.
std::vector<std::array<int64_t, 3>> triples(const db::Row& row, const db::RewardSpelling& s) {
    std::vector<std::array<int64_t, 3>> out;
    for (int i = 1; i <= s.slots; ++i)
        if (const auto r = db::rewardSlot(row, s, i); r && r->rewardNum != 0) out.push_back({r->rewardType, r->rewardId, r->rewardNum});
    return out;
}
}  // namespace

FundService::FundService(json fx, std::function<int64_t()> now, const MallService* mall) : now_(std::move(now)), mall_(mall) {
    if (!fx.is_object()) {
        PLOG_WARN("testserver") << "fund fixture is not an object; starting empty";
        fx = json::object();
    }
    const auto& fund = plat::jsonObject(fx, "fund");
    bought_ = plat::jsonInt(fund, "bought");
    worldBought_ = plat::jsonInt(fund, "worldBought");
    fundClaimed_ = ints(plat::jsonArray(fund, "claimed"));
    wealClaimed_ = ints(plat::jsonArray(fund, "wealClaimed"));
    const auto& month = plat::jsonObject(fx, "monthFund");
    // Fixture keys claimed1 to claimed3 fill indexes 0 to 2, which stand for goods 3 to 5 in
    // monthFundReq.
    for (int t = 0; t < 3; ++t) monthClaimed_[static_cast<size_t>(t)] = ints(plat::jsonArray(month, ("claimed" + std::to_string(t + 1)).c_str()));
    const auto& web = plat::jsonObject(fx, "webEvent");
    for (const auto& t : plat::jsonArray(web, "tasks"))
        tasks_[plat::jsonInt(t, "ID")] = {plat::jsonInt(t, "reached"), plat::jsonInt(t, "bought")};
    for (const auto& i : plat::jsonArray(web, "Infos"))
        infos_[plat::jsonInt(i, "ID")] = {plat::jsonInt(i, "Type"), plat::jsonInt(i, "self_bought"), plat::jsonInt(i, "total_bought")};
}

std::unique_ptr<FundService> FundService::fromFile(const std::string& path, std::function<int64_t()> now,
                                                   const MallService* mall) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<FundService>(std::move(*fx), std::move(now), mall) : nullptr;
}

std::span<const int> FundService::requestIds() {
    static const int ids[] = {MSG_TYPE::FUND_REQ, MSG_TYPE::MONTH_FUND_REQ, MSG_TYPE::WEB_EVENT_REQ};
    return ids;
}

// Feed this the answers that carry role changes: pushRole sends the whole record, so a copy that
// missed a change would send old values back to the client. A login without BaseInfo keeps the
// earlier copy, while a role push replaces it outright.
void FundService::adopt(const std::vector<Answer>& answers) {
    for (const auto& a : answers) {
        if (a.id == MSG_TYPE::LOGIN_RES) {
            registered_ = plat::jsonInt(a.body, "RegTaskDay");
            const auto& base = plat::jsonObject(plat::jsonObject(a.body, "PlayerData"), "BaseInfo");
            if (!base.empty()) baseInfo_ = base;
        }
        if (a.id == MSG_TYPE::ROLE_INFO_CHG) baseInfo_ = plat::jsonObject(a.body, "BaseInfo");
    }
}

std::vector<FundService::Answer> FundService::answer(int id, const json& body) {
    if (id == MSG_TYPE::FUND_REQ) return fundReq(body);
    if (id == MSG_TYPE::MONTH_FUND_REQ) return monthFundReq(body);
    if (id == MSG_TYPE::WEB_EVENT_REQ) return webEventReq(body);
    return {};
}

int64_t FundService::role(const char* field) const { return plat::jsonInt(baseInfo_, field); }

void FundService::pushRole(std::vector<Answer>& out) const {
    if (!baseInfo_.empty()) out.push_back({MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", baseInfo_}}});
}

// Adds what the role record can hold and logs and skips the rest, so a row may be granted in part.
// The result says whether anything changed, which tells callers if a role push is due.
bool FundService::grant(const std::vector<std::array<int64_t, 3>>& rewards) {
    bool changed = false;
    for (const auto& [type, id, num] : rewards) {
        // Stamina ignores the reward id, as there is one field for it; money goes through the id
        // table, and an id missing there is skipped.
        const char* field = type == db::REWARD_MONEY ? roleMoneyField(id) : type == db::REWARD_STAMINA ? "Tili" : nullptr;
        if (!field || baseInfo_.empty()) {
            PLOG_INFO("testserver") << "reward " << type << "/" << id << " is not kept for the test role";
            continue;
        }
        baseInfo_[field] = role(field) + num;
        changed = true;
    }
    return changed;
}

// ---- growth fund ----
json FundService::fundState(int64_t succ, int64_t type) const {
    const int64_t lv = role("Lvl");
    json reward = json::array(), weal = json::array();
    int64_t i = 0;
    // Rewards are named by their 1-based place in the table, not by row key. The comma operator
    // raises i for every row before the conditions are tested, so rows that fail still count: if
    // only the third row qualifies, the list is [3].
    for (const db::Row& row : db::fundRewardDef().rows())
        if (++i, bought_ && !has(fundClaimed_, i) && lv >= row.intOr("lv")) reward.push_back(i);
    i = 0;
    for (const db::Row& row : db::fundWorldRewardDef().rows())
        if (++i, !has(wealClaimed_, i) && worldBought_ >= row.intOr("buyNum") && lv >= row.intOr("lv")) weal.push_back(i);
    return {{"Succ", succ},          {"MsgType", type},         {"bought", bought_},
            {"world_bought", worldBought_}, {"reward", reward}, {"reward_already", fundClaimed_},
            {"world_reward", weal},  {"world_reward_already", wealClaimed_}};
}

std::vector<FundService::Answer> FundService::fundReq(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType"), index = plat::jsonInt(body, "Id");
    // The state is built when refuse is called, so the client gets the current claims along with
    // the code.
    auto refuse = [&](int code) -> std::vector<Answer> { return {{MSG_TYPE::FUND_RSP, fundState(code, type)}}; };
    std::vector<Answer> out;
    switch (type) {
        case 1: break;
        case 2: {
            const int64_t price = db::dictVal(68).value_or(10000);
            if (bought_) return refuse(kClaimed);
            if (role("VipLvl") < 2) return refuse(kVipShort);
            if (role("RMB") < price) return refuse(kDiamondShort);
            baseInfo_["RMB"] = role("RMB") - price;
            bought_ = 1;
            // The role's own purchase counts towards the world total, so it can itself unlock a
            // world reward in the state sent below.
            ++worldBought_;
            pushRole(out);
            break;
        }
        case 3:
        case 4: {
            const auto& table = type == 3 ? db::fundRewardDef() : db::fundWorldRewardDef();
            auto& claimed = type == 3 ? fundClaimed_ : wealClaimed_;
            // Must come before the row lookup, since index - 1 is used directly as a vector
            // position; 0 would wrap to a huge size_t.
            if (index < 1 || index > static_cast<int64_t>(table.size())) return refuse(kRefused);
            const db::Row& row = table.rows()[static_cast<size_t>(index - 1)];
            if (has(claimed, index)) return refuse(kClaimed);
            // Type 3 needs the role's own purchase, type 4 enough purchases in the world; both
            // need the row's level.
            if ((type == 3 && !bought_) || (type == 4 && worldBought_ < row.intOr("buyNum")) || role("Lvl") < row.intOr("lv"))
                return refuse(kNotNow);
            // The claim stands even when grant keeps nothing, so a row whose rewards this record
            // can't hold still can't be claimed twice.
            claimed.push_back(index);
            if (grant(triples(row, db::kFundReward))) pushRole(out);
            break;
        }
        default: return refuse(kRefused);
    }
    out.push_back({MSG_TYPE::FUND_RSP, fundState(0, type)});
    return out;
}

// ---- month fund ----
int64_t FundService::activityDay() const {
    // Day 1 begins 16 days after registered_, counted in seconds. Positive offsets round up: 1 and
    // 86400 both give day 1, 86401 gives day 2. Zero and negative offsets round towards zero, so
    // they give 0 or less and monthFundReq refuses them.
    const int64_t d = now_() - (registered_ + 16 * kDay);
    return d > 0 ? (d + kDay - 1) / kDay : -((-d) / kDay);
}

json FundService::monthFundState(int64_t succ) const {
    json goods = json::array();
    // Without a mall service the state shows no card and no goods, and claims are refused with
    // kNoCard. Only goods 3 to 5 belong to this fund.
    if (mall_)
        for (int64_t g : mall_->boughtGoods())
            if (g >= 3 && g <= 5) goods.push_back(g);
    return {{"succ", succ},           {"monthcard", mall_ && mall_->monthCardHeld() ? 1 : 0}, {"charged_shopid", goods},
            {"reward1", monthClaimed_[0]}, {"reward2", monthClaimed_[1]}, {"reward3", monthClaimed_[2]}};
}

// Call it after the mall has handled the request, because the state is read from the mall at this
// moment. It is added whether or not the purchase succeeded.
void FundService::afterMall(int requestId, std::vector<Answer>& answers) const {
    if (requestId == MSG_TYPE::MONTH_CARD_REQ || requestId == MSG_TYPE::SHOP_REQ)
        answers.push_back({MSG_TYPE::MONTH_FUND_RSP, monthFundState(0)});
}

std::vector<FundService::Answer> FundService::monthFundReq(const json& body) {
    auto refuse = [&](int code) -> std::vector<Answer> { return {{MSG_TYPE::MONTH_FUND_RSP, monthFundState(code)}}; };
    if (plat::jsonInt(body, "MsgType") != 2) return refuse(kRefused);
    const int64_t day = activityDay();
    if (day < 1 || day > 20) return refuse(kNotNow);
    if (!mall_ || !mall_->monthCardHeld()) return refuse(kNoCard);
    std::vector<std::array<int64_t, 3>> rewards;
    const auto goods = monthFundState(0)["charged_shopid"];
    for (const auto& g : goods) {
        const int64_t payType = g.get<int64_t>();
        // The index stays within 0 to 2 because monthFundState lists only goods 3 to 5. Widening
        // that filter means enlarging monthClaimed_ too.
        auto& claimed = monthClaimed_[static_cast<size_t>(payType - 3)];
        // One request collects the day's reward for every good held. A good already claimed today
        // is skipped, so one bought later the same day can still be collected by asking again.
        if (has(claimed, day)) continue;
        claimed.push_back(day);
        for (const db::Row& row : db::monthFundDef().rows())
            if (row.intOr("payType") == payType && row.intOr("day") == day)
                rewards.push_back({row.intOr("rewardType"), row.intOr("rewardId"), row.intOr("rewardNum")});
    }
    // Also reached when the card is held but none of the three goods is.
    if (rewards.empty()) return refuse(kClaimed);
    std::vector<Answer> out;
    if (grant(rewards)) pushRole(out);
    out.push_back({MSG_TYPE::MONTH_FUND_RSP, monthFundState(0)});
    return out;
}

// ---- web event ----
bool FundService::open(const json& start, const json& over) const {
    const db::TimeWindow w{start.is_string() ? start.get<std::string>() : "", over.is_string() ? over.get<std::string>() : ""};
    return w.holdsFromDayStart(now_());
}

json FundService::webState(int64_t succ, int64_t type, int64_t id) const {
    json tasks = json::array(), infos = json::array();
    for (const auto& [task, s] : tasks_) tasks.push_back({{"ID", task}, {"reached", s.first}, {"bought", s.second}});
    for (const auto& [row, b] : infos_)
        infos.push_back({{"ID", row}, {"Type", b.type}, {"self_bought", b.self}, {"total_bought", b.total}});
    return {{"Succ", succ}, {"MsgType", type}, {"ID", id}, {"tasks", tasks}, {"Infos", infos}};
}

std::vector<FundService::Answer> FundService::webEventReq(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType"), id = plat::jsonInt(body, "ID");
    auto refuse = [&](int code) -> std::vector<Answer> { return {{MSG_TYPE::WEB_EVENT_RSP, webState(code, type, id)}}; };
    // open() takes JSON values, so the row's text columns are copied into strings that convert to
    // them.
    auto windowOf = [this](const db::Row& r) {
        return open(std::string(r.strOr("start")), std::string(r.strOr("over")));
    };
    std::vector<Answer> out;
    switch (type) {
        case 1: break;
        case 5:
        case 8: {  // a pack bought on the desktop build, as a paid charge settles it
            const db::Row* pack = (type == 8 ? db::webEventChargeIosDef() : db::webEventChargeDef()).row(id);
            if (!pack || !windowOf(*pack)) return refuse(kNotNow);
            const auto known = infos_.find(id);
            const Bought b = known != infos_.end() ? known->second : Bought{};
            // Purchases already made are compared with the limit before this one is counted: with
            // buyNum 2 the second passes at 1 and the third is refused at 2. A buyNum of 0 refuses
            // every purchase, unlike the limits of type 7.
            if (b.self >= pack->intOr("buyNum")) return refuse(kSoldOut);
            infos_[id] = {type, b.self + 1, b.total + 1};
            if (grant(triples(*pack, db::kRewardTriples))) pushRole(out);
            break;
        }
        case 6: {
            const db::Row* task = db::webEventTaskDef().row(id);
            auto it = tasks_.find(id);
            // The task must be in both the table and tasks_, which is filled from the fixture
            // alone; a row in the table is not enough.
            if (!task || !windowOf(*task) || it == tasks_.end()) return refuse(kNotNow);
            if (it->second.second) return refuse(kClaimed);
            // Tasks up to id 14 skip the progress test, so for them an open window and an
            // unclaimed entry suffice.
            if (id > 14 && it->second.first < task->intOr("needNum")) return refuse(kNotNow);
            it->second.second = 1;
            if (grant(triples(*task, db::kRewardTriples))) pushRole(out);
            break;
        }
        case 7: {
            const db::Row* row = db::webEventTimeLimitShopDef().row(id);
            if (!row || id < 460 || !windowOf(*row)) return refuse(kNotNow);
            const auto known = infos_.find(id);
            const Bought b = known != infos_.end() ? known->second : Bought{};
            const int64_t own = row->intOr("iLimit"), world = row->intOr("totalLimit");
            // A limit of 0 or less means none. With iLimit 0 and totalLimit 5, one role may buy
            // all five; the sixth try is refused.
            if ((own > 0 && b.self >= own) || (world > 0 && b.total >= world)) return refuse(kSoldOut);
            const char* money = roleMoneyField(row->intOr("costType"));
            const int64_t price = row->intOr("price");
            // A cost type without a role field is refused as too little money, which also keeps a
            // null field name from role().
            if (!money || role(money) < price) return refuse(kShort);
            baseInfo_[money] = role(money) - price;
            infos_[id] = {7, b.self + 1, b.total + 1};
            // The result of grant is ignored here because the price has already changed the
            // record, so the role push is due in either case.
            grant(triples(*row, db::kRewardTriples));
            pushRole(out);
            break;
        }
        default: return refuse(kRefused);
    }
    out.push_back({MSG_TYPE::WEB_EVENT_RSP, webState(0, type, id)});
    return out;
}

}  // namespace testserver
