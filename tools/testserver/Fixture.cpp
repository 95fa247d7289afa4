#include "Fixture.h"

#include <fstream>
#include <sstream>

#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

std::optional<nlohmann::json> readFixture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PLOG_ERROR("testserver") << "cannot read " << path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto parsed = plat::parseJson(ss.str());
    if (!parsed) {
        PLOG_ERROR("testserver") << path << ": " << parsed.error;
        return std::nullopt;
    }
    return std::move(*parsed.value);
}

bool grantRoleMoney(nlohmann::json& baseInfo, int64_t type, int64_t id, int64_t num) {
    if (type != 3 || !baseInfo.is_object() || baseInfo.empty()) return false;
    const char* field = id == 1 ? "Gold" : id == 2 ? "Shuijing" : id == 3 ? "RMB" : nullptr;
    if (!field) return false;
    baseInfo[field] = plat::jsonInt(baseInfo, field) + num;
    return true;
}

}  // namespace testserver
