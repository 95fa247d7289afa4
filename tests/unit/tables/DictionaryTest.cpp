// The shared dictionaries, time windows, the twin rules and the wheel-war window, on the shipped
// data.
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/TimeWindow.h"
#include "app/data/db/Twins.h"
#include "app/data/DimensionAltarData.h"
#include "app/data/DoubleElevenMgr.h"
#include "app/data/shopData.h"
#include "platform/Clock.h"

using namespace tabletest;

namespace {
// Goes through the reader under test, and `value()` throws on a malformed text, so it suits only
// well-formed times.
int64_t at(const char* text) { return db::timeCycle(text).value(); }
// A canonical "YYYY-MM-DD hh:mm:ss" by the strict reader, apart from the one under test.
int64_t exactly(const char* text) {
    int64_t t = 0;
    EXPECT_TRUE(plat::parseLocalTime(text, t)) << text;
    return t;
}
}  // namespace

TEST(Dictionaries, MoneyNamesAndConstants) {
    TablesAt data(shippedDataDir());
    EXPECT_EQ(db::moneyDesc().size(), 64u);
    // The run counts keys from 1 up to the first gap. Being equal to the size, it shows that the
    // keys are exactly 1 to 64, which is why 0 and 65 below have no name.
    EXPECT_EQ(db::moneyDesc().runLength(), 64u);
    EXPECT_EQ(db::moneyName(4), "无");
    EXPECT_EQ(db::moneyItemDesc(4), "描述");
    EXPECT_EQ(db::moneyName(1), "金币");
    EXPECT_EQ(db::moneyName(64), "灵甲淬晶");
    EXPECT_EQ(db::moneyName(65), std::nullopt);
    EXPECT_EQ(db::moneyName(0), std::nullopt);
    // The descriptions of the divine-weapon items hold two lines.
    EXPECT_NE(db::moneyItemDesc(56)->find('\n'), std::string_view::npos);

    EXPECT_EQ(db::commDictDef().size(), 147u);
    // Each entry can be read as a number or as text. Entry 2 is a number with an empty text, and
    // entry 135 is a date whose number is 0. The missing key 148 gives nullopt, which a caller can
    // tell apart from a stored 0.
    EXPECT_EQ(db::dictVal(2), 2500);
    EXPECT_EQ(db::dictStrValue(2), "");
    EXPECT_EQ(db::dictVal(135), 0);
    EXPECT_EQ(db::dictStrValue(135), "2018-07-12 00:00:01");
    EXPECT_EQ(db::dictVal(148), std::nullopt);
    // The wheel war's buy button needs both 143 and 144.
    EXPECT_EQ(db::dictVal(143), 750);
    EXPECT_EQ(db::dictVal(144), 15);
    EXPECT_EQ(db::centerDictDef().size(), 18u);
    // These two are the wheel war's window in seconds: it starts 259200 (3 days) into the week and
    // lasts 338400 (94 hours). The second is a length, not an end time.
    EXPECT_EQ(db::centerVal(14), 259200);
    EXPECT_EQ(db::centerVal(15), 338400);

    // Evolve costs by quality q at 52 + 2q and 53 + 2q, fly-up by q at 72 + 2q and 73 + 2q.
    EXPECT_EQ(db::dictVal(52 + 2 * 1), 48000);
    // Quality 5 lands on key 63, and quality 1 above on key 54. The two fly-up lookups below read
    // keys 76 and 85.
    EXPECT_EQ(db::dictVal(53 + 2 * 5), 60000);
    EXPECT_EQ(db::dictVal(72 + 2 * 2), 96000);
    EXPECT_EQ(db::dictVal(73 + 2 * 6), 300000);

    using R = db::RewardItem;
    // A reward is type, id and count, and the order of the list is part of the comparison. The
    // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(db::firstChargeRewards(), (std::vector<R>{{1, 308, 1}, {3, 20, 100}, {3, 24, 100}, {3, 2, 50000}, {3, 3, 888}}));
    EXPECT_EQ(db::superMonthCardDailyRewards(), (std::vector<R>{{3, 2, 10000}, {3, 42, 20}, {3, 3, 2000}}));
    EXPECT_EQ(db::superMonthCardOfferRewards(), (std::vector<R>{{3, 3, 600}, {3, 42, 500}, {3, 2, 50000}}));
    EXPECT_EQ(db::monthCardDailyRewards(), (std::vector<R>{{3, 2, 10000}, {3, 41, 10}, {3, 3, 2000}}));
}

