/*
 * Keeps one role's exploration events and venture teams and answers the requests that change them.
 * answer() loads the fixture once, then hands the body to seek() or risk(), whose handlers check
 * limits and prices first and change state afterwards, so a refusal costs nothing. Role values
 * live in baseInfo_: adopt() replaces them, spend() changes them and pushRole() sends them ahead
 * of the answer. Events are addressed by their position in events_, so removing one shifts those
 * behind it.
 */
#include "ExploreService.h"

#include <algorithm>

#include "CampaignService.h"
#include "Fixture.h"
#include "app/data/db/TableKeys.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

namespace {
using nlohmann::json;
// An event goes from kNotStarted to kStarted and then to kDone or kFailed. A failed one may be
// started again, and a done one waits in the library until claim() removes it.
constexpr int64_t kNotStarted = 0, kStarted = 1, kFailed = 2, kDone = 3;
constexpr int64_t kNone = 1, kRes = 2, kRob = 3, kBoss = 4;

int64_t num(const json& r, const char* k) { return plat::jsonInt(r, k); }
// An id without a table row gives 0, which matches none of the kinds above and so falls to the
// default branches.
int64_t eventType(int64_t id) {
    const db::Row* row = db::seekEventDef().row(id);
    return row ? row->intOr("type") : 0;
}
}  // namespace

ExploreService::ExploreService(json fixture, std::function<int64_t()> now, CampaignService* campaign)
    : fx_(std::move(fixture)), now_(std::move(now)), campaign_(campaign) {}

// The fixture's state, read at the first request: the tables and the clock are set by then.
void ExploreService::load() {
    if (loaded_) return;
    loaded_ = true;
    depth_ = std::max<int64_t>(0, num(fx_, "depth"));
    // Clamped to 1 to 30: a fixture value of 0 becomes 1 and 50 becomes 30.
    maxLib_ = std::clamp<int64_t>(num(fx_, "maxLib"), 1, kMaxSlots);
    // The fixture gives an age in seconds, stored here as a point in time. With resetAgo 3600 the
    // next free reset is 126000 s away; 0 stands for no reset yet, which reset() treats as free.
    resetTime_ = num(fx_, "resetAgo") > 0 ? now_() - num(fx_, "resetAgo") : 0;
    robNum_ = num(fx_, "robNum");
    for (const auto& e : plat::jsonArray(fx_, "events")) {
        // Rows skipped for an unknown id do not count towards the limit, since the size is that of
        // the events kept.
        if (static_cast<int64_t>(events_.size()) >= maxLib_) break;
        const int64_t id = num(e, "EventID");
        if (!db::seekEventDef().row(id)) {
            PLOG_WARN("testserver") << "explore fixture names unknown event " << id;
            continue;
        }
        json one = {{"EventID", id}, {"Stat", num(e, "Stat")}, {"EndTime", 0}, {"JjcTop", 0},
                    {"SectionID", num(e, "SectionID")}, {"LdIdx", num(e, "LdIdx")}};
        // Only a running resource event needs an end. It counts from this load, not from the start
        // of the process.
        if (num(e, "Stat") == kStarted && eventType(id) == kRes) one["EndTime"] = now_() + num(e, "secondsLeft");
        events_.push_back(std::move(one));
    }
    const json& teams = plat::jsonObject(fx_, "teams");
    teamNum_ = std::clamp<int64_t>(num(teams, "owned"), 1, kTeamSlots);
    for (const auto& t : plat::jsonArray(teams, "going")) {
        const int64_t idx = num(t, "Idx");
        // The position in teams_ is the team's Idx, so a team outside the owned slots is dropped.
        if (idx < 0 || idx >= teamNum_) continue;
        // A negative startIn means the team left earlier: startIn -60 with 300 seconds leaves 240
        // s to go.
        const int64_t start = now_() + num(t, "startIn");
        teams_[static_cast<size_t>(idx)] = {num(t, "Type"), num(t, "SubType"), start, start + num(t, "seconds")};
    }
}

