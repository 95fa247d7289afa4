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
        return "null";
    }
}

}  // namespace plat
