#pragma once
// Reading the test server's fixture files.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace testserver {

// The JSON of a fixture file; nothing (and a log line) when it is missing or malformed.
std::optional<nlohmann::json> readFixture(const std::string& path);

}  // namespace testserver
