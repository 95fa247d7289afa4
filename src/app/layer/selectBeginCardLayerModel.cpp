/*
 * Turns the time and a press count into a seed, and the seed into a surname and a given name from
 * the name table.
 */
#include "app/layer/selectBeginCardLayerModel.h"

#include <algorithm>

#include "app/data/db/Tables.h"
#include "platform/Random.h"

namespace newrole {

uint64_t nameSeed(int64_t nowSeconds, int64_t clickTimes) {
    std::string digits = std::to_string(nowSeconds + clickTimes);
    // Reversing puts the fastest-changing digit first: 1700000000 + 1 becomes 1000000071 and is
    // cut to 1000000, and the next press in that second gives 2000000.
    std::reverse(digits.begin(), digits.end());
    digits.resize(std::min<size_t>(digits.size(), 7));
    uint64_t seed = 0;
    for (char c : digits)
        if (c >= '0' && c <= '9') seed = seed * 10 + static_cast<uint64_t>(c - '0');
    return seed;
}

std::string drawName(uint64_t seed, int64_t rowCount, const std::function<std::string(int64_t)>& surname,
                     const std::function<std::string(int64_t)>& givenName) {
    // Reseeds the shared generator, so equal seeds and row counts pick equal rows as long as the
    // surname is drawn first. The max below keeps the range valid for an empty table.
    plat::random().seed(seed);
    const int64_t x = plat::random().range(1, SURNAME_ROWS);
    const int64_t m = plat::random().range(1, std::max<int64_t>(rowCount, 1));
    return surname(x) + givenName(m);
}

std::string randomNameFromTable(int64_t nowSeconds, int64_t clickTimes) {
    auto& names = db::namesDef();
    auto field = [&names](int64_t row, const char* name) {
        const auto* r = names.row(row);
        // A missing row gives an empty part of the name, not an error.
        return r ? std::string(r->strOr(name)) : std::string();
    };
    return drawName(nameSeed(nowSeconds, clickTimes), static_cast<int64_t>(names.runLength()),
                    [&](int64_t row) { return field(row, "x"); }, [&](int64_t row) { return field(row, "m"); });
}

const char* nameErrorKey(int64_t succ) {
    switch (succ) {
        case -1: return "NANE_ERR_DUMP";
        case -2: return "NANE_ERR_DIRTY";
        case -3: return "NANE_ERR_SYS";
        case -4: return "NAME_RMB";
        default: return nullptr;
    }
}

}  // namespace newrole
