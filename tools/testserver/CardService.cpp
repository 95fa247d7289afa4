/*
 * Keeps a test role's cards, teams, arms and recruit draws in memory and answers the requests on
 * them. The constructor seeds the state from a fixture, adopt() takes the role's money and name
 * from the login side's answers, and answer() hands each request to its handler. A handler refuses
 * with a code before any payment is taken; otherwise it changes the state, then pushes the changed
 * cards, arms or role ahead of its own answer. Cards are named by WID, and a pointer from card()
 * is good only until a card is added or removed.
 */
#include "CardService.h"

#include <algorithm>
#include <map>

#include "Fixture.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

namespace {
using nlohmann::json;
constexpr int kTeams = 5;       // the role has five lists; four are shown
constexpr size_t kTeamSize = 6;
constexpr int kBadRequest = 2;  // "参数错误"
constexpr int kNoCard = 13;     // "卡牌不存在"
constexpr int kNotOpen = 10;    // "功能尚未开放"
constexpr int kBagFull = 7;        // "背包已满"
constexpr int kMaterialShort = 8;  // "材料不足"
constexpr int kBadgeRecruit = 6;   // AWARD_REQ's draw for badges
constexpr int64_t kBadgePriceRow = 98;
constexpr int kArmPutOn = 1, kArmPutDown = 2;  // CLT_ARM of the schema

bool holds(const std::vector<int64_t>& team, int64_t wid) { return std::find(team.begin(), team.end(), wid) != team.end(); }
}  // namespace

CardService::CardService(json fixture) : fx_(std::move(fixture)) {
    if (!fx_.is_object()) {
        PLOG_WARN("testserver") << "card fixture is not an object; the role has no cards";
        fx_ = json::object();
    }
    for (const auto& n : plat::jsonArray(fx_, "notices"))
        if (n.is_object()) notices_.push_back(n);
    // Cards without a WID are dropped: 0 has to mean no card, so that card(0) finds nothing.
    for (const auto& c : plat::jsonArray(fx_, "cards"))
        if (c.is_object() && plat::jsonInt(c, "WID") != 0) cards_.push_back(c);
    teams_.assign(kTeams, {});
    int t = 0;
    // Teams are read after the cards, because a member is kept only if its card exists. Lists past
    // the fifth are ignored, and the first entry that is not an array ends the reading.
    for (const auto& team : plat::jsonArray(fx_, "teams")) {
        if (t == kTeams || !team.is_array()) break;
        for (const auto& w : team)
            if (w.is_number_integer() && card(w.get<int64_t>())) teams_[static_cast<size_t>(t)].push_back(w.get<int64_t>());
        ++t;
    }
}

// Gives null when the fixture cannot be read, so the caller has to check the result.
std::unique_ptr<CardService> CardService::fromFile(const std::string& path) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<CardService>(std::move(*fx)) : nullptr;
}

// Must match the cases of answer(), which returns an empty list for any other id. The array is
// static because the span only points at it.
std::span<const int> CardService::requestIds() {
    static const int ids[] = {MSG_TYPE::TEAM_REQ,       MSG_TYPE::CARD_LOCK_REQ, MSG_TYPE::CARD_MATRIX_REQ,
                              MSG_TYPE::TUJIAN_REQ,     MSG_TYPE::AWARD_REQ,     MSG_TYPE::ARM_REQ,
                              MSG_TYPE::CARD_STREN_REQ, MSG_TYPE::CARD_XL_REQ,   MSG_TYPE::CARD_ACTIVE_REQ,
                              MSG_TYPE::SCORE_SHOP_REQ, MSG_TYPE::CARD_EVOLVE_REQ, MSG_TYPE::CARD_STUNT_REQ,
                              MSG_TYPE::CARD_CURE_REQ};
    return ids;
}

// A linear search of the bag. The result points into cards_, which is why handlers that erase one
// card look the other up again afterwards.
json* CardService::card(int64_t wid) {
    for (auto& c : cards_)
        if (plat::jsonInt(c, "WID") == wid) return &c;
    return nullptr;
}

// Teams are sent as WIDs only; the cards themselves stand once, in the Card part. The arms come
// from fx_, which doubles as the live arm bag, since addArm() appends to it.
json CardService::roleDetailParts() const {
    json teams = json::array();
    for (const auto& team : teams_) {
        json list = json::array();
        for (int64_t wid : team) list.push_back({{"WID", wid}});
        teams.push_back({{"TeamCards", list}});
    }
    return {{"Card", {{"Maxnum", plat::jsonInt(fx_, "cardMax")}, {"Cards", cards_}}},
            {"Team", {{"Teams", teams}}},
            {"Arm", {{"Maxnum", plat::jsonInt(fx_, "armMax")}, {"Arms", plat::jsonArray(fx_, "arms")}}}};
}

// baseInfo_ is replaced whole by a login answer or a role push, so these must carry every field.
// update() swaps in the Card, Team and Arm parts and leaves the other fields of the role detail as
// they came.
void CardService::adopt(std::vector<Answer>& answers) {
    for (auto& a : answers) {
        if (a.id == MSG_TYPE::LOGIN_RES) {
            baseInfo_ = plat::jsonObject(plat::jsonObject(a.body, "PlayerData"), "BaseInfo");
            roleName_ = plat::jsonText(plat::jsonObject(a.body, "PlayerData"), "Name");
        }
        if (a.id == MSG_TYPE::ROLE_INFO_CHG) baseInfo_ = plat::jsonObject(a.body, "BaseInfo");
        if (a.id == MSG_TYPE::NAME_CHG_RES && plat::jsonInt(a.body, "Succ") == 0) roleName_ = plat::jsonText(a.body, "Name");
        if (a.id == MSG_TYPE::ROLE_DETAIL_INFO_RES &&
            !plat::jsonArray(plat::jsonObject(a.body, "Card"), "Cards").empty())  // a role that chose its camp
            a.body.update(roleDetailParts());
    }
}

