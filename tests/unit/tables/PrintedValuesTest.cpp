// Values that the design documents give only as a whole over the rows they print: a set of
// values, a range, or a statement about several rows together. The generator fills those
// columns itself, so a wrong draw would not show in any single given row; these tests hold the
// shipped data to each statement.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "app/data/db/RewardItem.h"

using namespace tabletest;

namespace {

std::string text(const db::Row& r, db::FieldName field) {
    if (auto s = r.getString(field)) return std::string(*s);
    if (auto i = r.getInt(field)) return std::to_string(*i);
    return "<absent>";
}

// A set of values (every one present, no other) or, with an empty set, a range whose both ends
// occur.
struct Summary {
    const char* table;
    std::vector<int64_t> keys;
    std::vector<const char*> fields;
    std::set<std::string> values;
    int64_t lo = 0, hi = 0;
};

const std::vector<int64_t> kMonsters = {102006, 254006, 286401, 288202};
const std::vector<int64_t> kSkills = {31, 241, 481, 491, 501, 2181, 5141, 5221, 5381, 10101};
const std::vector<int64_t> kArms = {100501, 102107, 150511, 170210, 170311};
const std::vector<int64_t> kCards1to6 = {1, 2, 3, 4, 5, 6};
const std::vector<int64_t> kRobots1to8 = {1, 2, 3, 4, 5, 6, 7, 8};

}  // namespace

TEST(PrintedValues, SetsAndRangesOverTheGivenRows) {
    TablesAt data(shippedDataDir());
    const Summary cases[] = {
        {"cardDetailDef", kCards1to6, {"career"}, {"侦查系", "守护系", "计谋系", "侦查系 暗杀者"}},
        {"cardDetailDef", kCards1to6, {"plot", "actExpend", "scout", "blade", "raider"}, {}, 8, 70},
        {"cardDetailDef", kCards1to6, {"actExpend"}, {"10"}},
        {"cardDetailDef", kCards1to6, {"grade"}, {"纸级"}},
        {"cardDetailDef", kCards1to6, {"jbms1", "jbms2", "jbms3"}, {"敬请期待"}},
        {"cardDef", {1, 2}, {"phyAdd", "spAdd", "desAdd"}, {}, 70, 280},
        {"cardDef", {1, 2}, {"hitVoice"}, {"L01", "S01"}},
        {"monDef", kMonsters, {"hitVoice"}, {"B01", "B05", "B08"}},
        {"monDef", kMonsters, {"star"}, {}, 2, 5},
        {"monDef", kMonsters, {"phyAdd", "spAdd", "desAdd"}, {}, 0, 400},
        {"monDef", kMonsters, {"xinyun"}, {"5", "10"}},
        {"monDef", kMonsters, {"zhuibei"}, {"1", "2"}},
        {"monDef", kMonsters, {"type"}, {"4", "5", "6"}},
        {"monDef", kMonsters, {"spy"}, {"0"}},
        {"skillDef", kSkills, {"type"}, {"1", "3", "4", "11", "13", "14"}},
        {"skillDef", kSkills, {"val"}, {}, 50, 300},
        {"skillDef", kSkills, {"plottime"}, {"0"}},
        {"armDef", kArms, {"quality"}, {}, 1, 5},
        {"armDef", kArms, {"fuseType1", "fuseType2", "fuseType3", "fuseType4"}, {"0", "11", "12", "13", "14", "63"}},
        {"armDef", kArms, {"recastMoneyType"}, {"3"}},
        {"JjcRobotDef", kRobots1to8, {"jjcLv"}, {"4"}},
        {"JjcRobotDef", kRobots1to8, {"roleLv"}, {"29", "30"}},
        {"JjcRobotDef", kRobots1to8, {"cardLv1", "cardLv2", "cardLv3", "cardLv4", "cardLv5", "cardLv6"}, {}, 71, 81},
        {"wheelWarRankAwardDef", {1, 2, 3, 4, 5, 6, 7}, {"rewardNum2", "rewardNum3", "rewardNum4"}, {}, 1, 3},
        {"cardGuardRelationDef", {1, 2, 3, 4, 5, 6, 7, 8}, {"SpecialType"}, {"1", "2", "3", "4"}},
        {"cardGuardRelationDef", {1, 2, 3, 4, 5, 6, 7, 8}, {"SpecialValue"}, {"90", "100", "200"}},
        {"stuntDef", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {"weight"}, {"15", "32", "35", "56"}},
    };
    for (const auto& c : cases) {
        std::set<std::string> seen;
        std::vector<int64_t> numbers;
        db::Table& t = db::table(c.table);
        for (int64_t key : c.keys) {
            const db::Row* r = t.row(key);
            ASSERT_NE(r, nullptr) << c.table << " " << key;
            for (const char* f : c.fields) {
                seen.insert(text(*r, f));
                numbers.push_back(r->intOr(f, -1));
            }
        }
        const std::string what = std::string(c.table) + " " + c.fields.front();
        if (!c.values.empty()) {
            EXPECT_EQ(seen, c.values) << what;
        } else {
            EXPECT_EQ(*std::min_element(numbers.begin(), numbers.end()), c.lo) << what;
            EXPECT_EQ(*std::max_element(numbers.begin(), numbers.end()), c.hi) << what;
        }
    }
}

