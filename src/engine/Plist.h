#pragma once
// XML property lists (frame lists of sprite sheets, particle emitters) read into JSON values:
// dict -> object, array -> array, string/date/data -> string, integer/real -> number,
// true/false -> bool. Untrusted input: anything malformed, or text that is not UTF-8, gives nullopt.
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace eng {

std::optional<nlohmann::json> parsePlist(std::string_view xml);

}  // namespace eng
