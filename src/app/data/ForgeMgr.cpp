/*
 * Keeps the plate and fuse list the screen fills, turns them into server requests and records what
 * comes back. onForgeReq, onFuseReq and onRecastReq build their own part of a request and hand it
 * to sendRun, which numbers it and queues it in waiting_. onForgeRes takes the matching run off
 * that queue, notes it in answered_ and sets forgeResult or fuseResult. Formula records take a
 * separate path without run numbers: onFormulaReq asks, and onFormulaRes rebuilds info_ and the
 * per-star lists.
 */
#include "app/data/ForgeMgr.h"

#include <algorithm>

#include "app/data/arm.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/ConnectionCount.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
// Answers are kept only for the runs the screen can still ask about.
constexpr size_t kKeptAnswers = 16;
constexpr size_t kKeptRuns = 16;

int64_t stuffMoneyId(int idx) {
    const db::Row* row = db::stuffDef().row(idx);
    return row ? row->intOr("id") : 0;
}
}  // namespace

forgeMgr::forgeMgr(mainPlayer& owner) : owner_(owner) {
    handlers_.add(playerdeps::onAnswer(MSG_TYPE::FORGE_RES, [this](const nlohmann::json& r) { onForgeRes(r); }));
    handlers_.add(playerdeps::onAnswer(MSG_TYPE::ARM_SEARCH_RES, [this](const nlohmann::json& r) { onFormulaRes(r); }));
}

forgeMgr::~forgeMgr() = default;

// Runs in flight and answered_ survive this, so an answer still on its way can match its run and
// fill a result after the reset.
void forgeMgr::initData() {
    useStuffs_.clear();
    fuseArms_.clear();
    info_.clear();
    allFormula_.clear();
    resetForgeResult();
    resetFuseResult();
}

void forgeMgr::dropItem(Entry& e) {
    if (e.btn) e.btn->removeFromParent();
    e.btn = nullptr;
}

// The plate and the fuse list work alike: 1-based places, and an entry leaves with its item.
void forgeMgr::removeAt(std::vector<Entry>& list, size_t i) {
    if (i < 1 || i > list.size()) return;
    dropItem(list[i - 1]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
}

// The pointer leads into the vector, so adding or removing an entry can invalidate it.
const forgeMgr::Entry* forgeMgr::entryAt(const std::vector<Entry>& list, size_t i) {
    return i >= 1 && i <= list.size() ? &list[i - 1] : nullptr;
}

void forgeMgr::removeAll(std::vector<Entry>& list) {
    for (auto& e : list) dropItem(e);
    list.clear();
}

void forgeMgr::addUseStuff(eng::Ptr<eng::Node> btn, int idx) { useStuffs_.push_back({std::move(btn), idx}); }
void forgeMgr::removeStuffByIdx(size_t i) { removeAt(useStuffs_, i); }
const forgeMgr::Entry* forgeMgr::getStuffBtnAndIdx(size_t i) const { return entryAt(useStuffs_, i); }
void forgeMgr::removeAllUseStuff() { removeAll(useStuffs_); }

// Counts units by money id, not by position: entries with ids 7, 9, 7 give Type 7 with Num 2, then
// Type 9 with Num 1. Positions without a stuffDef row share the id 0 and are counted together.
nlohmann::json forgeMgr::stuffConvert() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : useStuffs_) {
        const int64_t type = stuffMoneyId(e.idx);
        auto it = std::find_if(out.begin(), out.end(), [type](const nlohmann::json& m) { return m["Type"] == type; });
        if (it != out.end())
            (*it)["Num"] = (*it)["Num"].get<int64_t>() + 1;
        else
            out.push_back({{"Type", type}, {"Num", 1}});
    }
    return out;
}

void forgeMgr::addFuseArm(eng::Ptr<eng::Node> btn, int idx) { fuseArms_.push_back({std::move(btn), idx}); }
void forgeMgr::removeArmByIdx(size_t i) { removeAt(fuseArms_, i); }
const forgeMgr::Entry* forgeMgr::getArmBtnAndIdx(size_t i) const { return entryAt(fuseArms_, i); }
void forgeMgr::removeAllFuseArm() { removeAll(fuseArms_); }

const armManager::ArmList& forgeMgr::getAllArms() const {
    // Static, so that the returned reference stays valid when the player has no arm bag.
    static const armManager::ArmList kNone;
    const armManager* bag = owner_.getArmManager();
    return bag ? bag->getArmList() : kNone;
}

int64_t forgeMgr::sendRun(int type, nlohmann::json req) {
    // Numbers start at 1, which leaves 0 free to mean an answer without a Seq.
    const int64_t seq = nextSeq_++;
    req["MsgType"] = type;
    req["Seq"] = seq;
    // Queued before the send and stamped with the connection in use now, so that onForgeRes can
    // tell whether the run belongs to an earlier one.
    waiting_.push_back({seq, type, netconn::current(), false});
    // Given-up runs whose answers never came stay only for a while.
    while (waiting_.size() > kKeptRuns) waiting_.pop_front();
    playerdeps::send(MSG_TYPE::FORGE_REQ, req);
    return seq;
}

int64_t forgeMgr::onForgeReq() {
    auto req = playerdeps::request(MSG_TYPE::FORGE_REQ);
    req["Make"]["Moneys"] = stuffConvert();
    return sendRun(FORGE, std::move(req));
}

