/*
 * Decides which edition of the event is current and supplies its shop rows, charge packs and dates
 * from the tables. Time checks go through the replaceable `now`, and isHalloween renews the
 * current row that getShowDate then reads. Separately, the two kinds of server answer pass through
 * keep, which stores the accepted ones and tells the listeners.
 */
#include "app/data/DoubleElevenMgr.h"

#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/db/TimeWindow.h"
#include "app/data/db/Table.h"
#include "app/data/db/Twins.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/timeManager.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"

DoubleElevenMgr::DoubleElevenMgr()
    : now([] {
          // Without a time manager the clock reads 0, and windows are then tested against that.
          const auto* t = currentTimeManager();
          return t ? t->getCurSvrTime() : int64_t{0};
      }),
      charge_(&db::webEventChargeTable(playerdeps::iosPrices())) {
    // Starting from the highest row id gives the getters a row to read before any window has been
    // matched.
    curidx_ = db::webEventTxtDef().maxKey().value_or(0);
    answers_.add(playerdeps::onAnswer(MSG_TYPE::WEB_EVENT_RSP, [this](const nlohmann::json& r) { limitonResponse(r); }));
    answers_.add(playerdeps::onAnswer(MSG_TYPE::TIME_CONSUME_AWARD_RES, [this](const nlohmann::json& r) { consumeonResponse(r); }));
}

const db::Table& DoubleElevenMgr::getTxtInfo() const { return db::webEventTxtDef(); }
const db::Table& DoubleElevenMgr::getTaskInfo() const { return db::webEventTaskDef(); }

std::optional<int64_t> DoubleElevenMgr::timeCycle(std::string_view text) { return db::timeCycle(text); }

DoubleElevenMgr::MonthDay DoubleElevenMgr::DateCycle(std::string_view text) {
    // The fixed positions expect a form like "2015-11-08", which gives "11" and "08". The length
    // test matters because substr throws when the start lies past the end; a text too short yields
    // an empty part.
    auto cut = [text](size_t from) { return from < text.size() ? std::string(text.substr(from, 2)) : std::string(); };
    return {cut(5), cut(8)};
}

void DoubleElevenMgr::setCurIdx() {
    const int64_t t = now();
    for (const db::Row& row : getTxtInfo().rows())
        if (db::TimeWindow::ofRow(row).holds(t)) {
            curidx_ = row.key();
            return;
        }
}

bool DoubleElevenMgr::isHalloween() {
    setCurIdx();
    const db::Row* row = getTxtInfo().row(curidx_);
    // The window is tested again because setCurIdx leaves the old row in place when none matches;
    // a row alone does not mean the event is running.
    return row && db::TimeWindow::ofRow(*row).holds(now());
}

bool DoubleElevenMgr::getTime(const db::Row& row) const { return db::TimeWindow::ofRow(row).holdsFromDayStart(now()); }

std::vector<const db::Row*> DoubleElevenMgr::getTimeLimitShopInfo() const {
    std::vector<const db::Row*> out;
    const auto& shop = db::webEventTimeLimitShopDef();
    if (const auto top = shop.maxKey())
        for (const db::Row& row : shop.range(kFirstShopRow, *top)) out.push_back(&row);
    return out;
}

std::vector<DoubleElevenMgr::Pack> DoubleElevenMgr::getwebEventCharge() const {
    std::vector<Pack> out;
    int idx = 0;
    // Positions follow the list as built: a missing row of 1 to 4 is left out, not left as a hole.
    for (int64_t key = 1; key <= 4; ++key)
        if (const db::Row* row = charge_->row(key)) out.push_back({++idx, row});
    if (const auto top = charge_->maxKey())
        for (const db::Row& row : charge_->range(kFirstLatePack, *top)) out.push_back({++idx, &row});
    return out;
}

std::string DoubleElevenMgr::getShowDate() const {
    const db::Row* row = getTxtInfo().row(curidx_);
    // If the current row is missing, all four date parts are empty and the message is still
    // formatted.
    const auto from = DateCycle(row ? row->strOr("start") : ""), to = DateCycle(row ? row->strOr("over") : "");
    return formatText(msgText("DOUBLEELEVEN", "ENDTIME"), {from.M, from.D, to.M, to.D});
}

void DoubleElevenMgr::keep(nlohmann::json& slot, const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    // Stored before the event goes out, so a listener reading the slot sees the new answer. A
    // refusal has already returned and leaves the previous answer in place.
    slot = res;
    dispatchEvent({{"name", EVENT_CODE::DOUBLEELEVEN}, {"opera", opera}});
}

void DoubleElevenMgr::limitonResponse(const nlohmann::json& res) { keep(LimitItemMsg, res); }
void DoubleElevenMgr::consumeonResponse(const nlohmann::json& res) { keep(TimeConsumeMsg, res); }
