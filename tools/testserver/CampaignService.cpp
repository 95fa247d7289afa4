/*
 * Answers a test role's campaign requests from state that starts as a fixture and then changes in
 * memory. answer() passes stage requests to tollgate(), which splits them by MsgType, and refills
 * to stamina(). Money, crystals and stamina live in baseInfo_, which adopt() takes over from the
 * login answer and later role pushes. startWalk(), go() and walkEnded() share the walk: one
 * section is current, and walks_ keeps the marker of each section that was left. When a request
 * changes the role, the role push comes before its answer.
 */
#include "CampaignService.h"

#include <algorithm>

#include "Fixture.h"
#include "app/data/db/FieldName.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

namespace {
using nlohmann::json;
constexpr int kBadRequest = 2;  // "参数错误"
constexpr int kNotOpen = 10;    // "功能尚未开放"
constexpr int kNoMoney = 5;     // not enough gold or diamonds
constexpr int kNoEntry = 11;    // no daily entries left
constexpr int64_t kTutorialSection = 7011;

// The fallback stands in only for a missing key; a stored 0 stays 0.
int64_t num(const json& record, const char* key, int64_t fallback) {
    return record.contains(key) ? plat::jsonInt(record, key) : fallback;
}
}  // namespace

CampaignService::CampaignService(json fixture, std::function<int64_t()> now)
    : fx_(std::move(fixture)), now_(std::move(now)) {
    if (!fx_.is_object()) {
        PLOG_WARN("testserver") << "campaign fixture is not an object; the role has no progress";
        fx_ = json::object();
    }
    const json& p = plat::jsonObject(fx_, "progress");
    // With no progress record CurrSectionID is 11, and as open() admits normal sections from 11 up
    // to that value, 11 is then the only one of them open.
    progress_ = {{"CurrSectionID", num(p, "CurrSectionID", 11)},
                 {"MaxSectionID", num(p, "MaxSectionID", 0)},
                 {"MaxExtremeId", num(p, "MaxExtremeId", 5010)}};
    for (const auto& id : plat::jsonArray(fx_, "passed"))
        if (id.is_number_integer()) passed_.insert(id.get<int64_t>());
    left_ = plat::jsonInt(fx_, "entriesLeft");
    bought_ = plat::jsonInt(fx_, "entriesBought");
}

std::unique_ptr<CampaignService> CampaignService::fromFile(const std::string& path, std::function<int64_t()> now) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<CampaignService>(std::move(*fx), std::move(now)) : nullptr;
}

std::span<const int> CampaignService::requestIds() {
    static const int ids[] = {MSG_TYPE::TOLLGATE_REQ, MSG_TYPE::PLOY_SECTION_INFO_REQ, MSG_TYPE::TILI_ACTION_REQ};
    return ids;
}

// A login answer or role push replaces baseInfo_ whole, so it must carry the complete record, or
// the fields it lacks are lost here. The list is read in order and the last one wins.
void CampaignService::adopt(std::vector<Answer>& answers) {
    for (auto& a : answers) {
        if (a.id == MSG_TYPE::LOGIN_RES) baseInfo_ = plat::jsonObject(plat::jsonObject(a.body, "PlayerData"), "BaseInfo");
        if (a.id == MSG_TYPE::ROLE_INFO_CHG) baseInfo_ = plat::jsonObject(a.body, "BaseInfo");
        if (a.id == MSG_TYPE::ROLE_DETAIL_INFO_RES) a.body["Section"] = progress_;
    }
}

std::vector<CampaignService::Answer> CampaignService::answer(int id, const json& body) {
    switch (id) {
        case MSG_TYPE::TOLLGATE_REQ: return tollgate(body);
        case MSG_TYPE::PLOY_SECTION_INFO_REQ: return {{MSG_TYPE::PLOY_SECTION_INFO_RES, ploySections()}};
        case MSG_TYPE::TILI_ACTION_REQ: return stamina(body);
        default: return {};
    }
}

json CampaignService::ploySections() const {
    json one = json::array();
    for (int64_t id : passed_) one.push_back({{"ID", id}});
    // PolyLastEnterTime carries the number of entries left and PolyRMBEnterTime the number bought,
    // whatever the names suggest. One mixes elite and daily ids.
    return {{"Succ", 0}, {"One", one}, {"PolyLastEnterTime", left_}, {"PolyRMBEnterTime", bought_}};
}

std::vector<CampaignService::Answer> CampaignService::tollgate(const json& body) {
    const int64_t code = plat::jsonInt(body, "MsgType");
    switch (code) {
        case 1: return enter(plat::jsonObject(body, "EnterSection"));
        case 2: return go(plat::jsonObject(body, "Go"));
        case 8: {
            // A copy, so the closing row reaches the client without piling up in the fixture at
            // each request.
            json rows = plat::jsonArray(fx_, "ranking");
            rows.push_back({{"SectionId", 0}});  // the end of the list
            return {{MSG_TYPE::TOLLGATE_RES, {{"MsgType", 8}, {"RankInfos", rows}}}};
        }
        case 9: return buyEntry();
        default: return {{MSG_TYPE::TOLLGATE_RES, {{"MsgType", code}, {"Succ", kNotOpen}}}};
    }
}

