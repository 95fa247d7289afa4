/*
 * Loads fixture JSON into memory and maps money ids to the role record's field names, so that
 * services can pay rewards into that record and take prices from it.
 */
#include "Fixture.h"

#include <fstream>
#include <map>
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

// Ids outside the table, such as 4 or 22, give nullptr, so test the result before using it as a
// key.
const char* roleMoneyField(int64_t moneyId) {
    static const std::map<int64_t, const char*> m{
        {1, "Gold"},     {2, "Shuijing"}, {3, "RMB"},     {7, "QCure"},      {11, "Wood"},     {12, "Iron"},
        {13, "Cloth"},   {14, "Rock"},    {15, "XuanIron"}, {16, "Silk"},    {17, "QiRock"},   {18, "XLReel"},
        {19, "XLReelGao"}, {20, "QReel"}, {21, "TSVal"},  {24, "QuickFightItem"}, {25, "CardScore"}, {32, "ConsumeScore"},
        {33, "TimeActScore"}, {40, "TimeActScore2"}, {41, "Badge"}};
    const auto it = m.find(moneyId);
    return it == m.end() ? nullptr : it->second;
}

bool grantRoleMoney(nlohmann::json& baseInfo, int64_t type, int64_t id, int64_t num) {
    if (type != 3 || !baseInfo.is_object() || baseInfo.empty()) return false;
    // Narrower than the table above: type 3 with id 11 returns false and leaves Wood as it was,
    // while id 2 with num 50 raises Shuijing by 50.
    const char* field = id >= 1 && id <= 3 ? roleMoneyField(id) : nullptr;
    if (!field) return false;
    baseInfo[field] = plat::jsonInt(baseInfo, field) + num;
    return true;
}

}  // namespace testserver
