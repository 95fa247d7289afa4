#pragma once
// Tables that exist twice: the iOS price tables and the altar's second period.
#include <cstdint>
#include <optional>

namespace db {

class Table;

// What the iOS-price rule looks at. jxChannel is the JX entry of the SDK id table, if any.
struct ChargePlatform {
    bool windows = false;
    bool ios = false;
    bool showChargeIos = false;
    int64_t gameChannel = 0;
    std::optional<int64_t> jxChannel;
};

// True on the desktop build with SHOW_CHARGE_IOS, or on iOS under the JX channel. A unit decides
// once, when it is loaded, and keeps the chosen table.
bool useIosPrices(const ChargePlatform& p);
Table& shopTable(bool iosPrices);           // shopIosDef or shopDef
Table& webEventChargeTable(bool iosPrices); // webEventChargeIosDef or webEventChargeDef

// The altar's configuration at t: 0 inside commDictDef 135..137, else 1 inside 138..140, else
// nullopt (the altar is hidden and the model keeps its last index).
std::optional<int> altarConfigAt(int64_t t);
Table& altarTopTable(int configIndex);        // altarTopDef2 for index 1, else altarTopDef
Table& altarTurntableTable(int configIndex);  // altarTurntableDef2 for index 1, else altarTurntableDef

// The wheel war's weekly fight window from centerDictDef 14 (start) and 15 (length), seconds
// from Monday 00:00 local time, both bounds excluded.
bool wheelWarOpen(int64_t secondsFromMonday);
// Seconds since Monday 00:00 of t's week in the device's time zone (Sunday is the seventh day).
int64_t secondsIntoLocalWeek(int64_t unixTime);

}  // namespace db