std::unique_ptr<ExploreService> ExploreService::fromFile(const std::string& path, std::function<int64_t()> now,
                                                         CampaignService* campaign) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<ExploreService>(std::move(*fx), std::move(now), campaign) : nullptr;
}

std::span<const int> ExploreService::requestIds() {
    // Static, so the returned span still points at live storage after the call.
    static const int ids[] = {MSG_TYPE::SEEK_REQ, MSG_TYPE::RISK_REQ};
    return ids;
}

// Takes the values over whole instead of merging them, and a later answer in the list wins over an
// earlier one. A login answer without BaseInfo leaves the held values alone.
void ExploreService::adopt(const std::vector<Answer>& answers) {
    for (const auto& a : answers) {
        if (a.id == MSG_TYPE::LOGIN_RES && plat::jsonObject(a.body, "PlayerData").contains("BaseInfo"))
            baseInfo_ = plat::jsonObject(plat::jsonObject(a.body, "PlayerData"), "BaseInfo");
        if (a.id == MSG_TYPE::ROLE_INFO_CHG) baseInfo_ = plat::jsonObject(a.body, "BaseInfo");
    }
}

int64_t ExploreService::levelOfDepth(int64_t depth) {
    // The upper bounds are 70, 210, 420, 700 and 1050: depth 69 is level 1, 70 is level 2, and
    // 1050 or more is level 6.
    int64_t l = 1;
    while (l < 6 && depth >= 35 * l * (l + 1)) ++l;
    return l;
}

std::vector<ExploreService::Answer> ExploreService::answer(int id, const json& body) {
    // Must come before the handlers, which would otherwise work on the default state. An id other
    // than the two requests gives an empty list.
    load();
    if (id == MSG_TYPE::SEEK_REQ) return seek(body);
    if (id == MSG_TYPE::RISK_REQ) return risk(body);
    return {};
}

int64_t ExploreService::role(const char* field) const { return num(baseInfo_, field); }

// A negative amount credits the field. There is no check against going below zero here, so callers
// compare role() with the price first.
void ExploreService::spend(const char* field, int64_t amount) {
    if (!baseInfo_.is_object()) baseInfo_ = json::object();
    baseInfo_[field] = role(field) - amount;
}

