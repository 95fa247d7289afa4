/*
 * Holds the client's copy of the exploration events and venture teams, sends the player's requests
 * and applies the server's answers. A request leaves that copy unchanged; the answer updates it
 * and then dispatches an event to listeners. Events are shown in slots counted from 1 whose order
 * differs from the server's list, so each one carries its server index along. Venture claims also
 * need local memory, because the team to clear is taken from the claim that was sent and not from
 * the answer.
 */
#include "app/data/exploreManager.h"

#include <algorithm>
#include <utility>

#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/net/ConnectionCount.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Saturate.h"

namespace {
constexpr const char* kTag = "explore";
}  // namespace

exploreManager::exploreManager(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::SEEK_RES, [this](const nlohmann::json& r) { onExploreRes(r); });
    handle(MSG_TYPE::RISK_RES, [this](const nlohmann::json& r) { onVentureRes(r); });
}

// ---- rules ----

exploreManager::Reorder exploreManager::reorderEventLib(const nlohmann::json& seekOne, bool haveNew) {
    // Works on its arguments alone and returns the whole layout, which storageExploreInfo then
    // copies into the members.
    Reorder out;
    const auto& list = seekOne.is_array() ? seekOne : nlohmann::json::array();
    const int64_t n = static_cast<int64_t>(list.size());
    // The list is walked backwards so that the server's last entry comes first. Three events end
    // up with server indexes 2, 1, 0 in slots 1, 2, 3.
    for (int64_t p = n; p >= 1; --p) {
        const auto& e = list[static_cast<size_t>(p - 1)];
        out.lib.push_back({p - 1, plat::jsonInt(e, "EventID"), plat::jsonInt(e, "Stat"), plat::jsonInt(e, "EndTime"),
                           plat::jsonInt(e, "JjcTop"), plat::jsonInt(e, "SectionID"), plat::jsonInt(e, "LdIdx") + 1});
    }
    auto& lib = out.lib;
    // Gives a slot counted from 1, so that 0 can mean "none" and the result can serve directly as
    // a condition below.
    auto firstOf = [&lib](int64_t stat) {
        for (size_t k = 0; k < lib.size(); ++k)
            if (lib[k].stat == stat) return static_cast<int>(k) + 1;
        return 0;
    };
    auto swapSlots = [&lib](int a, int b) {
        if (a != b) std::swap(lib[static_cast<size_t>(a - 1)], lib[static_cast<size_t>(b - 1)]);
    };
    // A running event takes slot 1 ahead of any award, and `reward` then stays unset even if a
    // finished event is in the list.
    if (const int s = firstOf(EVENT_STAT::START)) {
        swapSlots(s, 1);
        out.running = true;
    } else if (const int k = firstOf(EVENT_STAT::AWARD)) {
        // One swap is enough when nothing is new, or when the award sits in slot 2: the new event
        // then moves from 1 to 2.
        if (!haveNew || k == 2) swapSlots(k, 1);
        else if (k >= 3) {
            // Two swaps put the award first and the new event second. With the award in slot 3,
            // [new, B, award] becomes [award, B, new] and then [award, new, B].
            swapSlots(k, 1);
            swapSlots(k, 2);
        }
        // A new event that is itself the award stays in slot 1, the one slot that can be claimed.
        out.reward = true;
    }
    // Searched only after the swaps, since they may have moved the new event. It is recognised by
    // its server index, n - 1, the last in the list.
    if (haveNew && n > 0)
        for (size_t k = 0; k < lib.size(); ++k)
            if (lib[k].svrIdx == n - 1) out.newSlot = static_cast<int>(k) + 1;
    return out;
}

// when - now, held at the int64 limits where the subtraction would overflow. The result is
// negative once `when` has passed.
int64_t exploreManager::secondsUntil(int64_t when, int64_t now) {
    int64_t out = 0;
    if (!__builtin_sub_overflow(when, now, &out)) return out;
    return when > now ? INT64_MAX : INT64_MIN;
}

// A reset time of 0 counts as free at once. Otherwise the arguments are turned round, so that
// secondsUntil(now, reset) gives the seconds elapsed since the reset.
bool exploreManager::resetFree(int64_t reset, int64_t now) {
    return reset == 0 || secondsUntil(now, reset) >= kResetCoolDown;
}

// A begin of 0 marks a slot without a team, so it must be tested before the times. The bounds are
// half-open: at `begin` the team is already going, and at `finish` it is done.
exploreManager::TeamState exploreManager::teamState(const VentureTeam& t, int64_t now) {
    if (t.begin == 0) return TeamState::Free;
    if (now < t.begin) return TeamState::Wait;
    return now < t.finish ? TeamState::Going : TeamState::Finish;
}

