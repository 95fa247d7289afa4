/*
 * Wraps nlohmann::json so that parse and dump failures come back as values, and reads fields from
 * records of unknown shape. The field readers check the record, the field's presence and its type
 * before converting, because get on a wrong type throws.
 */
#include "platform/Json.h"

namespace plat {

JsonResult parseJson(std::string_view text) {
    JsonResult r;
    try {
        r.value = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        r.error = e.what();
    } catch (const std::exception& e) {  // allocation failure on a huge document
        r.error = e.what();
    }
    return r;
}

std::string dumpJson(const nlohmann::json& value, int indent) {
    try {
        return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        // Reached when dumping fails for another reason than bad UTF-8, such as memory running
        // out; the result is still valid JSON.
        return "null";
    }
}

int64_t jsonInt(const nlohmann::json& r, const char* key) {
    if (!r.is_object()) return 0;
    auto it = r.find(key);
    // No conversion between kinds: 3 reads as 3, while 3.0 and "3" both read as 0.
    return it != r.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

std::string jsonText(const nlohmann::json& r, const char* key) {
    if (!r.is_object()) return "";
    auto it = r.find(key);
    return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The result refers into r or to a static empty object, so r must outlive it and must not be a
// temporary.
const nlohmann::json& jsonObject(const nlohmann::json& r, const char* key) {
    static const nlohmann::json empty = nlohmann::json::object();
    if (!r.is_object()) return empty;
    auto it = r.find(key);
    return it != r.end() && it->is_object() ? *it : empty;
}

const nlohmann::json& jsonArray(const nlohmann::json& r, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    if (!r.is_object()) return empty;
    auto it = r.find(key);
    return it != r.end() && it->is_array() ? *it : empty;
}

}  // namespace plat