int64_t forgeMgr::onFuseReq() {
    auto req = playerdeps::request(MSG_TYPE::FORGE_REQ);
    nlohmann::json arms = nlohmann::json::array();
    const auto& bag = getAllArms();
    for (const auto& e : fuseArms_) {
        // The bag may have changed since the arm was placed: a place off the list names nothing.
        if (e.idx < 0 || static_cast<size_t>(e.idx) >= bag.size()) {
            PLOG_WARN("forge") << "fuse entry names no arm of the bag; left out";
            continue;
        }
        const auto& a = bag[static_cast<size_t>(e.idx)];
        arms.push_back({{"ArmID", a->getId()}, {"WID", a->getWid()}, {"Star", a->getStar()}});
    }
    req["Fuse"]["Arms"] = std::move(arms);
    return sendRun(FUSE, std::move(req));
}

// Recasts the arm held in forgeResult, so it must run before resetForgeResult clears it. The
// result holds no star, so that comes from armDef, or is 0 without a row.
int64_t forgeMgr::onRecastReq() {
    auto req = playerdeps::request(MSG_TYPE::FORGE_REQ);
    const db::Row* row = db::armDef().row(forgeResult.id);
    req["Recast"]["Arm"] = {{"ArmID", forgeResult.id}, {"WID", forgeResult.wid}, {"Star", row ? row->intOr("star") : 0}};
    return sendRun(RECAST, std::move(req));
}

void forgeMgr::onFormulaReq() {
    auto req = playerdeps::request(MSG_TYPE::ARM_SEARCH_REQ);
    req["MsgType"] = kFormulaQuery;
    playerdeps::send(MSG_TYPE::ARM_SEARCH_REQ, req);
}

// The run is marked, not removed, so that an answer echoing its Seq is still recognised and
// dropped. The search by kind passes over it.
void forgeMgr::abandon(int64_t seq) {
    for (auto& r : waiting_)
        if (r.seq == seq) r.givenUp = true;
}

void forgeMgr::onForgeRes(const nlohmann::json& res) {
    std::erase_if(waiting_, [](const Run& r) { return r.connection != netconn::current(); });
    const int64_t tagged = plat::jsonInt(res, "Seq");
    const int64_t kind = plat::jsonInt(res, "MsgType");
    // With runs 4 FORGE, 5 FUSE and 6 FORGE waiting, an answer with Seq 6 picks run 6 and takes 4
    // and 5 off the queue too; an untagged FUSE answer picks run 5 and removes only that.
    auto it = tagged != 0
                  ? std::find_if(waiting_.begin(), waiting_.end(), [tagged](const Run& r) { return r.seq == tagged; })
                  : std::find_if(waiting_.begin(), waiting_.end(),
                                 [kind](const Run& r) { return !r.givenUp && r.kind == kind; });
    if (it == waiting_.end()) {
        PLOG_WARN("forge") << "forge answer matches no waiting run; ignored";
        return;
    }
    const Run run = *it;
    // A Seq names its run exactly: runs sent before it were skipped by the server.
    waiting_.erase(tagged != 0 ? waiting_.begin() : it, it + 1);
    if (run.givenUp) {
        PLOG_INFO("forge") << "answer of a run given up on arrived late; ignored";
        return;
    }
    const int64_t seq = run.seq;
    // Noted before Succ is checked, so a refused run also counts as answered. The set is ordered
    // by number, so trimming from the front drops the lowest numbers first.
    answered_.insert(seq);
    while (answered_.size() > kKeptAnswers) answered_.erase(answered_.begin());

    const int64_t succ = plat::jsonInt(res, "Succ");
    // A refusal leaves both results as they were, so an earlier success still shows unless it was
    // reset before the request.
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    switch (kind) {
        case FORGE:
        // A recast overwrites the forge result, so the next recast takes the new arm.
        case RECAST: forgeResult = {true, plat::jsonInt(res, "ArmID"), plat::jsonInt(res, "ArmWID")}; break;
        case FUSE: fuseResult = true; break;
        default: PLOG_WARN("forge") << "forge answer of an unknown kind; nothing recorded"; break;
    }
}

const std::vector<forgeMgr::Formula>* forgeMgr::getFormula(int star) const {
    if (allFormula_.empty() || star < 1 || star > kStars) return nullptr;
    return &allFormula_[static_cast<size_t>(star - 1)];
}

void forgeMgr::setFormula(const nlohmann::json& list) { dispatchEvent({{"name", GETFORMULA}, {"data", list}}); }

std::vector<forgeMgr::Formula> forgeMgr::getFormulaByStar(const std::vector<Formula>& all, int64_t star) {
    std::vector<Formula> out;
    for (const auto& f : all)
        if (f.star == star) out.push_back(f);
    return out;
}

void forgeMgr::sortByTime(std::vector<Formula>& list) {
    // A stable sort keeps records of equal time in the order they came.
    std::stable_sort(list.begin(), list.end(), [](const Formula& a, const Formula& b) { return a.time > b.time; });
}

void forgeMgr::onFormulaRes(const nlohmann::json& res) {
    if (plat::jsonInt(res, "MsgType") != kFormulaQuery) return;
    info_.clear();
    for (const auto& r : plat::jsonArray(plat::jsonObject(res, "Record"), "Record")) {
        Formula f{plat::jsonText(r, "Name"), plat::jsonInt(r, "ArmID"), plat::jsonInt(r, "Time"), plat::jsonInt(r, "Star"), {}};
        for (const auto& m : plat::jsonArray(r, "Moneys")) f.stuffs.push_back({plat::jsonInt(m, "Type"), plat::jsonInt(m, "Num")});
        info_.push_back(std::move(f));
    }
    // There is one list per star even when it has no records, so getFormula can index by star - 1.
    // A record with a star off 1 to 4 stays in info_ but enters no list.
    allFormula_.assign(kStars, {});
    for (int star = 1; star <= kStars; ++star) {
        auto& list = allFormula_[static_cast<size_t>(star - 1)];
        list = getFormulaByStar(info_, star);
        sortByTime(list);
    }
}
