/*
 * Answers forge requests by changing the card service's role record and arm bag, and holds the
 * CardService members that add, remove and list arms for it. A request goes by its MsgType to
 * make, fuse or recast; each checks everything first, so a refusal leaves role, bag and records as
 * they were. After that the role values change, then the role push, the arm pushes and the result
 * go out in that order. Formula queries read the records that makes append to.
 */
#include "ForgeService.h"

#include <algorithm>
#include <map>
#include <set>

#include "Fixture.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

namespace {
using nlohmann::json;
constexpr int kBadRequest = 2, kDiamondShort = 4, kBagFull = 7, kMaterialShort = 8, kNoArm = 14;
// kFormulaQuery belongs to ARM_SEARCH_REQ, the others to FORGE_REQ, so its sharing the value 3
// with kRecast causes no clash: answer() looks at the message id first.
constexpr int kMake = 1, kFuse = 2, kRecast = 3, kFormulaQuery = 3;
constexpr int kMaxStar = 4;
// The stuffDef weight columns of the arm types: weapon, armour, pendant.
constexpr const char* kTypeWeights[] = {"arm", "defen", "decor"};

// stuffDef is keyed by its own row key, not by money id, hence the scan. 0 means no such material,
// and make refuses on it.
int64_t stuffPosOf(int64_t moneyId) {
    for (const db::Row& r : db::stuffDef().rows())
        if (r.intOr("id") == moneyId) return r.key();
    return 0;
}
}  // namespace

// ---- The card service's arm bag and role, as the forge changes them. ----

json CardService::newArm(int64_t kind, int64_t star) {
    // addArm hands back a copy, so the star is written twice: into the copy for the push and into
    // the bag's own entry. This relies on addArm leaving the new arm last in the bag.
    json arm = addArm(kind);
    arm["Star"] = star;
    fx_["arms"].back()["Star"] = star;
    return arm;
}

std::optional<json> CardService::takeArm(int64_t wid) {
    if (!fx_.contains("arms") || !fx_["arms"].is_array()) return std::nullopt;
    auto& arms = fx_["arms"];
    for (auto it = arms.begin(); it != arms.end(); ++it)
        if (plat::jsonInt(*it, "WID") == wid) {
            // Copied before the erase, which destroys the element and invalidates the iterator;
            // returning at once keeps the loop from using it again.
            json taken = *it;
            arms.erase(it);
            return taken;
        }
    return std::nullopt;
}

const json& CardService::armBag() const { return plat::jsonArray(fx_, "arms"); }
int64_t CardService::armMax() const { return plat::jsonInt(fx_, "armMax"); }

// ---- The forge. ----

ForgeService::ForgeService(json fixture, CardService& cards) : cards_(cards) {
    for (const auto& r : plat::jsonArray(fixture, "records"))
        if (r.is_object()) records_.push_back(r);
}

std::unique_ptr<ForgeService> ForgeService::fromFile(const std::string& path, CardService& cards) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<ForgeService>(std::move(*fx), cards) : nullptr;
}

std::span<const int> ForgeService::requestIds() {
    static const int ids[] = {MSG_TYPE::FORGE_REQ, MSG_TYPE::ARM_SEARCH_REQ};
    return ids;
}

const char* ForgeService::materialField(int64_t moneyId) {
    static const std::map<int64_t, const char*> kFields{
        {11, "Wood"}, {12, "Iron"},   {13, "Cloth"},  {14, "Rock"},         {15, "XuanIron"},
        {16, "Silk"}, {17, "QiRock"}, {62, "ArmMaterial1"}, {63, "ArmMaterial2"}, {64, "ArmMaterial3"}};
    const auto it = kFields.find(moneyId);
    return it == kFields.end() ? nullptr : it->second;
}

std::vector<ForgeService::Answer> ForgeService::answer(int id, const json& body) {
    if (id == MSG_TYPE::ARM_SEARCH_REQ) {
        const int64_t type = plat::jsonInt(body, "MsgType");
        json list = json::array();
        // Any other query type still gets an answer, with an empty record list.
        if (type == kFormulaQuery)
            for (const auto& r : records_) list.push_back(r);
        return {{MSG_TYPE::ARM_SEARCH_RES, {{"MsgType", type}, {"Record", {{"Record", list}}}}}};
    }
    if (id != MSG_TYPE::FORGE_REQ) return {};
    switch (plat::jsonInt(body, "MsgType")) {
        case kMake: return make(body);
        case kFuse: return fuse(body);
        case kRecast: return recast(body);
        default:
            return {{MSG_TYPE::FORGE_RES, {{"Succ", kBadRequest}, {"MsgType", plat::jsonInt(body, "MsgType")}}}};
    }
}

