#pragma once
// The divine-weapon board's rules, apart from its screen: node levels read from a card's node
// list (entry k holds node k - 1; a missing or bad entry is level 0), the board total, node costs
// from the node table, the prerequisites and the check that comes before an activation request.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace weapon {

constexpr int kNodes = 14;          // nodes 1 to 14 are buttons; node 0 is the weapon
constexpr int kFirstBeast = 9;      // prerequisites are tested from here on
constexpr int kFirstSeal = 46, kLastSeal = 59;

int64_t nodeLevel(const nlohmann::json& matrixs, int node);
// The sum of the levels of nodes 1 to 14.
int64_t boardTotal(const nlohmann::json& matrixs);
// The level whose text records give a node's conditions: 3 from a total of 28, 2 from 14, else 1.
int conditionLevel(int64_t allLvl);
// The level whose texts a node shows: its own, or 1 while inactive.
inline int64_t shownLevel(int64_t level) { return level > 0 ? level : 1; }

struct Cost {
    int64_t id = 0, num = 0;
};
// Cost `which` (1 or 2) of raising `node` to `level`; none for a node or level without the
// fields, or a second cost of count 0.
std::optional<Cost> cost(int node, int64_t level, int which);
// The two prerequisite nodes of a node above 8 (0 for none); none below.
std::vector<int> prerequisites(int node);
// The node table's name of a node ("" without a row).
std::string nodeName(int node);
// A seal's name, icon and owned count text.
std::string moneyName(int64_t moneyId);

// What stops the activation of `node`, in order: no level-1 cost in the table (no request goes out
// with an undefined cost), too few seals (the seal toast), inactive prerequisites (one toast
// naming each). Empty when the request may go; `undefined` tells the first case apart.
struct Refusal {
    std::string toast;
    bool undefined = false;
    bool refused() const { return undefined || !toast.empty(); }
};
Refusal checkActivation(const nlohmann::json& matrixs, int node, const std::function<int64_t(int64_t)>& owned);

}  // namespace weapon
