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

}  // namespace testserver