TEST(TimeWindows, BoundsAndMalformedStrings) {
    // Local device time (TZ=Asia/Shanghai in the tests).
    EXPECT_EQ(db::timeCycle("2018-07-12 00:00:01"), 1531324801);
    // The start belongs to the window and the end does not, so the last open second is 23:59:58.
    db::TimeWindow w{"2018-07-10 00:00:01", "2019-07-15 23:59:59"};
    struct Case {
        const char* t;
        bool holds;
    } cases[] = {
        {"2018-07-10 00:00:00", false}, {"2018-07-10 00:00:01", true}, {"2019-07-15 23:59:58", true},
        {"2019-07-15 23:59:59", false}, {"2020-01-01 00:00:00", false},
    };
    for (const auto& c : cases) EXPECT_EQ(w.holds(at(c.t)), c.holds) << c.t;

    // Lies well inside the bound that stays valid in each check below, so only the malformed one
    // can close the window. A bad start or end closes it altogether instead of leaving that side
    // open.
    const int64_t mid = at("2018-08-01 12:00:00");
    for (const char* bad : {"", "2018", "20x8-07-10 00:00:01", "2018-aa-01 00:00:01", "18-03-01 00:00:01", "2018-13-01 00:00:01",
                            "2018-02-30 00:00:01", "2018-03-001 00:00:01", "2018-07-10 24:00:00", "２018-07-10 00:00:01"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(db::timeCycle(bad), std::nullopt);
        EXPECT_FALSE((db::TimeWindow{bad, "2019-07-15 23:59:59"}.holds(mid)));
        EXPECT_FALSE((db::TimeWindow{"2018-07-10 00:00:01", bad}.holds(mid)));
    }
    // The holiday event reads the start from 00:00:01 of its day.
    db::TimeWindow late{"2018-07-10 18:30:00", "2018-07-11 23:59:59"};
    // At 09:00 the event has not reached its 18:30 start, yet the day-start rule already counts it
    // as open. Midnight itself is still outside, because the day begins at 00:00:01.
    EXPECT_FALSE(late.holds(at("2018-07-10 09:00:00")));
    EXPECT_TRUE(late.holdsFromDayStart(at("2018-07-10 09:00:00")));
    EXPECT_FALSE(late.holdsFromDayStart(at("2018-07-10 00:00:00")));
}

TEST(TimeWindows, TextIsCutAtFixedPlacesAndATimePieceThatIsNoNumberTakesItsDefault) {
    // The time is cut into two-character pieces at fixed offsets, with defaults of 12 for the hour
    // and 0 for minute and second. In "2018-03-01 0:00:01" the hour piece is "0:", which is no
    // number and gives 12; the minute piece is also "0:" and gives 0; the second piece is "1". The
    // result is 12:00:01, not midnight.
    struct Case {
        const char* text;
        const char* reads;  // canonical
    } cases[] = {
        {"2019-05-20", "2019-05-20 12:00:00"},
        {"2019-05-20 ab:cd:ef", "2019-05-20 12:00:00"},
        {"2019-05-20 8 :5 :9 ", "2019-05-20 08:05:09"},
        {"2018- 7- 5  9: 5: 7", "2018-07-05 09:05:07"},
        {"2018-07-10 00:00:01 ", "2018-07-10 00:00:01"},
        {"2018-03-01 00:00", "2018-03-01 00:00:00"},
        {"2018/07/10T00:00:01", "2018-07-10 00:00:01"},  // the separators are not read
        {"2018-03-01 0:00:01", "2018-03-01 12:00:01"},   // "0:" is no number
        // A one-digit day or month is read by its separators, and the time behind it in place.
        {"2018-03-1 00:00:01", "2018-03-01 00:00:01"},
        {"2018-3-1 09:30:00", "2018-03-01 09:30:00"},
        {"2018-3-01 0:0:1", "2018-03-01 12:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const int64_t want = exactly(c.reads);
        EXPECT_EQ(db::timeCycle(c.text), want);
        // One reader for every window.
        EXPECT_EQ(shopData::timeCycle(c.text), want);
        EXPECT_EQ(DoubleElevenMgr::timeCycle(c.text), want);
        EXPECT_EQ(DimensionAltarData::timeCycle(c.text), want);
        // A window that starts with this text opens exactly at the second it reads as, and is
        // still closed one second earlier.
        EXPECT_TRUE((db::TimeWindow{c.text, "2030-01-01 00:00:00"}.holds(want)));
        EXPECT_FALSE((db::TimeWindow{c.text, "2030-01-01 00:00:00"}.holds(want - 1)));
    }
    // A start without a time of day is open from 00:00:01 of its day for the holiday event.
    db::TimeWindow dateOnly{"2019-05-20", "2019-05-21"};
    EXPECT_TRUE(dateOnly.holdsFromDayStart(exactly("2019-05-20 00:00:01")));
    EXPECT_FALSE(dateOnly.holdsFromDayStart(exactly("2019-05-20 00:00:00")));
    // The end has no time of day either, so it reads as 12:00:00, and that second is already
    // outside.
    EXPECT_FALSE(dateOnly.holdsFromDayStart(exactly("2019-05-21 12:00:00")));
}

TEST(Twins, IosPriceRuleAndAltarPeriods) {
    TablesAt data(shippedDataDir());
    // The cases below spell out the rule. On Windows the `showChargeIos` switch decides alone. On
    // iOS the JX channel must be present and equal the game channel, so 3001 against 3000 fails.
    // On neither platform the answer is false, even with matching channels.
    auto plat = [](bool windows, bool ios, bool showChargeIos, int64_t channel, std::optional<int64_t> jx) {
        db::ChargePlatform p;
        p.windows = windows;
        p.ios = ios;
        p.showChargeIos = showChargeIos;
        p.gameChannel = channel;
        p.jxChannel = jx;
        return p;
    };
    struct Case {
        db::ChargePlatform p;
        bool ios;
    } cases[] = {
        {plat(false, false, false, 3000, std::nullopt), false},
        {plat(true, false, false, 3000, std::nullopt), false},
        {plat(true, false, true, 3000, std::nullopt), true},
        {plat(false, true, true, 3000, std::nullopt), false},  // the switch only counts on the desktop build
        {plat(false, true, false, 3000, std::nullopt), false}, // no JX entry: never holds
        {plat(false, true, false, 3000, 3000), true},
        {plat(false, true, false, 3001, 3000), false},
        {plat(false, false, false, 3000, 3000), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(db::useIosPrices(cases[i].p), cases[i].ios) << i;
    // Addresses are compared, not contents: twin tables may hold equal rows, and only identity
    // shows that the right one was picked.
    EXPECT_EQ(&db::shopTable(true), &db::shopIosDef());
    EXPECT_EQ(&db::shopTable(false), &db::shopDef());
    EXPECT_EQ(&db::webEventChargeTable(true), &db::webEventChargeIosDef());
    EXPECT_EQ(&db::webEventChargeTable(false), &db::webEventChargeDef());

    // Period 0 is 135 <= t < 137, period 1 138 <= t < 140; the first test wins.
    EXPECT_EQ(db::altarConfigAt(at("2018-07-12 00:00:01")), 0);
    EXPECT_EQ(db::altarConfigAt(at("2018-07-16 23:59:58")), 0);
    EXPECT_EQ(db::altarConfigAt(at("2018-07-16 23:59:59")), std::nullopt);
    EXPECT_EQ(db::altarConfigAt(at("2018-07-05 00:00:01")), 1);
    EXPECT_EQ(db::altarConfigAt(at("2018-07-09 23:59:59")), std::nullopt);
    // The days between the two periods belong to neither, so callers must handle nullopt.
    EXPECT_EQ(db::altarConfigAt(at("2018-07-10 12:00:00")), std::nullopt);
    // The index that `altarConfigAt` returns selects the table: 1 takes the second of each pair
    // and 0 the first.
    EXPECT_EQ(&db::altarTopTable(1), &db::altarTopDef2());
    EXPECT_EQ(&db::altarTopTable(0), &db::altarTopDef());
    EXPECT_EQ(&db::altarTurntableTable(1), &db::altarTurntableDef2());
    EXPECT_EQ(&db::altarTurntableTable(0), &db::altarTurntableDef());
}

TEST(Twins, WheelWarWindowExcludesBothBounds) {
    TablesAt data(shippedDataDir());
    // Times are seconds since Monday 00:00:00. Unlike `TimeWindow`, this window leaves out its
    // start as well, so the open seconds run from 259201 to 597599.
    struct Case {
        int64_t t;
        bool open;
    } cases[] = {
        {259200, false},          // Thursday 00:00:00
        {259201, true},
        {259200 + 338400 - 1, true},  // Sunday 21:59:59
        {259200 + 338400, false},     // Sunday 22:00:00
        {0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(db::wheelWarOpen(c.t), c.open) << c.t;
    // 2018-07-12 was a Thursday; Sunday counts as the seventh day.
    EXPECT_EQ(db::secondsIntoLocalWeek(at("2018-07-12 00:00:01")), 259201);
    // Six full days are 518400 seconds and 21:59:59 adds 79199, which makes 597599, the last open
    // second. If Sunday were counted as day zero, the result would be 79199 and the war would look
    // closed.
    EXPECT_EQ(db::secondsIntoLocalWeek(at("2018-07-15 21:59:59")), 259200 + 338400 - 1);
    EXPECT_EQ(db::secondsIntoLocalWeek(at("2018-07-09 00:00:00")), 0);
}

TEST(NamesDef, SurnamesFromRowOneAndRowZeroNeverCounted) {
    TablesAt data(shippedDataDir());
    db::Table& t = db::namesDef();
    // An assertion that stops the test, because the row is dereferenced right after.
    ASSERT_NE(t.row(0), nullptr);
    EXPECT_EQ(t.row(0)->getString("x"), "");
    EXPECT_NE(t.row(0)->getString("m"), std::nullopt);
    // Row 0 is stored but lies outside the run, hence one less than the size. With the next check,
    // that the run reaches the highest key, this proves the keys have no gap, so code may pick a
    // row by a number from 1 to `runLength()`.
    EXPECT_EQ(t.runLength(), t.size() - 1);
    EXPECT_EQ(t.runLength(), static_cast<size_t>(*t.maxKey()));
    // Makes sure the loop meets rows on both sides of 496; with fewer rows the check for an empty
    // `x` would never be exercised.
    ASSERT_GT(t.runLength(), 496u);
    for (const auto& r : t.run()) {
        EXPECT_FALSE(r.strOr("m").empty()) << r.key();
        // Tests both directions: `x` must be filled in rows 1 to 496 and empty in every later one,
        // while `m` is filled throughout. A draw that needs `x` has to stay within the first 496
        // rows.
        EXPECT_EQ(r.strOr("x").empty(), r.key() > 496) << r.key();
    }
}