// An extreme entry needs the section's own id among the passed ones. Otherwise 5011 opens at a
// MaxSectionID of 14, and each later one up to 5999 once the one before it is passed: 5013 needs
// 5012. 3001 is open from the start, and 3002 to 3004 follow the same chain.
bool CampaignService::open(int64_t id, bool extreme) const {
    const int64_t cur = plat::jsonInt(progress_, "CurrSectionID");
    if (extreme) return passed_.count(id) != 0;
    if (id == kTutorialSection) return true;  // the tutorial's first fight, open to every role
    if (id >= 5011 && id < 6000) return id == 5011 ? plat::jsonInt(progress_, "MaxSectionID") >= 14 : passed_.count(id - 1) != 0;
    if (id >= 3001 && id < 3005) return id == 3001 || passed_.count(id - 1) != 0;
    return id >= 11 && id <= cur;
}

std::vector<CampaignService::Answer> CampaignService::enter(const json& req) {
    const int64_t id = plat::jsonInt(req, "SectionID");
    const int64_t team = plat::jsonInt(req, "TeamIdx");
    int succ = 0;
    // A daily entry is taken only after team and section are accepted, so a refused request costs
    // nothing.
    if (team < 0 || team > 3 || !open(id, plat::jsonInt(req, "Extreme") == 1)) succ = kBadRequest;
    else if (id >= 3001 && id < 3005 && left_ <= 0) succ = kNoEntry;
    else if (id >= 3001 && id < 3005) --left_;
    if (succ == 0) startWalk(id);
    return {{MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", succ}}}}}};
}

// The old marker is saved before the new section is looked up, so entering the current section
// again finds its own marker and resumes there. A walk standing on an end node starts over. The
// start node is the first branch rounded down to a hundred: a branchid1 of 1203 would give 1200.
// With no section row it is 0.
void CampaignService::startWalk(int64_t id) {
    if (walkSection_ != 0) walks_[walkSection_] = walkNode_;
    const db::Row* sec = db::sectionDef().row(id);
    const auto kept = walks_.find(id);
    const db::Row* at = kept != walks_.end() ? db::tollgateDef().row(kept->second) : nullptr;
    walkSection_ = id;
    walkNode_ = at && at->intOr("isEnd") != 1 ? kept->second : sec ? sec->intOr("branchid1") / 100 * 100 : 0;
}

// Uses up no daily entry and asks only for a row in the section table. It shares the one current
// walk with enter(), so the section walked until now is set aside in walks_.
std::vector<CampaignService::Answer> CampaignService::enterOutside(int64_t sectionId) {
    const int succ = db::sectionDef().row(sectionId) ? 0 : kBadRequest;
    if (succ == 0) startWalk(sectionId);
    return {{MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", succ}}}}}};
}

bool CampaignService::walkEnded(int64_t sectionId) const {
    const auto kept = walks_.find(sectionId);
    // The current section is read from walkNode_, because go() moves only that marker; walks_
    // receives it when the next walk starts.
    const int64_t node = sectionId == walkSection_ ? walkNode_ : kept != walks_.end() ? kept->second : 0;
    const db::Row* at = node ? db::tollgateDef().row(node) : nullptr;
    return at && at->intOr("isEnd") == 1;
}

// One step of the walk: the chosen road must leave the node the marker stands on; road 0 takes
// the only road, or a weighted pick where the node offers a random road. A node with monsters is
// a fight (the scouting succeeds on two steps of three); any other grants its crystals, pushed as
// the role change and the award before the answer.
std::vector<CampaignService::Answer> CampaignService::go(const json& req) {
    auto answer = [](int64_t succ, int64_t node, int64_t spy) {
        return Answer{MSG_TYPE::TOLLGATE_RES, {{"MsgType", 2}, {"Go", {{"Succ", succ}, {"TollgateID", node}, {"Spy", spy}}}}};
    };
    if (walkSection_ == 0 || plat::jsonInt(req, "SectionID") != walkSection_) return {answer(kBadRequest, 0, -1)};
    // A client whose marker differs gets -1 together with the node the walk really stands on, so
    // it can correct itself.
    if (plat::jsonInt(req, "CurrTollgateID") != walkNode_) return {answer(-1, walkNode_, -1)};
    const db::Row* at = db::tollgateDef().row(walkNode_);
    std::vector<std::pair<int64_t, int64_t>> roads;  // target, weight
    for (int k = 1; at && k <= 3; ++k)
        if (const int64_t b = at->intOr(db::FieldName::numbered("branchid", k)); b != 0)
            roads.emplace_back(b, at->intOr(db::FieldName::numbered("weight", k)));
    if (roads.empty()) return {answer(kBadRequest, 0, -1)};
    int64_t target = plat::jsonInt(req, "TollgateID");
    // The seed starts fixed and moves on with each step that gets this far, even when the client
    // names its road, so the same requests give the same picks in each run.
    walkSeed_ = walkSeed_ * 6364136223846793005ULL + 1442695040888963407ULL;
    if (target == 0) {
        target = roads.front().first;
        int64_t total = 0;
        for (const auto& r : roads) total += std::max<int64_t>(r.second, 0);
        if (at->intOr("random") == 1 && total > 0) {
            // Weights are subtracted until the number falls below zero. With weights 30 and 70, a
            // pick of 45 leaves 15 after the first road and drops below zero on the second, which
            // is taken. Negative weights count as 0 here and in the total, so the two agree.
            int64_t pick = static_cast<int64_t>((walkSeed_ >> 33) % static_cast<uint64_t>(total));
            for (const auto& r : roads)
                if ((pick -= std::max<int64_t>(r.second, 0)) < 0) {
                    target = r.first;
                    break;
                }
        }
    } else if (std::none_of(roads.begin(), roads.end(), [&](const auto& r) { return r.first == target; })) {
        return {answer(-1, walkNode_, -1)};
    }
    // The marker moves onto a fight's node at once, without waiting for the fight's result.
    walkNode_ = target;
    const db::Row* to = db::tollgateDef().row(target);
    std::vector<Answer> out;
    if (to && to->intOr("monsterid1") != 0) {
        out.push_back(answer(0, target, (walkSeed_ >> 40) % 3 != 0 ? 1 : 0));
        return out;
    }
    const int64_t crystals = to ? to->intOr("pebble") : 0;
    if (crystals > 0) {
        baseInfo_["Shuijing"] = plat::jsonInt(baseInfo_, "Shuijing") + crystals;
        out.push_back({MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", baseInfo_}}});
    }
    out.push_back({MSG_TYPE::TOLLGATE_RES,
                   {{"MsgType", 7},
                    {"Award", {{"Succ", 0}, {"IsEnd", to ? to->intOr("isEnd") : 0}, {"Award", {{"Shuijing", crystals}}}}}}});
    out.push_back(answer(0, target, -1));
    return out;
}

std::vector<CampaignService::Answer> CampaignService::buyEntry() {
    // The price grows by the base with each entry bought: 50, 100, then 150 for a base of 50.
    const int64_t price = num(fx_, "entryPriceBase", 50) * (1 + bought_);
    std::vector<Answer> out;
    if (plat::jsonInt(baseInfo_, "RMB") < price) {
        out.push_back({MSG_TYPE::TOLLGATE_RES, {{"MsgType", 9}, {"PolyBuy", {{"Succ", kNoMoney}}}}});
        return out;
    }
    baseInfo_["RMB"] = plat::jsonInt(baseInfo_, "RMB") - price;
    ++bought_;
    ++left_;
    out.push_back({MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", baseInfo_}}});
    out.push_back({MSG_TYPE::TOLLGATE_RES, {{"MsgType", 9}, {"PolyBuy", {{"Succ", 0}}}}});
    return out;
}

std::vector<CampaignService::Answer> CampaignService::stamina(const json& body) {
    const json& st = plat::jsonObject(fx_, "stamina");
    // A copy, which must be put back into baseInfo_ after the payment or the new count is lost.
    json day = plat::jsonObject(baseInfo_, "DayInfo");
    const int64_t type = plat::jsonInt(body, "type");
    const int64_t golds = plat::jsonInt(day, "AddTiliMoneyCount"), diamonds = plat::jsonInt(day, "AddTiliRMBCount");
    int64_t add = 0;
    int succ = 0;
    if (type == 1) {
        if (plat::jsonInt(baseInfo_, "NextFreeAddTiliTime") > now_()) succ = kNotOpen;
        else {
            add = num(st, "free", 60);
            baseInfo_["NextFreeAddTiliTime"] = now_() + num(st, "freeEvery", 10800);
        }
    } else if (type == 2 || type == 3) {
        const bool gold = type == 2;
        const int64_t count = gold ? golds : diamonds;
        // Gold doubles and diamonds rise evenly with the day's count: by default the third refill
        // costs 10000 gold or 520 diamonds. Holding the shift at 20 keeps the default gold price
        // within 64 bits however high the count goes.
        const int64_t price = gold ? num(st, "goldPrice", 2500) << std::min<int64_t>(count, 20)
                                   : num(st, "diamondPrice", 500) + count * num(st, "diamondStep", 10);
        const char* money = gold ? "Gold" : "RMB";
        if (plat::jsonInt(baseInfo_, money) < price) succ = kNoMoney;
        else {
            baseInfo_[money] = plat::jsonInt(baseInfo_, money) - price;
            add = gold ? num(st, "gold", 75) : num(st, "diamond", 880);
            day[gold ? "AddTiliMoneyCount" : "AddTiliRMBCount"] = count + 1;
            baseInfo_["DayInfo"] = day;
        }
    } else {
        succ = kBadRequest;
    }
    std::vector<Answer> out;
    if (succ == 0) {
        baseInfo_["Tili"] = plat::jsonInt(baseInfo_, "Tili") + add;
        out.push_back({MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", baseInfo_}}});
    }
    out.push_back({MSG_TYPE::TILI_ACTION_RES, {{"Succ", succ}}});
    return out;
}

}  // namespace testserver
