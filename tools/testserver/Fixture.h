#pragma once
// Reading the test server's fixture files.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace testserver {

// The JSON of a fixture file; nothing (and a log line) when it is missing or malformed.
std::optional<nlohmann::json> readFixture(const std::string& path);

// The field of the role record (BaseInfo) that holds a money id; nullptr for a money it lacks.
const char* roleMoneyField(int64_t moneyId);
// Adds a reward of gold, crystal or diamonds (money 1, 2, 3) to a role record's BaseInfo; false
// for any other reward (cards, arms and items live in other services' bags) or an empty record.
bool grantRoleMoney(nlohmann::json& baseInfo, int64_t type, int64_t id, int64_t num);

}  // namespace testserver