// Falls back to arms of any type with the right star when the wanted type has none. One counter
// serves all calls and moves on only when there are candidates: with three kinds and picks_ at 4,
// index 1 is taken and picks_ becomes 5. Results thus depend on earlier requests, not on chance.
int64_t ForgeService::pickArm(int64_t type, int64_t star, int64_t except) {
    std::vector<int64_t> kinds;
    for (const db::Row& r : db::armDef().rows())
        if (r.intOr("armType") == type && r.intOr("star") == star && r.key() != except) kinds.push_back(r.key());
    if (kinds.empty())
        for (const db::Row& r : db::armDef().rows())
            if (r.intOr("star") == star && r.key() != except) kinds.push_back(r.key());
    return kinds.empty() ? 0 : kinds[picks_++ % kinds.size()];
}

std::vector<ForgeService::Answer> ForgeService::make(const json& body) {
    auto refuse = [](int code) -> std::vector<Answer> {
        return {{MSG_TYPE::FORGE_RES, {{"Succ", code}, {"MsgType", kMake}}}};
    };
    json& role = cards_.roleValues();
    if (role.empty()) return refuse(kBadRequest);
    // One element per material, whole units, at most a plate's worth.
    std::map<int64_t, int64_t> need;
    int64_t units = 0;
    // `need` sorts by money id, so this list keeps the request's order for the formula record.
    std::vector<int64_t> order;
    for (const auto& m : plat::jsonArray(plat::jsonObject(body, "Make"), "Moneys")) {
        const int64_t type = plat::jsonInt(m, "Type"), num = plat::jsonInt(m, "Num");
        // A material named twice is refused rather than summed, so each key in `need` holds
        // exactly one requested amount.
        if (!materialField(type) || stuffPosOf(type) == 0 || num < 1 || num > kMaxUnits || need.count(type))
            return refuse(kBadRequest);
        need[type] = num;
        order.push_back(type);
        units += num;
    }
    // The limit holds for the sum as well: 6 and 6 pass one by one but fail here as 12. An empty
    // material list fails with 0 units.
    if (units < 1 || units > kMaxUnits) return refuse(kBadRequest);
    if (static_cast<int64_t>(cards_.armBag().size()) >= cards_.armMax()) return refuse(kBagFull);
    for (const auto& [type, num] : need)
        if (plat::jsonInt(role, materialField(type)) < num) return refuse(kMaterialShort);

    // The arm: the type the materials weigh most towards, the star by the units.
    int64_t best = 0, bestScore = -1;
    // Each type's score is the sum of weight times units. Two units weighing 3/1/0 and one
    // weighing 0/5/0 score 6, 7 and 0, so type 1 wins. The strict comparison gives ties to the
    // lower type, and starting from -1 lets type 0 win when all scores are 0.
    for (int64_t t = 0; t < 3; ++t) {
        int64_t score = 0;
        for (const auto& [type, num] : need) {
            const db::Row* row = db::stuffDef().row(stuffPosOf(type));
            score += (row ? row->intOr(kTypeWeights[t]) : 0) * num;
        }
        if (score > bestScore) best = t, bestScore = score;
    }
    // 1 to 3 units give star 1, 4 to 6 star 2, 7 to 9 star 3, and 10 units star 4.
    const int64_t star = std::clamp<int64_t>(1 + (units - 1) / 3, 1, kMaxStar);
    const int64_t kind = pickArm(best, star);
    if (kind == 0) return refuse(kBadRequest);

    // Materials are taken only now that a kind is known; the shortage check above keeps these
    // amounts from going below zero.
    for (const auto& [type, num] : need) role[materialField(type)] = plat::jsonInt(role, materialField(type)) - num;
    std::vector<Answer> out;
    cards_.pushRoleValues(out);
    const json arm = cards_.newArm(kind, star);
    out.push_back({MSG_TYPE::ARM_INFO_CHG, {{"Op", 2}, {"Arm", arm}}});
    json moneys = json::array();
    for (int64_t type : order) moneys.push_back({{"Type", type}, {"Num", need[type]}});
    records_.push_back({{"Name", cards_.roleName()}, {"ArmID", kind}, {"Time", now()}, {"Star", star}, {"Moneys", moneys}});
    out.push_back({MSG_TYPE::FORGE_RES,
                   {{"Succ", 0}, {"MsgType", kMake}, {"ArmID", kind}, {"ArmWID", plat::jsonInt(arm, "WID")}}});
    return out;
}