// Returns 0 for an event id the table does not have.
int exploreManager::eventType(int64_t eventId) {
    const db::Row* row = db::seekEventDef().row(eventId);
    return row ? static_cast<int>(row->intOr("type")) : 0;
}

bool exploreManager::getResetEnable() const { return resetFree(mainInfo_.reset, playerdeps::svrNow()); }

int64_t exploreManager::getFinishSurplusTime() const {
    const EventInfo* e = getRunningEvent();
    return e ? secondsUntil(e->endTime, playerdeps::svrNow()) : 0;
}

int64_t exploreManager::getResetSurplusTime() const {
    // The inner call gives the seconds since the last reset, the outer one subtracts them from the
    // cool-down. 100 seconds after a reset this is kResetCoolDown - 100; zero or less means the
    // wait is over.
    return secondsUntil(kResetCoolDown, secondsUntil(playerdeps::svrNow(), mainInfo_.reset));
}

// The folder is drawn at random on each call, so a view that must keep its picture has to keep the
// returned path. A level out of range uses the nearest valid one, and a missing row uses picture
// 1.
std::string exploreManager::getBgByExploreLevel(int64_t level) {
    level = std::clamp<int64_t>(level, 1, kMaxLevel);
    const db::Row* row = db::exploreDef().row(level);
    const int64_t bg = row ? row->intOr("bg", 1) : 1;
    const char* folder = plat::random().range(0, 1) == 0 ? "bg/baitian/" : "bg/heiye/";
    return folder + std::to_string(bg) + ".png";
}

int64_t exploreManager::getFirstTeamRandomCardId() const {
    cardManager* bag = owner_.getCardManager();
    if (!bag) return 0;
    const auto team = bag->getTeamByIndex(1);
    std::vector<int64_t> kinds;
    // Empty places in the team are skipped, so the draw is among the cards present; with none the
    // result is 0.
    for (const auto& c : team)
        if (c) kinds.push_back(c->getId());
    if (kinds.empty()) return 0;
    return kinds[static_cast<size_t>(plat::random().range(0, static_cast<int64_t>(kinds.size()) - 1))];
}

// Translates a display slot into the event's place in the server's list; -1 when the slot is
// empty.
int64_t exploreManager::getEventSvrIdx(int slot) const {
    const EventInfo* e = getEvent(slot);
    return e ? e->svrIdx : -1;
}

const exploreManager::EventInfo* exploreManager::getEvent(int slot) const {
    if (slot < 1 || slot > static_cast<int>(eventLib_.size())) return nullptr;
    // Points into eventLib_, which storageExploreInfo replaces, so the pointer must not be kept
    // across a server answer.
    return &eventLib_[static_cast<size_t>(slot - 1)];
}

// ---- requests ----

void exploreManager::send(int type, int64_t action, int64_t eventIdx) {
    auto req = playerdeps::request(MSG_TYPE::SEEK_REQ);
    // All exploration requests share this one message. ActionID carries whichever number the kind
    // needs: the action for exploring, the count of packs for the purchases.
    req["MsgType"] = type;
    req["ActionID"] = action;
    req["EventIdx"] = eventIdx;
    playerdeps::send(MSG_TYPE::SEEK_REQ, req);
}

void exploreManager::addMaxTsReq(int64_t packs) { send(EXPLORE_MSG::ADD_TSMAXVAL, packs); }
void exploreManager::exploreActionReq(int64_t action) { send(EXPLORE_MSG::EXPLORE_TYPE, action); }
void exploreManager::eventStartReq(int64_t idx) { send(EXPLORE_MSG::START_EVENT, 0, idx); }
void exploreManager::eventSpeedReq(int64_t idx) { send(EXPLORE_MSG::SPEED_EVENT, 0, idx); }
void exploreManager::addMaxSlotReq() { send(EXPLORE_MSG::ADD_MAX_GIRD); }
void exploreManager::eventAwardReq(int64_t idx) { send(EXPLORE_MSG::GET_AWARD, 0, idx); }
void exploreManager::resetReq() { send(EXPLORE_MSG::RESET_INFO); }
void exploreManager::allInfoReq() { send(EXPLORE_MSG::GET_ALL_INFO); }
void exploreManager::addQreelReq() { send(EXPLORE_MSG::ADD_QREEL); }
void exploreManager::addTsValReq(int64_t packs) { send(EXPLORE_MSG::ADD_TSVAL, packs); }