void ExploreService::pushRole(std::vector<Answer>& out) const {
    // Put at the front, so the new values arrive before the answer that depends on them. Nothing
    // is pushed while no role values are held.
    if (!baseInfo_.empty()) out.insert(out.begin(), {MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", baseInfo_}}});
}

// ---- exploration ----

json ExploreService::info() const {
    // A snapshot of the current state, so handlers call it through seekRes() after their changes.
    // The level is worked out from the depth and not stored.
    return {{"Lvl", levelOfDepth(depth_)}, {"MaxGird", maxLib_},       {"TsNum", depth_},
            {"LdNum", robNum_},            {"PreResetTime", resetTime_}, {"TsVal", role("TSVal")},
            {"MaxTsVal", role("MaxTSVal")}, {"SeekOne", events_}};
}

json ExploreService::seekRes(int type, int succ, json award) const {
    json res = {{"Succ", succ}, {"MsgType", type}, {"Info", info()}};
    // The default award is null, which leaves AwardMoney out of the answer.
    if (award.is_object()) res["AwardMoney"] = std::move(award);
    return res;
}

// Runs at the start of each seek request, so a state changes when the next request arrives and not
// at the moment an event ends. After it, no boss or plunder event is still started.
void ExploreService::settle() {
    for (auto& e : events_) {
        if (num(e, "Stat") != kStarted) continue;
        switch (eventType(num(e, "EventID"))) {
            case kRes:
                // An event ending in this very second already counts as done.
                if (num(e, "EndTime") <= now_()) e["Stat"] = kDone;
                break;
            case kBoss:
                // Back from the stage map: won at its end node, else retreated.
                e["Stat"] = campaign_ && campaign_->walkEnded(num(e, "SectionID")) ? kDone : kFailed;
                break;
            // No result of the arena fight is read: the next seek request finds the plunder done.
            case kRob: e["Stat"] = kDone; break;
            default: break;
        }
    }
}

std::vector<ExploreService::Answer> ExploreService::seek(const json& body) {
    const int type = static_cast<int>(num(body, "MsgType"));
    // ActionID is the depth choice for explore() and the number of packs for buy().
    const int64_t action = num(body, "ActionID"), idx = num(body, "EventIdx");
    settle();
    switch (type) {
        case 2: return explore(action);
        case 3: return start(idx);
        case 4: return speed(idx);
        case 6: return claim(idx);
        case 7: return reset();
        // Changes nothing itself; it reports the state that settle() just brought up to date.
        case 8: return {{MSG_TYPE::SEEK_RES, seekRes(type)}};
        case 1:
        case 5:
        case 9:
        case 10: return buy(type, action);
        default: return {{MSG_TYPE::SEEK_RES, {{"Succ", kBadRequest}, {"MsgType", type}}}};
    }
}

std::vector<ExploreService::Answer> ExploreService::explore(int64_t action) {
    auto refuse = [](int code) { return std::vector<Answer>{{MSG_TYPE::SEEK_RES, {{"Succ", code}, {"MsgType", 2}}}}; };
    const auto& draws = plat::jsonArray(fx_, "draws");
    if (action < 1 || action > 3 || draws.empty()) return refuse(kBadRequest);
    if (static_cast<int64_t>(events_.size()) >= maxLib_) return refuse(kLimit);
    if (role("TSVal") < kActionCost) return refuse(kShort);
    // Boss and plunder events were settled in seek(), so a resource event still on the clock is
    // what blocks here.
    for (const auto& e : events_)
        if (num(e, "Stat") == kStarted && eventType(num(e, "EventID")) == kRes) return refuse(kNotDone);
    spend("TSVal", kActionCost);
    // The choice sets the depth gained, not the cost: action 3 at depth 60 gives 75 and so level
    // 2, for the same single point as action 1.
    depth_ += kDepthPerAction * action;
    const int64_t level = levelOfDepth(depth_);
    // Walks the fixture's list in a circle: three draws come as 0, 1, 2, 0. The counter moves
    // after the checks, so a refused action does not use up a draw.
    const int64_t id = draws[static_cast<size_t>(draw_++ % static_cast<int64_t>(draws.size()))].get<int64_t>();
    const db::Row* row = db::seekEventDef().row(id);
    int64_t section = 0;
    if (row && row->intOr("type") == kBoss) {
        // Level 6 shares the section of level 5, and a section of 0 falls back to that of level 1.
        section = row->intOr(db::FieldName::numbered("bossSection", std::min<int64_t>(level, 5)));
        if (section == 0) section = row->intOr("bossSection1");
    }
    // draw_ has already moved on, so a plunder on the first draw gets LdIdx 1, on the second 2 and
    // on the third 0.
    events_.push_back({{"EventID", id}, {"Stat", kNotStarted}, {"EndTime", 0}, {"JjcTop", 0}, {"SectionID", section},
                       {"LdIdx", row && row->intOr("type") == kRob ? draw_ % 3 : 0}});
    std::vector<Answer> out{{MSG_TYPE::SEEK_RES, seekRes(2)}};
    pushRole(out);
    return out;
}

std::vector<ExploreService::Answer> ExploreService::start(int64_t idx) {
    auto refuse = [](int code) { return std::vector<Answer>{{MSG_TYPE::SEEK_RES, {{"Succ", code}, {"MsgType", 3}}}}; };
    if (idx < 0 || idx >= static_cast<int64_t>(events_.size())) return refuse(kBadRequest);
    // One event at a time, of whatever kind; the new one may be fresh or a failed one tried again.
    for (const auto& e : events_)
        if (num(e, "Stat") == kStarted) return refuse(kNotDone);
    json& e = events_[static_cast<size_t>(idx)];
    if (num(e, "Stat") != kNotStarted && num(e, "Stat") != kFailed) return refuse(kBadRequest);
    const int64_t id = num(e, "EventID");
    const db::Row* row = db::seekEventDef().row(id);
    // Collects the fight's answer first. The library's answer is built after the switch, so that
    // its Info shows the state the switch left.
    std::vector<Answer> out;
    switch (eventType(id)) {
        case kRes:
            e["Stat"] = kStarted;
            e["EndTime"] = now_() + (row ? row->intOr("time") : 0);
            break;
        case kBoss: {
            // The campaign must accept the section before the event changes. Without a campaign,
            // or when it refuses, the event keeps its state and can be started later.
            auto enter = campaign_ ? campaign_->enterOutside(num(e, "SectionID")) : std::vector<Answer>{};
            if (enter.empty() || num(plat::jsonObject(enter.front().body, "Enter"), "Succ") != 0) return refuse(kBadRequest);
            e["Stat"] = kStarted;
            out = std::move(enter);
            break;
        }
        case kRob:
            e["Stat"] = kStarted;
            ++robNum_;
            out.push_back({MSG_TYPE::JJC_RES, {{"Succ", 0}, {"MsgType", 3}, {"Enter", {{"Succ", 0}, {"Spy", 1}}}}});
            break;
        case kNone:
        // The erase leaves the reference e dangling, so nothing after the switch may use it.
        default: events_.erase(events_.begin() + idx); break;  // open ground: nothing to do there
    }
    // The fight's enter answer follows the library's answer, as the screens expect.
    out.insert(out.begin(), {MSG_TYPE::SEEK_RES, seekRes(3)});
    return out;
}

std::vector<ExploreService::Answer> ExploreService::speed(int64_t idx) {
    auto refuse = [](int code) { return std::vector<Answer>{{MSG_TYPE::SEEK_RES, {{"Succ", code}, {"MsgType", 4}}}}; };
    if (idx < 0 || idx >= static_cast<int64_t>(events_.size())) return refuse(kBadRequest);
    json& e = events_[static_cast<size_t>(idx)];
    const db::Row* row = db::seekEventDef().row(num(e, "EventID"));
    if (num(e, "Stat") != kStarted || !row || row->intOr("type") != kRes) return refuse(kBadRequest);
    // The price is fixed by the table row, however little time is left.
    const int64_t cost = row->intOr("speedUpUse");
    if (role("QReel") < cost) return refuse(kShort);
    spend("QReel", cost);
    e["Stat"] = kDone;
    e["EndTime"] = now_();
    std::vector<Answer> out{{MSG_TYPE::SEEK_RES, seekRes(4)}};
    pushRole(out);
    return out;
}

std::vector<ExploreService::Answer> ExploreService::claim(int64_t idx) {
    auto refuse = [](int code) { return std::vector<Answer>{{MSG_TYPE::SEEK_RES, {{"Succ", code}, {"MsgType", 6}}}}; };
    if (idx < 0 || idx >= static_cast<int64_t>(events_.size())) return refuse(kBadRequest);
    const json e = events_[static_cast<size_t>(idx)];
    if (num(e, "Stat") != kDone) return refuse(kNotDone);
    const db::Row* row = db::seekEventDef().row(num(e, "EventID"));
    const int64_t level = levelOfDepth(depth_);
    // At level 3 a fight pays 1500. A resource event at level 2 with a time of 3600 pays 100 + 360
    // = 460.
    int64_t money = 1, amount = 500 * level;  // fights pay gold
    if (row && row->intOr("type") == kRes) {
        money = row->intOr("moneyType", 1);
        amount = 50 * level + row->intOr("time") / 10;
    }
    // Removed before seekRes() runs, so the Info sent with the award no longer lists it.
    events_.erase(events_.begin() + idx);
    // Money type 2 goes to Shuijing and any other to Gold; the answer names the type in the same
    // way.
    const char* field = money == 2 ? "Shuijing" : "Gold";
    spend(field, -amount);
    std::vector<Answer> out{{MSG_TYPE::SEEK_RES, seekRes(6, 0, {{"Type", money == 2 ? 2 : 1}, {"Num", amount}})}};
    pushRole(out);
    return out;
}

std::vector<ExploreService::Answer> ExploreService::reset() {
    // Free again exactly 129600 s after the last reset.
    const bool free = resetTime_ == 0 || now_() - resetTime_ >= kResetCoolDown;
    const int64_t price = free ? 0 : std::max<int64_t>(0, num(fx_, "resetPrice"));
    if (role("RMB") < price) return {{MSG_TYPE::SEEK_RES, {{"Succ", kDiamondShort}, {"MsgType", 7}}}};
    spend("RMB", price);
    // Running and unclaimed events go too. Library slots, teams, the plunder count and the place
    // in the draw list stay.
    events_ = json::array();
    depth_ = 0;
    // A paid reset restarts the cool-down just as a free one does.
    resetTime_ = now_();
    std::vector<Answer> out{{MSG_TYPE::SEEK_RES, seekRes(7)}};
    if (price > 0) pushRole(out);
    return out;
}

std::vector<ExploreService::Answer> ExploreService::buy(int type, int64_t packs) {
    auto refuse = [type](int code) { return std::vector<Answer>{{MSG_TYPE::SEEK_RES, {{"Succ", code}, {"MsgType", type}}}}; };
    int64_t price = 0;
    switch (type) {
        case 1:
        case 10:
            // Checked before the multiplication, which bounds the price at 9999 * 100 = 999900.
            if (packs < 1 || packs > kMaxPacks) return refuse(kBadRequest);
            price = packs * (type == 1 ? kCapPackPrice : kPointPackPrice);
            break;
        case 5:
            if (maxLib_ >= kMaxSlots) return refuse(kLimit);
            price = kSlotPrice;
            break;
        // seek() sends four types here, so this branch is type 9, one quick reel. Like the slot
        // purchase it ignores packs.
        default: price = kReelPrice; break;
    }
    if (role("RMB") < price) return refuse(kDiamondShort);
    spend("RMB", price);
    // Negative amounts add: 3 packs of type 10 cost 15 diamonds and give 15 points, while 3 of
    // type 1 cost 300 and raise the cap by 15.
    if (type == 1) spend("MaxTSVal", -packs * kPackAmount);
    if (type == 10) spend("TSVal", -packs * kPackAmount);
    if (type == 5) ++maxLib_;
    if (type == 9) spend("QReel", -1);
    std::vector<Answer> out{{MSG_TYPE::SEEK_RES, seekRes(type)}};
    pushRole(out);
    return out;
}

// ---- ventures ----

json ExploreService::teamOne(int64_t idx, const Team& t) {
    return {{"Idx", idx}, {"Type", t.type}, {"SubType", t.subType}, {"StartTime", t.start}, {"EndTime", t.end}};
}

json ExploreService::teamInfo() const {
    json ones = json::array();
    // teams_ has room for five at all times; the first teamNum_ are owned and shown, idle ones
    // with zero times.
    for (int64_t i = 0; i < teamNum_; ++i) ones.push_back(teamOne(i, teams_[static_cast<size_t>(i)]));
    return {{"MaxNum", teamNum_}, {"Ones", ones}};
}

std::vector<ExploreService::Answer> ExploreService::risk(const json& body) {
    const int type = static_cast<int>(num(body, "MsgType"));
    auto res = [type](int succ) { return json{{"Succ", succ}, {"MsgType", type}}; };
    switch (type) {
        case 1: {
            json r = res(0);
            r["Info"] = teamInfo();
            return {{MSG_TYPE::RISK_RES, r}};
        }
        case 2: return claimTeam(num(plat::jsonObject(body, "Award"), "Idx"));
        case 3: return sendTeam(plat::jsonObject(body, "Do"));
        case 4: {
            if (teamNum_ >= kTeamSlots) return {{MSG_TYPE::RISK_RES, res(kLimit)}};
            // The price grows with the team bought: the second costs 50 * 2 = 100, the fifth 250.
            const int64_t price = kTeamPriceStep * (teamNum_ + 1);
            if (role("RMB") < price) return {{MSG_TYPE::RISK_RES, res(kDiamondShort)}};
            spend("RMB", price);
            ++teamNum_;
            json r = res(0);
            r["Info"] = teamInfo();
            std::vector<Answer> out{{MSG_TYPE::RISK_RES, r}};
            pushRole(out);
            return out;
        }
        default: return {{MSG_TYPE::RISK_RES, res(kBadRequest)}};
    }
}

std::vector<ExploreService::Answer> ExploreService::sendTeam(const json& order) {
    auto refuse = [](int code) { return std::vector<Answer>{{MSG_TYPE::RISK_RES, {{"Succ", code}, {"MsgType", 3}}}}; };
    const int64_t scheme = num(order, "Type"), duration = num(order, "SubType"), idx = num(order, "Idx");
    // Index 0 marks a duration that cannot be sent and is refused below.
    const int64_t code = db::ventureDurationIndex(duration);
    const db::Row* row = scheme >= 1 && scheme <= 4 && code != 0 ? db::riskcltDef().row(db::ventureKey(scheme, code)) : nullptr;
    // start stays non-zero until claimTeam() clears it, so a team that is back but unclaimed
    // cannot leave again.
    if (!row || idx < 0 || idx >= teamNum_ || teams_[static_cast<size_t>(idx)].start != 0) return refuse(kBadRequest);
    const int64_t points = row->intOr("useTili"), reels = row->intOr("useQreel");
    // Both stocks are compared before either is spent, so a shortage of one does not cost the
    // other.
    if (role("TSVal") < points || role("QReel") < reels) return refuse(kShort);
    spend("TSVal", points);
    spend("QReel", reels);
    // A venture lasts its minutes, shortened by the fixture's divisor for runs on one machine.
    const int64_t divisor = std::max<int64_t>(1, num(fx_, "ventureTimeDivisor"));
    Team& t = teams_[static_cast<size_t>(idx)];
    // A duration of 30 with divisor 60 lasts 1800 / 60 = 30 s. At least one second remains however
    // large the divisor is.
    t = {scheme, duration, now_(), now_() + std::max<int64_t>(1, duration * 60 / divisor)};
    std::vector<Answer> out{{MSG_TYPE::RISK_RES, {{"Succ", 0}, {"MsgType", 3}, {"One", teamOne(idx, t)}}}};
    pushRole(out);
    return out;
}

std::vector<ExploreService::Answer> ExploreService::claimTeam(int64_t idx) {
    auto refuse = [](int code) { return std::vector<Answer>{{MSG_TYPE::RISK_RES, {{"Succ", code}, {"MsgType", 2}}}}; };
    if (idx < 0 || idx >= teamNum_) return refuse(kBadRequest);
    Team& t = teams_[static_cast<size_t>(idx)];
    // An idle team gets the same code as one still out.
    if (t.start == 0 || t.end > now_()) return refuse(kNotDone);
    const db::Row* row = db::riskcltDef().row(db::ventureKey(t.type, db::ventureDurationIndex(t.subType)));
    const int64_t money = row ? row->intOr("award1", 1) : 1;
    const int64_t amount = 10 * db::ventureDurationIndex(t.subType);
    // Frees the slot for sendTeam(). t refers to the slot itself, so the award has to be worked
    // out before this.
    t = {};
    // The award type's number decides which role field is credited.
    static const std::pair<int64_t, const char*> fields[] = {{1, "Gold"},     {2, "Shuijing"}, {11, "Wood"},    {12, "Iron"},
                                                             {13, "Cloth"},   {14, "Rock"},    {15, "XuanIron"}, {16, "Silk"},
                                                             {17, "QiRock"},  {18, "XLReel"},  {19, "XLReelGao"}};
    for (const auto& [id, field] : fields)
        if (id == money) spend(field, -amount);
    std::vector<Answer> out{{MSG_TYPE::RISK_RES, {{"Succ", 0}, {"MsgType", 2}, {"Award", {{"Type", money}, {"Num", amount}}}}}};
    pushRole(out);
    return out;
}

}  // namespace testserver
