#pragma once
// JSON that never throws out of the platform: every web answer, layout and data file is untrusted.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct JsonResult {
    std::optional<nlohmann::json> value;
    std::string error;  // set when value is empty: what was wrong and where
    explicit operator bool() const { return value.has_value(); }
};

// Parses a whole document (comments not allowed; trailing garbage is an error).
JsonResult parseJson(std::string_view text);

// Writes a value; invalid UTF-8 in strings is replaced (U+FFFD) rather than thrown. indent < 0: compact.
std::string dumpJson(const nlohmann::json& value, int indent = -1);

// Fields of an untrusted record: a missing field, a non-object record or a field of another kind
// reads as 0 / "".
int64_t jsonInt(const nlohmann::json& record, const char* key);
std::string jsonText(const nlohmann::json& record, const char* key);
// A nested record or list of an untrusted record: a shared empty one when missing or of another kind.
const nlohmann::json& jsonObject(const nlohmann::json& record, const char* key);
const nlohmann::json& jsonArray(const nlohmann::json& record, const char* key);

}  // namespace plat