void exploreManager::sendVenture(int type, nlohmann::json award, nlohmann::json doPart) {
    auto req = playerdeps::request(MSG_TYPE::RISK_REQ);
    req["MsgType"] = type;
    // Parts that are not objects, such as the nullptr passed by createTeamReq, are left out. Keys
    // are set one at a time, so other fields already in the request survive.
    if (award.is_object())
        for (auto& [k, v] : award.items()) req["Award"][k] = v;
    if (doPart.is_object())
        for (auto& [k, v] : doPart.items()) req["Do"][k] = v;
    playerdeps::send(MSG_TYPE::RISK_REQ, req);
}

void exploreManager::teamInfoReq() { sendVenture(VENTURE_MSG::ALL_INFO); }

bool exploreManager::teamAwardReq(int64_t idx) {
    // One claim at a time: there is a single place to remember the team, and a second claim would
    // overwrite it before the first was answered. The caller learns from false that nothing was
    // sent.
    if (ventureClaimPending()) return false;
    // Stored plus one because 0 means no claim, so team 0 is held as 1.
    ventureAwardIdx_ = idx + 1;
    claimSentAt_ = playerdeps::svrNow();
    claimConnection_ = netconn::current();
    sendVenture(VENTURE_MSG::GET_AWARD, {{"Idx", idx}});
    return true;
}

void exploreManager::createTeamReq(int64_t scheme, int64_t duration, int64_t idx) {
    sendVenture(VENTURE_MSG::BEGIN_VEN, nullptr, {{"Type", scheme}, {"SubType", duration}, {"Idx", idx}});
}

void exploreManager::addTeamReq() { sendVenture(VENTURE_MSG::ADD_TEAM); }

bool exploreManager::ventureClaimPending() const {
    // A lost answer must not hold the lock: it ends with the connection or after the wait.
    if (ventureAwardIdx_ == 0 || claimConnection_ != netconn::current()) return false;
    const int64_t waited = plat::satSub(playerdeps::svrNow(), claimSentAt_);
    // A negative wait, which appears when the server time is set back, also releases the lock.
    return waited >= 0 && waited < kClaimWait;
}

// ---- answers ----

void exploreManager::storageExploreInfo(const nlohmann::json& info) {
    const int64_t lvl = plat::jsonInt(info, "Lvl");
    // Compared before mainInfo_ is overwritten, and only once a level has been stored; otherwise
    // the first answer after start would look like a level-up.
    if (stored_ && lvl > mainInfo_.level) levelUp_ = true;
    mainInfo_ = {lvl,
                 plat::jsonInt(info, "MaxGird"),
                 plat::jsonInt(info, "TsNum"),
                 plat::jsonInt(info, "LdNum"),
                 plat::jsonInt(info, "PreResetTime"),
                 plat::jsonInt(info, "TsVal"),
                 plat::jsonInt(info, "MaxTsVal")};
    stored_ = true;
    // onExploreRes must have set haveNew_ for an explore action before this call, because the
    // layout of the slots depends on it.
    auto r = reorderEventLib(plat::jsonArray(info, "SeekOne"), haveNew_);
    eventLib_ = std::move(r.lib);
    running_ = r.running;
    reward_ = r.reward;
    newSlot_ = r.newSlot;
    // Sent last, so that listeners read the new list and its flags together.
    dispatch(EXPLORE_EVENT::ALL_INFO);
}