std::vector<ForgeService::Answer> ForgeService::fuse(const json& body) {
    auto refuse = [](int code) -> std::vector<Answer> {
        return {{MSG_TYPE::FORGE_RES, {{"Succ", code}, {"MsgType", kFuse}}}};
    };
    json& role = cards_.roleValues();
    const auto& list = plat::jsonArray(plat::jsonObject(body, "Fuse"), "Arms");
    if (role.empty() || list.empty() || static_cast<int64_t>(list.size()) > kMaxArms) return refuse(kBadRequest);
    std::set<int64_t> wids;
    for (const auto& a : list) {
        const int64_t wid = plat::jsonInt(a, "WID");
        const auto& bag = cards_.armBag();
        const bool held = std::any_of(bag.begin(), bag.end(), [&](const json& x) {
            return plat::jsonInt(x, "WID") == wid && plat::jsonInt(x, "ArmID") == plat::jsonInt(a, "ArmID");
        });
        // The arm must match by both WID and ArmID, and the failed insert catches a WID listed
        // twice. The whole list is checked before the first arm leaves the bag, so one bad entry
        // spares all the others.
        if (!held || !wids.insert(wid).second) return refuse(kNoArm);
    }
    std::vector<Answer> out;
    // The set yields arms in ascending WID order, not in the request's. takeArm is dereferenced
    // unchecked because the loop above found every WID in the bag.
    for (int64_t wid : wids) {
        const auto arm = cards_.takeArm(wid);
        const db::Row* row = db::armDef().row(plat::jsonInt(*arm, "ArmID"));
        out.push_back({MSG_TYPE::ARM_INFO_CHG, {{"Op", 1}, {"Arm", *arm}}});
        if (!row) continue;
        // One amount serves all four fuse columns: fuseNum1 of 2 on a star 3 arm gives 3 of each
        // material. A column that names no forge material adds nothing.
        const int64_t each = std::max(row->intOr("fuseNum1"), row->intOr("star", 1));
        for (const char* col : {"fuseType1", "fuseType2", "fuseType3", "fuseType4"})
            if (const char* field = materialField(row->intOr(col))) role[field] = plat::jsonInt(role, field) + each;
    }
    // The role push must carry the gains of all arms yet stand before their removals, so it is
    // built last and inserted at the front.
    std::vector<Answer> pushes;
    cards_.pushRoleValues(pushes);
    out.insert(out.begin(), pushes.begin(), pushes.end());
    out.push_back({MSG_TYPE::FORGE_RES, {{"Succ", 0}, {"MsgType", kFuse}}});
    return out;
}

std::vector<ForgeService::Answer> ForgeService::recast(const json& body) {
    auto refuse = [](int code) -> std::vector<Answer> {
        return {{MSG_TYPE::FORGE_RES, {{"Succ", code}, {"MsgType", kRecast}}}};
    };
    json& role = cards_.roleValues();
    const auto& want = plat::jsonObject(plat::jsonObject(body, "Recast"), "Arm");
    const int64_t wid = plat::jsonInt(want, "WID"), kind = plat::jsonInt(want, "ArmID");
    const auto& bag = cards_.armBag();
    const bool held = std::any_of(bag.begin(), bag.end(), [&](const json& x) {
        return plat::jsonInt(x, "WID") == wid && plat::jsonInt(x, "ArmID") == kind;
    });
    const db::Row* row = db::armDef().row(kind);
    if (role.empty() || !held || !row) return refuse(kNoArm);
    const int64_t price = row->intOr("recastMoneyNum");
    if (plat::jsonInt(role, "RMB") < price) return refuse(kDiamondShort);
    const int64_t star = row->intOr("star", 1);
    // Passing the current kind as the exception means a recast never returns the same kind. When
    // no other kind of that type has the star, pickArm may give another type.
    const int64_t next = pickArm(row->intOr("armType"), star, kind);
    if (next == 0) return refuse(kBadRequest);
    // The price is taken only after a replacement is found. There is no bag-full check because one
    // arm comes and one goes, leaving the count as it was.
    role["RMB"] = plat::jsonInt(role, "RMB") - price;
    std::vector<Answer> out;
    cards_.pushRoleValues(out);
    const json arm = cards_.newArm(next, star);  // first, so that it never takes the old arm's WID
    out.push_back({MSG_TYPE::ARM_INFO_CHG, {{"Op", 1}, {"Arm", *cards_.takeArm(wid)}}});
    out.push_back({MSG_TYPE::ARM_INFO_CHG, {{"Op", 2}, {"Arm", arm}}});
    out.push_back({MSG_TYPE::FORGE_RES,
                   {{"Succ", 0}, {"MsgType", kRecast}, {"ArmID", next}, {"ArmWID", plat::jsonInt(arm, "WID")}}});
    return out;
}

}  // namespace testserver
