/*
 * Reads node levels from a card's JSON node list and costs, names and prerequisites from the
 * database tables, and judges from them whether a node may be activated. It keeps no state: the
 * caller passes the list in, and checkActivation combines the other lookups into one refusal.
 * Missing or malformed data gives 0, an empty string or nothing.
 */
#include "app/layer/stren/WeaponRules.h"

#include <nlohmann/json.hpp>

#include "app/data/db/Dictionaries.h"
#include "app/data/db/Tables.h"
#include "message.h"

namespace weapon {

int64_t nodeLevel(const nlohmann::json& matrixs, int node) {
    // The sign is tested before the cast, since -1 as a size_t would be a huge index.
    if (!matrixs.is_array() || node < 0 || static_cast<size_t>(node) >= matrixs.size()) return 0;
    const auto& e = matrixs[static_cast<size_t>(node)];
    if (!e.is_object()) return 0;
    auto it = e.find("Lvl");
    return it != e.end() && it->is_number_integer() ? std::max<int64_t>(0, it->get<int64_t>()) : 0;
}

int64_t boardTotal(const nlohmann::json& matrixs) {
    int64_t sum = 0;
    for (int n = 1; n <= kNodes; ++n) sum += nodeLevel(matrixs, n);
    return sum;
}

// Totals of 13, 14, 27 and 28 give 1, 2, 2 and 3.
int conditionLevel(int64_t allLvl) { return allLvl >= 2 * kNodes ? 3 : allLvl >= kNodes ? 2 : 1; }

std::optional<Cost> cost(int node, int64_t level, int which) {
    const db::Row* row = db::matrixDef().row(node);
    if (!row || level < 1 || level > 3 || (which != 1 && which != 2)) return std::nullopt;
    // The column names come from the arguments: level 2, cost 1 reads Lv2costId1 and Lv2costNum1.
    const std::string lv = "Lv" + std::to_string(level) + "cost";
    const auto id = row->getInt(lv + "Id" + std::to_string(which));
    const auto num = row->getInt(lv + "Num" + std::to_string(which));
    if (!id || !num || *id <= 0 || (which == 2 && *num == 0)) return std::nullopt;
    return Cost{*id, *num};
}

std::vector<int> prerequisites(int node) {
    if (node < kFirstBeast) return {};
    const db::Row* row = db::matrixDef().row(node);
    if (!row) return {};
    return {static_cast<int>(row->intOr("perSet1")), static_cast<int>(row->intOr("perSet2"))};
}

std::string nodeName(int node) {
    const db::Row* row = db::matrixDef().row(node);
    return row ? std::string(row->strOr("name")) : std::string();
}

std::string moneyName(int64_t moneyId) { return std::string(db::moneyName(moneyId).value_or("")); }

Refusal checkActivation(const nlohmann::json& matrixs, int node, const std::function<int64_t(int64_t)>& owned) {
    const auto first = cost(node, 1, 1);
    if (!first) return {{}, true};
    // Too few seals ends the check here, before the prerequisites are looked at.
    if (owned(first->id) < first->num) return {formatText(MESSAGE_TIPS("NOT_ENOUTH"), {moneyName(first->id)}), false};
    std::string toast;
    for (int p : prerequisites(node)) {
        // Level 1 is enough in a prerequisite.
        if (p <= 0 || nodeLevel(matrixs, p) > 0) continue;
        if (!toast.empty()) toast += " ";
        toast += formatText(MESSAGE_TIPS("WEAPON_NOTCONDITION"), {nodeName(p)});
    }
    return {toast, false};
}

}  // namespace weapon