TEST(PrintedValues, StatementsAboutSeveralRows) {
    TablesAt data(shippedDataDir());
    // Robots 1 to 8 field card kinds 103 to 323 and 10000.
    std::set<int64_t> robotCards;
    for (int64_t k : kRobots1to8)
        for (int slot = 1; slot <= 6; ++slot) robotCards.insert(db::JjcRobotDef().row(k)->intOr(db::FieldName::numbered("cardId", slot)));
    EXPECT_TRUE(robotCards.count(103) && robotCards.count(323) && robotCards.count(10000));
    for (int64_t c : robotCards) EXPECT_TRUE((c >= 103 && c <= 323) || c == 10000) << c;

    // Monsters: the growth columns equal hpXiu in three of the four given rows.
    int equal = 0;
    for (int64_t k : kMonsters) {
        const db::Row& r = *db::monDef().row(k);
        equal += r.intOr("phyAdd") == r.intOr("hpXiu") && r.intOr("spAdd") == r.intOr("hpXiu") && r.intOr("desAdd") == r.intOr("hpXiu");
    }
    EXPECT_EQ(equal, 3);

    // The rows of cardRelationDef lie in the printed ranges, each of which keeps both its ends and,
    // when longer than two keys, has a gap.
    struct Range {
        int64_t from, to;
    } ranges[] = {{15, 15}, {324, 328}, {353, 359}, {504, 506}, {530, 533}, {700, 757}, {3251, 3287}, {3531, 3597}};
    size_t inside = 0;
    for (auto [from, to] : ranges) {
        size_t n = db::cardRelationDef().range(from, to).size();
        inside += n;
        EXPECT_TRUE(db::cardRelationDef().has(from) && db::cardRelationDef().has(to)) << from << " to " << to;
        if (to - from >= 2) {
            EXPECT_LT(n, static_cast<size_t>(to - from + 1)) << from << " to " << to;
        }
    }
    EXPECT_EQ(inside, 112u);
    EXPECT_EQ(db::cardRelationDef().size(), 112u);

    // riskDef repeats the 240-second rows of riskcltDef, every field included.
    for (int64_t kind = 1; kind <= 4; ++kind) {
        const db::Row& risk = *db::riskDef().row(kind);
        const db::Row& venture = *db::riskcltDef().row(kind * 10 + 3);
        venture.forEachField([&](db::FieldName f, const db::Value&) { EXPECT_EQ(text(risk, f), text(venture, f)) << kind << " " << f.str(); });
    }

    // Sections 12 and 13 differ from section 11 only in their numbers (and the printed fields).
    const db::Row& s11 = *db::sectionDef().row(11);
    for (int64_t k : {12, 13}) {
        const db::Row& s = *db::sectionDef().row(k);
        for (const char* f : {"sectionName", "desc", "titlePic", "sectionPic", "loadingPic", "descPic"}) {
            std::string want(s11.strOr(f));
            for (auto [from, to] : {std::pair<std::string, std::string>{"11", std::to_string(k)}, {"第1节", "第" + std::to_string(k - 10) + "节"}})
                if (auto at = want.find(from); at != std::string::npos) want.replace(at, from.size(), to);
            EXPECT_EQ(s.strOr(f), want) << k << " " << f;
        }
    }
}

TEST(PrintedValues, RowsNamedInTheScreensTexts) {
    TablesAt data(shippedDataDir());
    // Rank 1 of the wheel war: 3500 diamonds and three each of the forge crystals.
    EXPECT_EQ(db::rewardList(*db::wheelWarRankAwardDef().row(1), db::kRewardTriples),
              (std::vector<db::RewardItem>{{3, 3, 3500}, {3, 62, 3}, {3, 63, 3}, {3, 64, 3}}));
    // Group titles as the rescue screen prints them, trailing blanks kept.
    for (auto [group, name] : std::initializer_list<std::pair<int64_t, const char*>>{{1, "五虎将"}, {5, "慧极必伤 "}, {9, "德不配位 必有灾殃 "}, {15, "一代士族"}})
        EXPECT_EQ(db::rescuetxt().row(group)->strOr("name"), name) << group;
    for (auto [rank, title] : std::initializer_list<std::pair<int64_t, const char*>>{{41, "破贼校尉"}, {42, "偏将军"}, {45, "平西将军"}, {47, "平东将军"}})
        EXPECT_EQ(db::buildingPositionDef().row(rank)->strOr("title"), title) << rank;
    for (const auto& r : db::cardGuardRelationDef().rows()) EXPECT_EQ(r.strOr("Inspiration").rfind("未解锁缘分：", 0), 0u) << r.key();
}
