// The card pictures drawn at build time: every card kind the test role can hold (its bag and the
// recruit pools) and every monster has each picture whole and hurt, and all come from one
// drawer (one size a folder): two scripts writing the same files left a hurt card in a fight
// with another card's face.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

using Size = std::pair<uint32_t, uint32_t>;

std::optional<Size> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    if (head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return std::nullopt;
    auto be = [&](size_t at) {
        return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 | uint32_t{head[at + 2]} << 8 | uint32_t{head[at + 3]};
    };
    return Size{be(16), be(20)};
}

nlohmann::json load(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// Icon by kind id of a table ({"fields": [...], "rows": [[key, field...]]}).
std::map<int64_t, int64_t> iconsOf(const nlohmann::json& table) {
    std::map<int64_t, int64_t> out;
    const auto& fields = table.at("fields");
    size_t icon = 0;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == "icon") icon = i + 1;
    for (const auto& row : table.at("rows"))
        if (row.at(icon).is_number_integer()) out[row.at(0).get<int64_t>()] = row.at(icon).get<int64_t>();
    return out;
}

}  // namespace

TEST(CardFaces, EveryHeldKindAndMonsterHasItsWholeAndHurtPicturesFromOneDrawer) {
    const std::string src = GAME_SOURCE_RES_DIR, out = std::string(GAME_BUILD_RES_DIR) + "/";
    const auto cards = iconsOf(load(src + "/data/cardDef.json"));
    const auto monsters = iconsOf(load(src + "/data/monDef.json"));
    const auto fixture = load(src + "/../tools/testserver/fixtures/cards.json");
    ASSERT_FALSE(fixture.is_discarded());
    std::set<int64_t> kinds;
    for (const auto& c : fixture.at("cards")) kinds.insert(c.at("ID").get<int64_t>());
    for (const auto& r : fixture.at("recruitPool"))
        if (r.value("IsArm", 0) == 0) kinds.insert(r.at("ID").get<int64_t>());
    for (const auto& k : fixture.at("badgePool")) kinds.insert(k.get<int64_t>());
    std::set<int64_t> icons;
    for (int64_t k : kinds) {
        const auto it = cards.find(k);
        ASSERT_NE(it, cards.end()) << "card kind " << k << " of the test role is not in the card table";
        icons.insert(it->second);
    }
    for (const auto& [id, icon] : monsters) icons.insert(icon);

    for (const char* folder : {"photo/imgs/", "photo/icon/", "photo/smallicon/", "photo/pkicon/"}) {
        std::optional<Size> first;
        for (int64_t icon : icons)
            for (const char* look : {"normal/", "sex/"}) {
                const std::string path = out + folder + look + std::to_string(icon) + ".png";
                const auto size = pngSize(path);
                ASSERT_TRUE(size) << path << " is missing";
                if (!first) first = size;
                EXPECT_EQ(*size, *first) << path;
            }
    }
}
