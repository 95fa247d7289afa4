/*
 * Turns table rows and a card's numbers into costs, bar fill, button state and countdown values,
 * keeping no state. Time comes in as an argument, and both level tables are read through levelRow,
 * which guards the level range.
 */
#include "app/layer/stren/EvolveRules.h"

#include <algorithm>
#include <cmath>

#include "app/data/db/Dictionaries.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "message.h"
#include "platform/Saturate.h"

namespace evolve {

namespace {

// Gold then crystal keys of commDictDef, a pair per row from the first key.
std::optional<Cost> costRow(int64_t row, int64_t firstKey) {
    if (row < 1 || row > 5) return std::nullopt;
    const auto gold = db::dictVal(firstKey + 2 * (row - 1));
    const auto crystal = db::dictVal(firstKey + 2 * (row - 1) + 1);
    // A cost needs both values, since a lone one would make the other look free.
    if (!gold || !crystal) return std::nullopt;
    return Cost{*gold, *crystal};
}

int64_t stepsOf(Levels table, int64_t level) {
    const db::Row* row = levelRow(table, level);
    return row ? row->intOr("exp") : 0;
}

}  // namespace

// Quality 3 reads keys 58 and 59.
std::optional<Cost> evolveStepCost(int64_t quality) { return costRow(quality, 54); }
// Quality 2 maps to row 1, keys 76 and 77.
std::optional<Cost> flyUpStepCost(int64_t quality) { return costRow(quality - 1, 76); }

const db::Row* levelRow(Levels table, int64_t level) {
    if (level < 0 || level > kTopLevel) return nullptr;
    auto& t = table == Levels::EVOLVE ? db::cardEvolveLevelDef() : db::cardRebornLevelDef();
    return t.row(level + 1);
}

Bar barOf(Levels table, int64_t level, int64_t exp) {
    Bar bar;
    level = std::clamp<int64_t>(level, 0, kTopLevel);
    for (int i = 1; i <= kSegments; ++i) {
        const int64_t steps = stepsOf(table, i - 1);
        bar.stepWidth[i - 1] = steps > 0 ? kSegmentWidth / static_cast<float>(steps) : 0;
        if (i <= level) {
            bar.percent[i - 1] = 100;
        } else if (i == level + 1) {
            // With level 3, 40 exp and 60 needed, segments 1 to 3 are full, segment 4 shows 66 and
            // the rest stay 0.
            const int64_t need = stepsOf(table, level);
            const double p = need > 0 ? std::floor(static_cast<double>(exp) / static_cast<double>(need) * 100) : 0;
            bar.percent[i - 1] = static_cast<int>(std::clamp(p, 0.0, 100.0));
        }
    }
    return bar;
}

// An end time equal to now already counts as END. Once reborn is set, only a zero end time with no
// milestone due gives EVOLVE.
FlyState flyState(int64_t endTime, int64_t reborn, bool milestoneDue, int64_t now) {
    if (endTime == 0 && reborn == 0) return CHOOSE;
    if (reborn == 0) return endTime > now ? SPEEDUP : END;
    if (endTime == 0 && !milestoneDue) return EVOLVE;
    return CHOOSE;
}

std::string flyFace(int state, bool pressed) {
    static constexpr const char* kFaces[] = {"fly", "speedup", "choose", "end", "feisheng"};
    const int at = state >= FLYUP && state <= EVOLVE ? state - 1 : CHOOSE - 1;
    return std::string("Json/GameBaseLayer/StrenChg/btn_") + kFaces[at] + (pressed ? "_pre.png" : "_nor.png");
}

std::string timeFormat(int64_t endTime, int64_t now) {
    const int64_t r = std::max<int64_t>(plat::satSub(endTime, now), 0);
    const int64_t s = r % 60;
    const std::string secs = (s < 10 ? "0" : "") + std::to_string(s);
    // 90061 seconds left give 1 day, 1 hour, 1 minute and "01".
    return formatText(MESSAGE_TIPS("FLYUP_CD_TIME"), {r / 86400, (r / 3600) % 24, (r / 60) % 60, secs});
}

int64_t cutCDCost(int64_t endTime, int64_t now) {
    const int64_t r = plat::satSub(endTime, now);
    // 61 seconds left cost 3, 60 cost 2 and an ended countdown 0.
    return r > 0 ? r / 30 + (r % 30 != 0) : 0;  // rounded up, without overflowing
}

}  // namespace evolve