void exploreManager::onExploreRes(const nlohmann::json& res) {
    const int type = static_cast<int>(plat::jsonInt(res, "MsgType"));
    // A refused request shows its error and changes nothing held here.
    if (const int64_t succ = plat::jsonInt(res, "Succ"); succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    const auto& info = plat::jsonObject(res, "Info");
    switch (type) {
        case EXPLORE_MSG::ADD_TSMAXVAL:
            // The two purchase answers update only their own fields and return early; they do not
            // go through storageExploreInfo.
            mainInfo_.tsVal = plat::jsonInt(info, "TsVal");
            mainInfo_.maxTs = plat::jsonInt(info, "MaxTsVal");
            dispatch(EXPLORE_EVENT::ADD_TSMAX);
            return;
        case EXPLORE_MSG::ADD_MAX_GIRD:
            mainInfo_.maxLib = plat::jsonInt(info, "MaxGird");
            dispatch(EXPLORE_EVENT::ADD_SLOT);
            return;
        case EXPLORE_MSG::EXPLORE_TYPE:
            // Must run before storageExploreInfo replaces eventLib_: 5 events received against 4
            // held means a new one was found, an equal count means none.
            haveNew_ = plat::jsonArray(info, "SeekOne").size() > eventLib_.size();
            break;
        case EXPLORE_MSG::START_EVENT:
        case EXPLORE_MSG::SPEED_EVENT:
        case EXPLORE_MSG::GET_AWARD:
        case EXPLORE_MSG::RESET_INFO:
        case EXPLORE_MSG::GET_ALL_INFO: break;
        case EXPLORE_MSG::ADD_QREEL:
        case EXPLORE_MSG::ADD_TSVAL: return;  // the amounts come with the role push
        default: PLOG_WARN(kTag) << "explore answer of unknown kind " << type; return;
    }
    storageExploreInfo(info);
    const auto& award = plat::jsonObject(res, "AwardMoney");
    const int64_t money = plat::jsonInt(award, "Type"), num = plat::jsonInt(award, "Num");
    // Dispatched after the full update, so a listener that shows the gain already finds the new
    // event list. An award with no type or no amount is not announced.
    if (money != 0 && num != 0) dispatchEvent({{"name", EXPLORE_EVENT::GET_AWARD}, {"awardType", money}, {"awardNum", num}});
}

void exploreManager::storeTeam(const nlohmann::json& one) {
    const int64_t idx = plat::jsonInt(one, "Idx");
    // The index comes from the server and goes straight into teamInfo_, so one outside 0 to
    // kTeamSlots - 1 is logged and dropped.
    if (idx < 0 || idx >= kTeamSlots) {
        PLOG_WARN(kTag) << "venture answer names team slot " << idx;
        return;
    }
    teamInfo_[static_cast<size_t>(idx)] = {plat::jsonInt(one, "Type"), plat::jsonInt(one, "SubType"),
                                           plat::jsonInt(one, "StartTime"), plat::jsonInt(one, "EndTime")};
}

void exploreManager::onVentureRes(const nlohmann::json& res) {
    const int type = static_cast<int>(plat::jsonInt(res, "MsgType"));
    // Each claim answer ends the claim in flight, refused or not; a claim sent on an earlier
    // connection is answered on none.
    const bool ours = claimConnection_ == netconn::current();
    // Read and cleared in one step, ahead of the Succ test, so that a refused claim frees the lock
    // as well.
    const int64_t claimed = type == VENTURE_MSG::GET_AWARD && ours ? std::exchange(ventureAwardIdx_, 0) : 0;
    if (const int64_t succ = plat::jsonInt(res, "Succ"); succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    const auto& info = plat::jsonObject(res, "Info");
    // Keeps the team count between 1 and kTeamSlots whatever the answer says, so it never exceeds
    // the slots there are.
    auto teamCount = [&info] { return std::clamp<int64_t>(plat::jsonInt(info, "MaxNum"), 1, kTeamSlots); };
    switch (type) {
        case VENTURE_MSG::ALL_INFO:
            teamNum_ = teamCount();
            // Only the slots named in the answer are written; the others keep what they held.
            for (const auto& one : plat::jsonArray(info, "Ones")) storeTeam(one);
            dispatch(EXPLORE_EVENT::TEAM_INFO);
            break;
        case VENTURE_MSG::GET_AWARD: {
            // A claim for team 2 was held as 3 and clears teamInfo_[2]. With no claim on record
            // `claimed` is 0 and no team is cleared, but the award is still announced.
            if (claimed >= 1 && claimed <= kTeamSlots) teamInfo_[static_cast<size_t>(claimed - 1)] = {};
            const auto& award = plat::jsonObject(res, "Award");
            dispatchEvent({{"name", EXPLORE_EVENT::VEN_AWARD},
                           {"awardType", plat::jsonInt(award, "Type")},
                           {"awardNum", plat::jsonInt(award, "Num")}});
            break;
        }
        case VENTURE_MSG::BEGIN_VEN:
            // The answer carries the new team with its slot and times, so no second request for
            // the list is needed.
            storeTeam(plat::jsonObject(res, "One"));
            dispatch(EXPLORE_EVENT::CREATE_TEAM);
            break;
        case VENTURE_MSG::ADD_TEAM:
            teamNum_ = teamCount();
            dispatch(EXPLORE_EVENT::TEAM_INFO);
            break;
        default: PLOG_WARN(kTag) << "venture answer of unknown kind " << type; break;
    }
}