// Op 3 carries a changed card in full. The handlers use Op 2 for a new card and Op 1, with the WID
// alone, for one that has left the bag.
CardService::Answer CardService::cardPush(const json& c) const { return {MSG_TYPE::CARD_INFO_CHG, {{"Op", 3}, {"Card", c}}}; }

// Sends the record as it stands at the call, so payments and gains must be booked first. Before a
// role is known nothing is sent.
void CardService::pushRole(std::vector<Answer>& out) const {
    if (!baseInfo_.empty()) out.push_back({MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", baseInfo_}}});
}

std::vector<CardService::Answer> CardService::answer(int id, const json& body) {
    using namespace MSG_TYPE;
    switch (id) {
        case TEAM_REQ: return teamReq(body);
        case CARD_LOCK_REQ: return lockReq(body);
        case CARD_MATRIX_REQ: return matrixReq(body);
        case ARM_REQ: return armReq(body);
        case CARD_STREN_REQ: return strenReq(body);
        case CARD_XL_REQ: return trainReq(body);
        case CARD_ACTIVE_REQ: return activeReq(body);
        case CARD_EVOLVE_REQ: return evolveReq(body);
        case TUJIAN_REQ: return {{TUJIAN_RES, {{"Succ", 0}, {"CardID", book()}}}};
        // One request id serves several draws: MsgType 6 is the badge draw, 1 to 5 are the recruit
        // draws, and 10 lists the notices without drawing. Other values are refused with their
        // MsgType echoed.
        case AWARD_REQ: {
            const int64_t type = plat::jsonInt(body, "MsgType");
            if (type == kBadgeRecruit) return badgeRecruit();
            if (type >= 1 && type <= 5) return recruit(type);
            if (type != 10) return {{AWARD_RES, {{"Succ", kNotOpen}, {"MsgType", type}}}};
            return {{AWARD_RES, {{"Succ", 0}, {"MsgType", type}, {"Notices", notices_}}}};
        }
        case SCORE_SHOP_REQ: return scoreShopReq(body);
        case CARD_STUNT_REQ: return stuntReq(body);
        case CARD_CURE_REQ: return cureReq(body);
        default: return {};
    }
}

// A new card of that kind in the bag, pushed by the caller; returns it.
json CardService::addCard(int64_t kind) {
    // The new WID is one above the highest in the bag: 3 and 8 give 9, and an empty bag gives 1,
    // so 0 is not handed out.
    int64_t wid = 0;
    for (const auto& c : cards_) wid = std::max(wid, plat::jsonInt(c, "WID"));
    const db::Row* row = db::cardDef().row(kind);
    const int64_t hp = row ? row->intOr("hp") : 100;
    cards_.push_back({{"ID", kind}, {"WID", wid + 1}, {"Lvl", 1}, {"MaxHp", hp}, {"Hp", hp}, {"MaxArmNum", 1}});
    // Returned as a copy, which stays good when a draw of ten adds further cards.
    return cards_.back();
}

// A new arm of that kind in the arm bag, pushed by the caller; returns it.
json CardService::addArm(int64_t kind) {
    // Worn arms sit as copies inside the cards, and a fixture may give a card an arm that the bag
    // does not list. Both places are searched so that no WID in use is handed out again.
    int64_t wid = 0;
    for (const auto& a : plat::jsonArray(fx_, "arms")) wid = std::max(wid, plat::jsonInt(a, "WID"));
    for (const auto& c : cards_)  // and the arms the cards wear
        for (const auto& w : plat::jsonArray(c, "Arms")) wid = std::max(wid, plat::jsonInt(plat::jsonObject(w, "Arm"), "WID"));
    json arm{{"ArmID", kind}, {"WID", wid + 1}, {"Star", 1}};
    // If the fixture has no arms, operator[] creates a null entry and push_back turns it into an
    // array.
    fx_["arms"].push_back(arm);
    return arm;
}

// Gives the BaseInfo key that holds a kind of money. Ids that the table leaves out, such as 8 or
// 40, give nullptr, so the result must be tested before use; sell() logs such a reward and goes
// on.
const char* CardService::moneyField(int64_t moneyId) {
    static const std::map<int64_t, const char*> kField = {
        {1, "Gold"}, {2, "Shuijing"}, {3, "RMB"}, {4, "ZhanjiQb"}, {5, "BingqiTz"}, {6, "QuickSearch"}, {7, "QCure"},
        {9, "FreeAward"}, {10, "JjcGlory"}, {11, "Wood"}, {12, "Iron"}, {13, "Cloth"}, {14, "Rock"}, {15, "XuanIron"},
        {16, "Silk"}, {17, "QiRock"}, {18, "XLReel"}, {19, "XLReelGao"}, {20, "QReel"}, {21, "TSVal"},
        {24, "QuickFightItem"}, {25, "CardScore"}, {26, "CardEvolveItemA"}, {27, "CardEvolveItemB"}, {28, "CardEvolveItemC"},
        {29, "CardEvolveItemD"}, {30, "CardEvolveItemE"}, {34, "ClanDonation"}, {35, "CardRebornItemA"},
        {36, "CardRebornItemB"}, {37, "CardRebornItemC"}, {38, "CardRebornItemD"}, {39, "CardRebornItemE"}, {41, "Badge"},
        {62, "ArmMaterial1"}, {63, "ArmMaterial2"}, {64, "ArmMaterial3"}};
    const auto it = kField.find(moneyId);
    return it == kField.end() ? nullptr : it->second;
}

bool CardService::sell(const char* money, int64_t price, const db::RewardItem& good, std::vector<Answer>& out) {
    return sell(money, price, std::vector<db::RewardItem>{good}, out);
}

// False means that nothing was changed or pushed: the role is unknown, the price is negative or
// the money is short. One price covers all the goods. New cards and arms are gathered in `added`
// and follow the role push, which by then shows the price taken and any stamina or money gained.
bool CardService::sell(const char* money, int64_t price, const std::vector<db::RewardItem>& goods, std::vector<Answer>& out) {
    if (baseInfo_.empty() || price < 0 || plat::jsonInt(baseInfo_, money) < price) return false;
    baseInfo_[money] = plat::jsonInt(baseInfo_, money) - price;
    std::vector<Answer> added;
    for (const auto& good : goods) {
        if (good.rewardType == db::REWARD_STAMINA) {
            baseInfo_["Tili"] = plat::jsonInt(baseInfo_, "Tili") + good.rewardNum;
        } else if (good.rewardType == db::REWARD_MONEY) {
            if (const char* field = moneyField(good.rewardId))
                baseInfo_[field] = plat::jsonInt(baseInfo_, field) + good.rewardNum;
            else PLOG_INFO("testserver") << "money " << good.rewardId << " is not kept for the test role";
        } else if (good.rewardType == db::REWARD_CARD) {
            // A card reward with a count of 0 still gives one card.
            for (int64_t n = 0; n < std::max<int64_t>(1, good.rewardNum); ++n)
                added.push_back({MSG_TYPE::CARD_INFO_CHG, {{"Op", 2}, {"Card", addCard(good.rewardId)}}});
        } else if (good.rewardType == db::REWARD_ARM) {
            added.push_back({MSG_TYPE::ARM_INFO_CHG, {{"Op", 2}, {"Arm", addArm(good.rewardId)}}});
        }
    }
    pushRole(out);
    out.insert(out.end(), added.begin(), added.end());
    return true;
}

// The draws of the recruit scene from the fixture's pool, in turn (cards and an arm): the free
// draws wait, the gold price doubles with every gold draw of the day, diamonds pay for one or ten.
std::vector<CardService::Answer> CardService::recruit(int64_t type) {
    auto refuse = [type](int code) -> std::vector<Answer> { return {{MSG_TYPE::AWARD_RES, {{"Succ", code}, {"MsgType", type}}}}; };
    const auto& pool = plat::jsonArray(fx_, "recruitPool");
    if (pool.empty() || baseInfo_.empty()) return refuse(kNotOpen);
    const int count = type == 5 ? 10 : 1;
    // Room is checked for the full count before anything is paid, and a drawn arm counts like a
    // card. With a limit of 100, a draw of ten is refused at 91 cards and accepted at 90.
    if (static_cast<int64_t>(cards_.size()) + count > plat::jsonInt(fx_, "cardMax")) return refuse(kBagFull);
    const int64_t t = now();
    // Takes the price only when the role has it, so after a false return the money is as before
    // and the draw can be refused.
    auto pay = [&](const char* field, int64_t price) {
        if (plat::jsonInt(baseInfo_, field) < price) return false;
        baseInfo_[field] = plat::jsonInt(baseInfo_, field) - price;
        return true;
    };
    switch (type) {
        case 1:
            if (plat::jsonInt(baseInfo_, "NextFreeAwardTime") > t) return refuse(kNotOpen);
            // The free draw comes back after ten minutes; the VIP one below takes a day.
            baseInfo_["NextFreeAwardTime"] = t + 600;
            break;
        case 2: {
            json day = plat::jsonObject(baseInfo_, "DayInfo");
            // The day's count is the shift that doubles the price: a base of 1000 would cost 8000
            // on the fourth draw, at a count of 3. The clamp matters because a negative shift, or
            // one as wide as the type, is undefined.
            const int64_t n = std::clamp<int64_t>(plat::jsonInt(day, "AwardMoneyCount"), 0, 40);
            if (!pay("Gold", db::dictVal(15).value_or(0) << n)) return refuse(kMaterialShort);
            day["AwardMoneyCount"] = n + 1;
            baseInfo_["DayInfo"] = day;
            break;
        }
        case 3:
            if (plat::jsonInt(baseInfo_, "VipLvl") < db::dictVal(14).value_or(0) || plat::jsonInt(baseInfo_, "NextVipFreeAwardTime") > t)
                return refuse(kNotOpen);
            baseInfo_["NextVipFreeAwardTime"] = t + 86400;
            break;
        default:
            if (!pay("RMB", db::dictVal(type == 4 ? 16 : 17).value_or(0))) return refuse(kMaterialShort);
    }
    std::vector<Answer> out;
    json one = json::array();
    for (int i = 0; i < count; ++i) {
        // The counter lives on between requests and is shared by all five draw types. After 3
        // draws from a pool of 4, a draw of ten takes entry 3, then 0, 1, 2, 3 and so on.
        const json& e = pool[recruitDraws_++ % pool.size()];
        const int64_t kind = plat::jsonInt(e, "ID");
        if (plat::jsonInt(e, "IsArm") != 0) {
            const json arm = addArm(kind);
            out.push_back({MSG_TYPE::ARM_INFO_CHG, {{"Op", 2}, {"Arm", arm}}});
            one.push_back({{"ID", kind}, {"WID", plat::jsonInt(arm, "WID")}, {"IsArm", 1}});
            continue;
        }
        const json card = addCard(kind);
        out.push_back({MSG_TYPE::CARD_INFO_CHG, {{"Op", 2}, {"Card", card}}});
        one.push_back({{"ID", kind}, {"WID", plat::jsonInt(card, "WID")}, {"IsArm", 0}});
        // The newest notice goes first. Arms have already left the loop by the continue above, so
        // only cards are announced; Type is 2 for the diamond draws and 1 for the others.
        notices_.insert(notices_.begin(), json{{"Cardid", kind}, {"Type", type >= 4 ? 2 : 1}, {"Name", roleName_}});
    }
    pushRole(out);
    out.push_back({MSG_TYPE::AWARD_RES, {{"Succ", 0}, {"MsgType", type}, {"One", one}, {"Notices", notices_}}});
    return out;
}

// The score shop: six offers of the fixture's pool; a refresh (VIP level and diamonds of the
// dictionary) moves on to the next six; a buy takes the role's card points and adds the card.
std::vector<CardService::Answer> CardService::scoreShopReq(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType");
    auto refuse = [type](int code) -> std::vector<Answer> { return {{MSG_TYPE::SCORE_SHOP_RSP, {{"Succ", code}, {"MsgType", type}}}}; };
    const auto& pool = plat::jsonArray(fx_, "scoreShop");
    if (pool.empty() || baseInfo_.empty()) return refuse(kNotOpen);
    auto deal = [&] {
        shop_.clear();
        for (size_t i = 0; i < 6; ++i) {
            // A copy, so the Bought mark stays out of the fixture and a new deal starts unsold.
            // The window moves on by six and wraps: from a pool of 8 the first deal takes entries
            // 0 to 5, the second 6, 7, 0, 1, 2 and 3.
            json o = pool[(shopRefreshes_ * 6 + i) % pool.size()];
            if (!o.is_object()) continue;
            o["Bought"] = 0;
            shop_.push_back(o);
        }
    };
    // The first request of any type deals the offers, so a purchase needs no listing before it.
    if (shop_.empty()) deal();
    std::vector<Answer> out;
    if (type == 2) {
        const int64_t cost = db::dictVal(41).value_or(0);
        if (plat::jsonInt(baseInfo_, "VipLvl") < db::dictVal(40).value_or(0)) return refuse(kNotOpen);
        if (plat::jsonInt(baseInfo_, "RMB") < cost) return refuse(kMaterialShort);
        baseInfo_["RMB"] = plat::jsonInt(baseInfo_, "RMB") - cost;
        ++shopRefreshes_;
        deal();
        pushRole(out);
    } else if (type == 3) {
        const int64_t kind = plat::jsonInt(body, "CaridId");
        auto it = std::find_if(shop_.begin(), shop_.end(), [&](const json& o) { return plat::jsonInt(o, "Cardid") == kind; });
        // An offer can be bought once; it stays in the list, marked, until a refresh deals again.
        if (it == shop_.end() || plat::jsonInt(*it, "Bought") != 0) return refuse(kBadRequest);
        if (static_cast<int64_t>(cards_.size()) >= plat::jsonInt(fx_, "cardMax")) return refuse(kBagFull);
        const int64_t price = plat::jsonInt(*it, "Price"), points = plat::jsonInt(baseInfo_, "CardScore");
        if (points < price) return refuse(kMaterialShort);
        baseInfo_["CardScore"] = points - price;
        (*it)["Bought"] = 1;
        out.push_back({MSG_TYPE::CARD_INFO_CHG, {{"Op", 2}, {"Card", addCard(kind)}}});
        pushRole(out);
    } else if (type != 1) {
        return refuse(kBadRequest);
    }
    out.push_back({MSG_TYPE::SCORE_SHOP_RSP, {{"Succ", 0}, {"MsgType", type}, {"infos", shop_}}});
    return out;
}

// One card of the badge pool, in turn, for the price of the dictionary: the new card and the role's
// badges are pushed, and the answer lists the card and the notices with this draw first.
std::vector<CardService::Answer> CardService::badgeRecruit() {
    auto refuse = [](int code) -> std::vector<Answer> { return {{MSG_TYPE::AWARD_RES, {{"Succ", code}, {"MsgType", kBadgeRecruit}}}}; };
    const auto& pool = plat::jsonArray(fx_, "badgePool");
    const int64_t price = db::dictVal(kBadgePriceRow).value_or(0);
    const int64_t badges = plat::jsonInt(baseInfo_, "Badge");
    // A price row that is missing reads as 0 and closes the draw instead of making it free.
    if (pool.empty() || price <= 0 || baseInfo_.empty()) return refuse(kNotOpen);
    if (static_cast<int64_t>(cards_.size()) + 1 > plat::jsonInt(fx_, "cardMax")) return refuse(kBagFull);
    if (badges < price) return refuse(kMaterialShort);
    // The turn moves on before the entry is checked. An entry that is not a number therefore
    // refuses one request, with no badges taken, and the next request draws the entry after it.
    const auto& kind = pool[badgeDraws_++ % pool.size()];
    if (!kind.is_number_integer()) return refuse(kNotOpen);
    int64_t wid = 0;
    for (const auto& c : cards_) wid = std::max(wid, plat::jsonInt(c, "WID"));
    ++wid;
    const int64_t id = kind.get<int64_t>();
    const db::Row* row = db::cardDef().row(id);
    const int64_t hp = row ? row->intOr("hp") : 100;
    cards_.push_back({{"ID", id}, {"WID", wid}, {"Lvl", 1}, {"MaxHp", hp}, {"Hp", hp}, {"MaxArmNum", 1}});
    baseInfo_["Badge"] = badges - price;
    notices_.insert(notices_.begin(), json{{"Cardid", id}, {"Type", 3}, {"Name", roleName_}});
    std::vector<Answer> out{{MSG_TYPE::CARD_INFO_CHG, {{"Op", 2}, {"Card", cards_.back()}}}};
    pushRole(out);
    out.push_back({MSG_TYPE::AWARD_RES,
                   {{"Succ", 0}, {"MsgType", kBadgeRecruit}, {"One", {{{"ID", id}, {"WID", wid}, {"IsArm", 0}}}}, {"Notices", notices_}}});
    return out;
}

json CardService::book() const {
    std::vector<int64_t> kinds;
    for (const auto& k : plat::jsonArray(fx_, "book"))
        if (k.is_number_integer()) kinds.push_back(k.get<int64_t>());
    for (const auto& c : cards_) kinds.push_back(plat::jsonInt(c, "ID"));
    // Sorting has to come first, because unique() drops only equal neighbours. A book of 3 and 1
    // with cards of kinds 3 and 5 gives 1, 3, 5.
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    return kinds;
}

// Op 1 adds PkgCardWID, op 2 takes TeamCardWID out, and op 3 puts the first in the place of the
// second. TeamIdx counts from 0. Membership is tested in this team alone, so one card may stand in
// several teams. All checks come before the change, so a refusal leaves the team as it was.
std::vector<CardService::Answer> CardService::teamReq(const json& body) {
    const int64_t idx = plat::jsonInt(body, "TeamIdx");
    const int64_t op = plat::jsonInt(body, "Op");
    const int64_t leaving = plat::jsonInt(body, "TeamCardWID");
    const int64_t joining = plat::jsonInt(body, "PkgCardWID");
    auto refuse = [&](int code) -> std::vector<Answer> { return {{MSG_TYPE::TEAM_RES, {{"Succ", code}, {"TeamIdx", idx}}}}; };
    if (idx < 0 || idx >= kTeams) return refuse(kBadRequest);
    auto& team = teams_[static_cast<size_t>(idx)];
    const bool needJoin = op == 1 || op == 3, needLeave = op == 2 || op == 3;
    if (op < 1 || op > 3) return refuse(kBadRequest);
    if ((needJoin && !card(joining)) || (needLeave && !card(leaving))) return refuse(kNoCard);
    if (needJoin && holds(team, joining)) return refuse(kBadRequest);
    if (needLeave && !holds(team, leaving)) return refuse(kBadRequest);
    if (op == 1 && team.size() >= kTeamSize) return refuse(kBadRequest);

    // The exchange writes into the leaving card's place and so keeps the team's order, which
    // awardExps() relies on to match experience to cards.
    if (op == 1) team.push_back(joining);
    else if (op == 2) team.erase(std::find(team.begin(), team.end(), leaving));
    else *std::find(team.begin(), team.end(), leaving) = joining;

    std::vector<Answer> out;
    // When one of the two WIDs is 0 because the op has no use for it, card() finds nothing and no
    // push is made for it.
    for (int64_t wid : {leaving, joining})
        if (const json* c = card(wid)) out.push_back(cardPush(*c));
    pushRole(out);
    json list = json::array();
    for (int64_t wid : team) list.push_back({{"WID", wid}});
    out.push_back({MSG_TYPE::TEAM_RES, {{"Succ", 0}, {"TeamIdx", idx}, {"Team", {{"TeamCards", list}}}}});
    return out;
}

// A locked card no longer counts as free in isFree(), so strenReq() and activeReq() refuse to use
// it up.
std::vector<CardService::Answer> CardService::lockReq(const json& body) {
    json* c = card(plat::jsonInt(body, "wid"));
    const int64_t op = plat::jsonInt(body, "op");
    if (!c) return {{MSG_TYPE::CARD_LOCK_RSP, {{"succ", kNoCard}}}};
    if (op != 0 && op != 1) return {{MSG_TYPE::CARD_LOCK_RSP, {{"succ", kBadRequest}}}};
    (*c)["Lock"] = op;
    return {cardPush(*c), {MSG_TYPE::CARD_LOCK_RSP, {{"succ", 0}}}};
}

std::vector<CardService::Answer> CardService::armReq(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType");
    const int64_t idx = plat::jsonInt(body, "Idx");
    auto refuse = [&](int code) -> std::vector<Answer> { return {{MSG_TYPE::ARM_RES, {{"Succ", code}, {"MsgType", type}}}}; };
    json* c = card(plat::jsonInt(body, "CardWid"));
    if (!c) return refuse(kNoCard);
    // MaxArmNum bounds the slots: a card made by addCard() has 1, so it accepts Idx 0 alone.
    if (idx < 0 || idx >= plat::jsonInt(*c, "MaxArmNum")) return refuse(kBadRequest);
    json& slots = (*c)["Arms"];
    if (!slots.is_array()) slots = json::array();
    // The list holds filled slots only, so a slot is found by its Idx and not by its position.
    auto held = std::find_if(slots.begin(), slots.end(), [&](const json& s) { return plat::jsonInt(s, "Idx") == idx; });
    // The zeros stand for an empty slot and stay in the answer when an arm is taken off; putting
    // one on fills them in.
    json answer{{"Succ", 0}, {"MsgType", type}, {"Idx", idx}, {"ArmID", 0}, {"ArmWid", 0}};
    if (type == kArmPutOn) {
        const int64_t wid = plat::jsonInt(body, "ArmWid");
        const auto& arms = plat::jsonArray(fx_, "arms");
        auto a = std::find_if(arms.begin(), arms.end(), [&](const json& x) { return plat::jsonInt(x, "WID") == wid; });
        // The request names the arm by WID and by kind, and both must agree with the bag.
        if (a == arms.end() || plat::jsonInt(*a, "ArmID") != plat::jsonInt(body, "ArmID")) return refuse(kBadRequest);
        const json slot{{"Idx", idx}, {"Arm", *a}};
        if (held != slots.end()) *held = slot;
        else slots.push_back(slot);
        answer["ArmID"] = plat::jsonInt(*a, "ArmID");
        answer["ArmWid"] = wid;
    } else if (type == kArmPutDown) {
        if (held == slots.end()) return refuse(kBadRequest);
        slots.erase(held);
    } else {
        return refuse(kBadRequest);
    }
    return {cardPush(*c), {MSG_TYPE::ARM_RES, answer}};
}

namespace {

constexpr int kBoardNodes = 15;  // node 0 is the weapon, 1 to 14 its board
constexpr int kMaxGuards = 3;

// A card's node list as the client reads it: entry k holds node k, every node present. Lists
// written by node id (an older fixture form) are read into place.
json& boardOf(json& card) {
    json& nodes = card["Matrixs"];
    // A copy, because nodes is emptied below while the old levels are still needed.
    const json old = nodes.is_array() ? nodes : json::array();
    bool full = old.size() == kBoardNodes;
    for (size_t k = 0; full && k < old.size(); ++k) full = plat::jsonInt(old[k], "ID") == static_cast<int64_t>(k);
    if (full) return nodes;
    // Only the levels survive the rebuild. A list with the single entry ID 3 at Lvl 2 becomes
    // fifteen entries with level 2 at index 3 and 0 elsewhere; ids outside 0 to 14 are dropped.
    // After this a node id can be used directly as an index.
    nodes = json::array();
    for (int k = 0; k < kBoardNodes; ++k) nodes.push_back({{"ID", k}, {"Lvl", 0}});
    for (const auto& e : old) {
        const int64_t id = plat::jsonInt(e, "ID");
        if (id >= 0 && id < kBoardNodes) nodes[static_cast<size_t>(id)]["Lvl"] = plat::jsonInt(e, "Lvl");
    }
    return nodes;
}

// A missing table row and a species of 0 both mean no weapon, and matrixReq() then refuses board
// and guard requests alike.
bool hasWeapon(const json& card) {
    const db::Row* row = db::cardDef().row(plat::jsonInt(card, "ID"));
    return row && row->intOr("species") > 0;
}

}  // namespace

// The board: a node rises one level (to 3) when its prerequisites stand and the role pays the
// level's seals and gold; the fourteenth active node raises the weapon itself to level 1. Guards:
// up to three free cards on a card whose weapon stands, each giving a share of its values.
std::vector<CardService::Answer> CardService::matrixReq(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType");
    auto refuse = [&](int code) -> std::vector<Answer> {
        return {{MSG_TYPE::CARD_MATRIX_RSP, {{"Succ", code}, {"MsgType", type}}}};
    };
    const int64_t wid = plat::jsonInt(body, "CardWID");
    json* c = card(wid);
    if (!c) return refuse(kNoCard);
    if (!hasWeapon(*c)) return refuse(kBadRequest);
    std::vector<Answer> out;
    json& nodes = boardOf(*c);
    auto level = [&nodes](int64_t n) { return plat::jsonInt(nodes[static_cast<size_t>(n)], "Lvl"); };
    if (type == 1) {
        const int64_t node = plat::jsonInt(body, "MatrixId");
        if (node < 1 || node >= kBoardNodes || level(node) >= 3) return refuse(kBadRequest);
        const db::Row* row = db::matrixDef().row(node);
        if (!row) return refuse(kBadRequest);
        // Nodes 1 to 8 have no prerequisite; 9 to 14 need both the perSet1 and the perSet2 node at
        // level 1 or above.
        if (node > 8 && (level(row->intOr("perSet1")) == 0 || level(row->intOr("perSet2")) == 0)) return refuse(kBadRequest);
        // The cost columns are named after the level to be reached: a node at level 1 reads
        // Lv2costId1 and Lv2costNum1 for its seals. The second pair counts only when its id is 1,
        // which is gold in moneyField(); otherwise the gold price is 0.
        const std::string lv = "Lv" + std::to_string(level(node) + 1) + "cost";
        const int64_t seal = row->intOr(lv + "Id1"), sealNum = row->intOr(lv + "Num1");
        const int64_t gold = row->intOr(lv + "Id2") == 1 ? row->intOr(lv + "Num2") : 0;
        if (baseInfo_.empty() || seal < 46 || seal > 59) return refuse(kBadRequest);
        json& seals = baseInfo_["CardMatrixIcons"];
        if (!seals.is_array()) seals = json::array();
        while (seals.size() < 14) seals.push_back(0);
        // Seal ids 46 to 59 map onto the 14 places of the list, so seal 50 is at index 4. The
        // reference is taken after the padding, because push_back may move the entries.
        json& owned = seals[static_cast<size_t>(seal - 46)];
        if (plat::jsonInt(baseInfo_, "Gold") < gold || !owned.is_number_integer() || owned.get<int64_t>() < sealNum)
            return refuse(kMaterialShort);
        owned = owned.get<int64_t>() - sealNum;
        baseInfo_["Gold"] = plat::jsonInt(baseInfo_, "Gold") - gold;
        nodes[static_cast<size_t>(node)]["Lvl"] = level(node) + 1;
        // Counted after the rise, so the node just raised is included. The test for level 0 keeps
        // a weapon that already stands from being set back to 1.
        int active = 0;
        for (int n = 1; n < kBoardNodes; ++n) active += level(n) > 0 ? 1 : 0;
        if (active == kBoardNodes - 1 && level(0) == 0) nodes[0]["Lvl"] = 1;
        pushRole(out);
        out.push_back(cardPush(*c));
    } else if (type == 2 || type == 3) {  // a guard card on or off
        const int64_t guardWid = plat::jsonInt(body, "CardGuardWID");
        json* g = guardWid != wid ? card(guardWid) : nullptr;
        if (!g) return refuse(kNoCard);
        json& guards = (*c)["Guards"];
        if (!guards.is_array()) guards = json::array();
        auto it = std::find_if(guards.begin(), guards.end(), [&](const json& k) { return plat::jsonInt(k, "WID") == guardWid; });
        if (type == 2) {
            // IsGuard is read from the guard's own card, so a card that already guards another one
            // is refused too, as is one whose RebornTime is still set.
            if (level(0) < 1 || guards.size() >= kMaxGuards || it != guards.end() || plat::jsonInt(*g, "IsGuard") == 1 ||
                plat::jsonInt(*g, "RebornTime") > 0)
                return refuse(kBadRequest);
            // The shares are whole numbers fixed when the guard is placed: a MaxHp of 1000 gives
            // 125 and a Wuli of 100 gives 14. If the guard grows later, this entry does not
            // follow.
            guards.push_back({{"WID", guardWid},
                              {"Attrs", {{{"Type", 1}, {"Value", plat::jsonInt(*g, "MaxHp") / 8}},
                                         {{"Type", 2}, {"Value", plat::jsonInt(*g, "Wuli") / 7}},
                                         {{"Type", 3}, {"Value", plat::jsonInt(*g, "Zhili") / 7}}}}});
            (*g)["IsGuard"] = 1;
        } else {
            if (it == guards.end()) return refuse(kBadRequest);
            guards.erase(it);
            (*g)["IsGuard"] = 0;
        }
        // Both cards have changed, one in Guards and the other in IsGuard, so both are pushed.
        out.push_back(cardPush(*c));
        out.push_back(cardPush(*g));
    } else {
        return refuse(kBadRequest);
    }
    out.push_back({MSG_TYPE::CARD_MATRIX_RSP, {{"Succ", 0}, {"MsgType", type}}});
    return out;
}

// Decides whether a card may be used up: it stands in no team, guards no card, has no guards of
// its own and is not locked. An unknown WID is not free.
bool CardService::isFree(int64_t wid) const {
    for (const auto& team : teams_)
        if (holds(team, wid)) return false;
    for (const auto& c : cards_)
        if (plat::jsonInt(c, "WID") == wid)
            return plat::jsonInt(c, "IsGuard") != 1 && plat::jsonArray(c, "Guards").empty() && plat::jsonInt(c, "Lock") != 1;
    return false;
}

// Each material gives its kind's experience to the three tracks; a track rises level by level
// while the pool pays, up to its cap, and each level adds 5 to the track's value. The materials
// leave the bag (pushed before the answer) and the answer lists them.
std::vector<CardService::Answer> CardService::strenReq(const json& body) {
    auto refuse = [](int code) -> std::vector<Answer> { return {{MSG_TYPE::CARD_STREN_RES, {{"Succ", code}}}}; };
    const int64_t wid = plat::jsonInt(plat::jsonObject(body, "StrenCard"), "CardWID");
    json* target = card(wid);
    if (!target) return refuse(kNoCard);
    const auto& stuff = plat::jsonArray(body, "StuffCards");
    if (stuff.empty() || stuff.size() > 20) return refuse(kBadRequest);
    std::vector<int64_t> wids;
    // Every material is checked before any is used, so one bad WID leaves the whole bag as it was.
    // A repeated WID is refused, since its experience would otherwise count twice.
    for (const auto& s : stuff) {
        const int64_t w = plat::jsonInt(s, "CardWID");
        if (w == wid || !card(w) || std::find(wids.begin(), wids.end(), w) != wids.end()) return refuse(kNoCard);
        if (!isFree(w)) return refuse(kBadRequest);
        wids.push_back(w);
    }
    const db::Row* kind = db::cardDef().row(plat::jsonInt(*target, "ID"));
    json& st = (*target)["Stren"];
    if (!st.is_object()) st = json::object();
    for (const char* t : {"Wuli", "Zhili", "Fangyu"}) {
        // The table's column names start in lower case: Wuli reads wuliLvLimit and wuliExp.
        std::string lower(t);
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        const int64_t cap = kind ? kind->intOr(lower + "LvLimit") : 0;
        int64_t lv = plat::jsonInt(st, (std::string(t) + "Lvl").c_str());
        int64_t pool = plat::jsonInt(st, (std::string(t) + "Exp").c_str());
        for (int64_t w : wids) {
            const db::Row* m = db::cardDef().row(plat::jsonInt(*card(w), "ID"));
            pool += m ? m->intOr(lower + "Exp") : 0;
        }
        const int64_t before = lv;
        // The row of the current level holds the need for the next one. At level 2 with a pool of
        // 250 and needs of 100 and then 120, a track reaches level 4 with 30 left, if the next
        // need is higher, and its value rises by 10. A missing row or a need of 0 ends the climb,
        // which would otherwise run to the cap for nothing.
        while (lv < cap) {
            const db::Row* r = db::cardStrenDef().row(lv);
            const int64_t need = r ? r->intOr("exp") : 0;
            if (need <= 0 || need > pool) break;
            pool -= need;
            ++lv;
        }
        // Experience left over at the cap is dropped, so none is stored for a level that cannot be
        // reached.
        if (lv >= cap) pool = 0;
        st[std::string(t) + "Lvl"] = lv;
        st[std::string(t) + "Exp"] = pool;
        (*target)[t] = plat::jsonInt(*target, t) + 5 * (lv - before);
    }
    std::vector<Answer> out;
    json listed = json::array();
    // The materials leave only now, because target and st refer into cards_ and erasing shifts its
    // elements. Each one is copied before it goes, as the answer still needs its kind.
    for (int64_t w : wids) {
        const json gone = *card(w);
        listed.push_back({{"CardID", plat::jsonInt(gone, "ID")}, {"CardWID", w}});
        out.push_back({MSG_TYPE::CARD_INFO_CHG, {{"Op", 1}, {"Card", {{"WID", w}}}}});
        cards_.erase(std::remove_if(cards_.begin(), cards_.end(), [w](const json& c) { return plat::jsonInt(c, "WID") == w; }),
                     cards_.end());
    }
    // Looked up again by WID, since target may point at another card after the erasing.
    out.push_back(cardPush(*card(wid)));
    out.push_back({MSG_TYPE::CARD_STREN_RES, {{"Succ", 0}, {"StuffCards", listed}}});
    return out;
}

// Gold (25 or 75 times the level) and one scroll of the mode buy 100 or 300 experience; the card
// rises while its level's need is met.
std::vector<CardService::Answer> CardService::trainReq(const json& body) {
    auto refuse = [](int code) -> std::vector<Answer> { return {{MSG_TYPE::CARD_XL_RES, {{"Succ", code}}}}; };
    json* c = card(plat::jsonInt(body, "CardWID"));
    if (!c) return refuse(kNoCard);
    const bool expert = plat::jsonInt(body, "Gaoji") == 1;
    const int64_t lv = plat::jsonInt(*c, "Lvl");
    // The price follows the level before the training: at level 10 it is 250 gold, or 750 in the
    // expert mode.
    const int64_t cost = (expert ? 75 : 25) * lv;
    const char* reel = expert ? "XLReelGao" : "XLReel";
    if (baseInfo_.empty() || plat::jsonInt(baseInfo_, "Gold") < cost) return refuse(kMaterialShort);
    if (plat::jsonInt(baseInfo_, reel) < 1) return refuse(kMaterialShort);
    baseInfo_["Gold"] = plat::jsonInt(baseInfo_, "Gold") - cost;
    baseInfo_[reel] = plat::jsonInt(baseInfo_, reel) - 1;
    const int64_t gain = expert ? 300 : 100;
    gainExp(*c, gain);
    std::vector<Answer> out{cardPush(*c)};
    pushRole(out);
    // Exp reports what was gained, not the card's new total, which the card push carries.
    out.push_back({MSG_TYPE::CARD_XL_RES, {{"Succ", 0}, {"Exp", gain}}});
    return out;
}

// One gain can carry a card over several levels, and the rest stays in Exp. At level 3 with 80
// stored and a need of 150, a gain of 100 makes 180, so the card reaches level 4 with 30 left,
// provided level 4 needs more. A negative gain counts as 0. At the last level in the table the
// experience adds up without a rise.
void CardService::gainExp(json& c, int64_t gain) {
    int64_t exp = plat::jsonInt(c, "Exp") + std::max<int64_t>(0, gain), level = plat::jsonInt(c, "Lvl");
    for (;;) {
        const db::Row* r = db::cardlvlDef().row(level);
        const int64_t need = r ? r->intOr("maxExp") : 0;
        if (need <= 0 || exp < need || !db::cardlvlDef().row(level + 1)) break;
        exp -= need;
        ++level;
    }
    c["Exp"] = exp;
    c["Lvl"] = level;
}

// Here team counts from 1, unlike the TeamIdx of teamReq(), so 1 means teams_[0]. exps is matched
// by position in the team: values beyond its size are ignored, and one that is not an integer
// leaves its card unchanged and unpushed.
void CardService::awardExps(int team, const json& exps, std::vector<Answer>& out) {
    if (team < 1 || static_cast<size_t>(team) > teams_.size() || !exps.is_array()) return;
    const auto& wids = teams_[static_cast<size_t>(team) - 1];
    for (size_t i = 0; i < wids.size() && i < exps.size(); ++i) {
        json* c = card(wids[i]);
        if (!c || !exps[i].is_number_integer()) continue;
        gainExp(*c, exps[i].get<int64_t>());
        out.push_back(cardPush(*c));
    }
}

// Opens slot Idx of the card for the slot's gold, eating the named card of the slot's kind.
std::vector<CardService::Answer> CardService::activeReq(const json& body) {
    auto refuse = [](int code) -> std::vector<Answer> { return {{MSG_TYPE::CARD_ACTIVE_RES, {{"Succ", code}}}}; };
    const int64_t wid = plat::jsonInt(body, "CardWID"), useWid = plat::jsonInt(body, "UseCardWID");
    const int64_t idx = plat::jsonInt(body, "Idx");
    json* c = card(wid);
    // A card cannot be used up for itself; the same WID gives null and is refused like a card that
    // does not exist.
    json* use = useWid != wid ? card(useWid) : nullptr;
    if (!c || !use) return refuse(kNoCard);
    if (idx < 0 || idx > 2 || !isFree(useWid)) return refuse(kBadRequest);
    const db::Row* kind = db::cardDef().row(plat::jsonInt(*c, "ID"));
    if (!kind) return refuse(kNoCard);
    // Idx counts from 0 but the table's columns from 1, so slot 2 reads the columns numbered 3.
    const int64_t price = kind->intOr(db::FieldName::numbered("activeUse", idx + 1));
    if (plat::jsonInt(*use, "ID") != kind->intOr(db::FieldName::numbered("activeID", idx + 1)) ||
        plat::jsonInt(*use, "Lvl") < kind->intOr(db::FieldName::numbered("activeLvl", idx + 1)))
        return refuse(kBadRequest);
    const int64_t flag = plat::jsonInt(*c, "Flag");
    // Flag keeps one bit per slot: opening slot 2 on a card with Flag 1 gives 1 | 4 = 5. A slot
    // already open is refused before any gold is taken. evolveReq() counts these bits for its
    // milestone, so they must stay in the lowest three.
    if (flag & (int64_t{1} << idx)) return refuse(kBadRequest);
    if (baseInfo_.empty() || plat::jsonInt(baseInfo_, "Gold") < price) return refuse(kMaterialShort);
    baseInfo_["Gold"] = plat::jsonInt(baseInfo_, "Gold") - price;
    (*c)["Flag"] = flag | (int64_t{1} << idx);
    std::vector<Answer> out{{MSG_TYPE::CARD_INFO_CHG, {{"Op", 1}, {"Card", {{"WID", useWid}}}}}};
    // Neither c nor use may be followed after this, as erasing shifts the cards; the opened card
    // is fetched again by its WID.
    cards_.erase(std::remove_if(cards_.begin(), cards_.end(), [useWid](const json& k) { return plat::jsonInt(k, "WID") == useWid; }),
                 cards_.end());
    out.push_back(cardPush(*card(wid)));
    pushRole(out);
    out.push_back({MSG_TYPE::CARD_ACTIVE_RES, {{"Succ", 0}}});
    return out;
}

}  // namespace testserver
