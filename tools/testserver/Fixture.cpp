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

}  // namespace testserver
