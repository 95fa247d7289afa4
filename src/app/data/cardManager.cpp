/*
 * Keeps the role's cards together with the team, cure and book records that refer to them, and
 * turns server answers into state changes followed by events. The card objects live in one bag
 * list; teams, cure slots and the remembered requests hold instance ids that are looked up again
 * at each use, so an id may outlive its card. Team, lock and board requests change no card or team
 * when sent; the answer does that, or is passed on as an event. Cards must be loaded before teams
 * and cure slots, because the team index and the cure end time are written only to a card already
 * in the bag. Sorting reorders the bag itself, so what callers see as bag order is the last sort
 * plus later additions.
 */
#include "app/data/cardManager.h"

#include <algorithm>
#include <optional>

#include "app/data/cardDeps.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "framework/ui/CheckBox.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
// HP over maximum; a card without a maximum misses nothing.
double hpRatio(const playerCard& c) {
    // The casts keep the fraction: 50 of 200 HP gives 0.25, where integer division would give 0.
    return c.getMaxHp() > 0 ? static_cast<double>(c.getHp()) / static_cast<double>(c.getMaxHp()) : 1.0;
}

// Guards each use of team - 1 as an index into teams_.
bool validTeam(int team) { return team >= 1 && team <= cardManager::kTeamCount; }
}  // namespace

cardManager::cardManager(mainPlayer& owner) : owner_(owner) {
    // Binds an answer id to a member function. The lambda captures this, so the subscription is
    // kept in handlers_, a member that goes away with the manager.
    auto on = [this](int id, void (cardManager::*fn)(const nlohmann::json&)) {
        handlers_.add(playerdeps::onAnswer(id, [this, fn](const nlohmann::json& r) { (this->*fn)(r); }));
    };
    on(MSG_TYPE::TEAM_RES, &cardManager::onTeamRes);
    on(MSG_TYPE::CARD_INFO_CHG, &cardManager::onCardChgRes);
    on(MSG_TYPE::CARD_LOCK_RSP, &cardManager::onLockRes);
    on(MSG_TYPE::CARD_MATRIX_RSP, &cardManager::onMatrixRes);
    on(MSG_TYPE::TUJIAN_RES, &cardManager::onBookInfoRes);
    relay(MSG_TYPE::CARD_STREN_RES, EVENT_CODE::UPDATESTREN);
    relay(MSG_TYPE::CARD_CURE_RES, EVENT_CODE::UPDATECURE);
    relay(MSG_TYPE::CARD_STUNT_RES, EVENT_CODE::UPDATESTUNT);
    relay(MSG_TYPE::CARD_XL_RES, EVENT_CODE::UPDATETRAIN);
    relay(MSG_TYPE::CARD_ACTIVE_RES, EVENT_CODE::UPDATESKILL);

    // Every entry starts closed and is opened by insertBookInfo. If two rows share a bookIndex,
    // the later one replaces the earlier.
    for (const auto& row : db::cardDef().rows()) book_[row.intOr("bookIndex")] = {row.intOr("id"), false};
    // The index stores the addresses of table rows, not copies, so the table must stay in place
    // for as long as the manager is used.
    for (const auto& row : db::matrixtxt().rows())
        matrixIndex_[{row.intOr("type"), row.intOr("lvl"), row.intOr("pos")}] = &row;
}

cardManager::~cardManager() = default;

// Passes the whole answer on under "data" without reading it, failures included; the listener has
// to check the result. Only the pointer eventName is captured, so the text must outlive the
// subscription.
void cardManager::relay(int msgType, const char* eventName) {
    handlers_.add(playerdeps::onAnswer(msgType, [this, eventName](const nlohmann::json& r) {
        dispatchEvent({{"name", eventName}, {"data", r}});
    }));
}

// ---- bag ----

cardManager::CardPtr cardManager::createPlayerCard(const nlohmann::json& record) {
    // Appends without looking for the same WID. Use changeCard when the card may already be in the
    // bag, since getCardByWid finds only the first match.
    auto card = playerCard::fromRecord(record);
    cards_.push_back(card);
    return card;
}

// Only the bag changes: team lists keep the id, and getTeamByIndex filters it out. The event goes
// out even when no card had that WID.
void cardManager::removeCard(int64_t wid) {
    auto it = std::find_if(cards_.begin(), cards_.end(), [wid](const CardPtr& c) { return c->getWid() == wid; });
    if (it != cards_.end()) cards_.erase(it);
    dispatch(EVENT_CODE::REMOVECARD);
}

void cardManager::changeCard(const nlohmann::json& record) {
    const int64_t wid = plat::jsonInt(record, "WID");
    // A known card is updated in place, so holders of its shared pointer see the new data. An
    // unknown WID becomes a new card at the end of the bag.
    if (auto card = getCardByWid(wid)) card->changeCardData(record);
    else createPlayerCard(record);
    dispatchEvent({{"name", EVENT_CODE::UPDATECARD}, {"wid", wid}});
    newCureJudge();
}

// A linear search that returns null for an unknown id. Team and cure ids can be stale, so callers
// test the result.
cardManager::CardPtr cardManager::getCardByWid(int64_t wid) const {
    for (const auto& c : cards_)
        if (c->getWid() == wid) return c;
    return nullptr;
}

bool cardManager::isNewCard(int64_t kindId) const {
    // Meant to be asked after the card was added: the first copy counts 1 and is new, a second
    // makes it 2 and is not. A kind that is absent also gives true.
    return std::count_if(cards_.begin(), cards_.end(), [kindId](const CardPtr& c) { return c->getId() == kindId; }) <= 1;
}

bool cardManager::isCardExist(int64_t kindId) const {
    return std::any_of(cards_.begin(), cards_.end(), [kindId](const CardPtr& c) { return c->getId() == kindId; });
}

void cardManager::resetAllData() {
    // The book, the lock request and the waiting board requests are left as they are.
    maxGridNum_ = 0;
    cards_.clear();
    cureSlots_.clear();
    for (auto& t : teams_) t.clear();
}

void cardManager::resetFromRoleDetail(const nlohmann::json& cardPart, const nlohmann::json& teamPart) {
    resetAllData();
    setMaxGridNum(plat::jsonInt(cardPart, "Maxnum"));
    // The cards come first because addTeamPlayer looks each one up to set its team index. Team and
    // position follow from the array order: the third TeamCards entry of the second team goes to
    // team 2, position 3.
    for (const auto& rec : plat::jsonArray(cardPart, "Cards")) createPlayerCard(rec);
    int team = 0;
    for (const auto& t : plat::jsonArray(teamPart, "Teams")) {
        ++team;
        int position = 0;
        for (const auto& c : plat::jsonArray(t, "TeamCards")) addTeamPlayer(plat::jsonInt(c, "WID"), team, ++position);
    }
}

// ---- teams ----

const std::vector<int64_t>* cardManager::teamList(int team) const {
    return validTeam(team) ? &teams_[static_cast<size_t>(team - 1)] : nullptr;
}

const std::vector<int64_t>& cardManager::getTeamWids(int team) const {
    // Lets an invalid team number return a reference to an empty list, so callers can loop over it
    // without a null check.
    static const std::vector<int64_t> none;
    const auto* list = teamList(team);
    return list ? *list : none;
}

void cardManager::addTeamPlayer(int64_t wid, int team, int position) {
    if (!validTeam(team) || position < 1) {
        PLOG_WARN("cards") << "no team " << team << " position " << position << " for card " << wid;
        return;
    }
    auto& list = teams_[static_cast<size_t>(team - 1)];
    // A position past the end appends, so gaps close up: position 4 in a list of two cards is
    // stored third. A position within the list overwrites the id there.
    if (list.size() < static_cast<size_t>(position)) list.push_back(wid);
    else list[static_cast<size_t>(position - 1)] = wid;
    if (auto card = getCardByWid(wid)) card->setTeamIndex(team);
}

void cardManager::removeTeamPlayer(int team, int64_t wid) {
    if (!validTeam(team)) return;
    auto& list = teams_[static_cast<size_t>(team - 1)];
    // Drops each occurrence of the WID and does nothing when it is absent.
    list.erase(std::remove(list.begin(), list.end(), wid), list.end());
}

cardManager::CardList cardManager::getTeamByIndex(int team) const {
    CardList out;
    for (int64_t wid : getTeamWids(team))
        if (auto card = getCardByWid(wid)) out.push_back(std::move(card));
    return out;
}

cardManager::CardPtr cardManager::getTeamPlayerByIndex(int team, int position) const {
    const auto& list = getTeamWids(team);
    // Positions count the stored ids, stale ones included. With ids 7, 8, 9 and card 8 gone,
    // position 2 gives null here, while the second card of getTeamByIndex is 9.
    if (position < 1 || static_cast<size_t>(position) > list.size()) return nullptr;
    return getCardByWid(list[static_cast<size_t>(position - 1)]);
}

cardManager::CardPtr cardManager::getTeamPlayerByWid(int team, int64_t wid) const {
    const auto& list = getTeamWids(team);
    // Membership is tested first, so a card that is in the bag but not in this team gives null.
    if (std::find(list.begin(), list.end(), wid) == list.end()) return nullptr;
    return getCardByWid(wid);
}

int cardManager::getVaildTeamNum() const {
    int n = 0;
    // Adds 1 for each team with at least one card still in the bag; a team holding only stale ids
    // does not count.
    for (int team = 1; team <= kTeamCount; ++team) n += !getTeamByIndex(team).empty();
    return n;
}

// Shared by the three team requests. A WID of 0 leaves its pair of fields out: op 1 sends only the
// bag card, op 2 only the team card, op 3 both. The team list itself changes when onTeamRes gets
// the answer.
void cardManager::sendTeamReq(int team, int op, int64_t teamWid, int64_t bagWid) {
    // The request names a card by kind and instance; a WID not in the bag is sent with kind 0.
    auto kindOf = [this](int64_t wid) {
        auto card = getCardByWid(wid);
        return card ? card->getId() : 0;
    };
    auto req = playerdeps::request(MSG_TYPE::TEAM_REQ);
    // Teams are 0-based on the wire, so team 1 is sent as 0; onTeamRes adds the 1 back.
    req["TeamIdx"] = team - 1;
    req["Op"] = op;
    if (teamWid != 0) {
        req["TeamCardID"] = kindOf(teamWid);
        req["TeamCardWID"] = teamWid;
    }
    if (bagWid != 0) {
        req["PkgCardID"] = kindOf(bagWid);
        req["PkgCardWID"] = bagWid;
    }
    playerdeps::send(MSG_TYPE::TEAM_REQ, req);
}

void cardManager::sendAddTeamPlayer(int team, int64_t wid) { sendTeamReq(team, 1, 0, wid); }
void cardManager::sendLeaveTeam(int team, int64_t wid) { sendTeamReq(team, 2, wid, 0); }
void cardManager::changeTeamInfo(int team, int64_t teamWid, int64_t bagWid) { sendTeamReq(team, 3, teamWid, bagWid); }

int64_t cardManager::getTeamPlayerCostTotalTili(int team) const {
    // The sum starts at a fixed 3, so an empty team gives 3 and two cards costing 5 and 6 give 14.
    int64_t sum = 3;
    for (const auto& c : getTeamByIndex(team)) sum += c->getTiliCost();
    return sum;
}

int64_t cardManager::getTeamPlayerTotalLv(int team) const {
    int64_t sum = 0;
    for (const auto& c : getTeamByIndex(team)) sum += c->getLv();
    return sum;
}

int64_t cardManager::getTeamPlayerTotalSpy(int team) const {
    int64_t sum = 0;
    for (const auto& c : getTeamByIndex(team)) sum += c->getZhencha();
    return sum;
}

int cardManager::getCardNumByGrade(int64_t grade, int team) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& c : getTeamByIndex(team)) n += c->getGrade() == grade;
    return n;
}

int cardManager::getCardNumByCareer(int64_t career, int team) const {
    int n = 0;
    for (const auto& c : getTeamByIndex(team)) n += c->getCareer() == career;
    return n;
}

bool cardManager::isTeamPlayerByIdExist(int team, int64_t kindId) const {
    for (const auto& c : getTeamByIndex(team))
        if (c->getId() == kindId) return true;
    return false;
}

bool cardManager::isTeamExistCardByGroupId(int team, int64_t groupId) const {
    for (const auto& c : getTeamByIndex(team))
        if (c->getGroupId() == groupId) return true;
    return false;
}

void cardManager::onTeamRes(const nlohmann::json& res) {
    // A failed request shows its error and leaves the stored team untouched.
    if (const int64_t succ = plat::jsonInt(res, "Succ"); succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    const int team = static_cast<int>(plat::jsonInt(res, "TeamIdx")) + 1;
    if (!validTeam(team)) {
        PLOG_WARN("cards") << "team answer for team index " << team - 1 << " ignored";
        return;
    }
    auto& list = teams_[static_cast<size_t>(team - 1)];
    // The old members lose their team index before the new ones get theirs. In the reverse order,
    // a card that stays in the team would end up with index 0.
    for (int64_t wid : list)
        if (auto card = getCardByWid(wid)) card->setTeamIndex(0);
    list.clear();
    for (const auto& c : plat::jsonArray(plat::jsonObject(res, "Team"), "TeamCards")) {
        const int64_t wid = plat::jsonInt(c, "WID");
        // The id is stored even when the card is not in the bag, so the list keeps the server's
        // positions.
        list.push_back(wid);
        if (auto card = getCardByWid(wid)) card->setTeamIndex(team);
    }
    dispatchEvent({{"name", EVENT_CODE::UPDATETEAM}, {"teamIndex", team}});
}

void cardManager::onCardChgRes(const nlohmann::json& res) {
    const auto& card = plat::jsonObject(res, "Card");
    // Op 1 removes, 2 adds and 3 changes a card; other values are ignored.
    switch (plat::jsonInt(res, "Op")) {
        case 1: removeCard(plat::jsonInt(card, "WID")); break;
        case 2:
            // The event sent after an addition carries no "wid", unlike the one from changeCard,
            // so a listener must not rely on that field.
            createPlayerCard(card);
            dispatch(EVENT_CODE::UPDATECARD);
            break;
        case 3: changeCard(card); break;
        default: break;
    }
}

// ---- cure ----

void cardManager::addCardCureInfo(int idx, const nlohmann::json& record) {
    // The braces fill the struct by position, so the order has to match its fields: kind,
    // instance, end time.
    CardCureSlot slot{plat::jsonInt(record, "ID"), plat::jsonInt(record, "WID"), plat::jsonInt(record, "EndTime")};
    // Slots are numbered from 1 while idx starts at 0, so idx 0 fills slot 1. The slot is recorded
    // even if its card is not in the bag.
    cureSlots_[idx + 1] = slot;
    if (auto card = getCardByWid(slot.cardWid)) card->setOnCureEndTime(slot.endTime);
}

// The pointer leads into the map and stays valid until that slot is removed or the data is reset.
const CardCureSlot* cardManager::getCardCureInfoByIndex(int slot) const {
    auto it = cureSlots_.find(slot);
    return it != cureSlots_.end() ? &it->second : nullptr;
}

void cardManager::removeCardCureInfo(int slot) {
    auto it = cureSlots_.find(slot);
    if (it == cureSlots_.end()) return;
    // Clears the card's end time while the entry can still supply the WID; the erase below
    // invalidates the iterator.
    if (auto card = getCardByWid(it->second.cardWid)) card->setOnCureEndTime(0);
    cureSlots_.erase(it);
}

bool cardManager::isCardOnCure(int64_t wid) const {
    auto card = getCardByWid(wid);
    return card && card->isOnCure();
}

bool cardManager::cureListEmpty() const {
    // Judges by the HP of the cards in the bag, not by the cure slots: true when none is below its
    // maximum, and so also for an empty bag.
    return std::none_of(cards_.begin(), cards_.end(), [](const CardPtr& c) { return c->getHp() < c->getMaxHp(); });
}

void cardManager::newCureJudge() {
    // From role level 10 on, the flag is no longer updated.
    if (carddeps::roleLevel() >= 10) return;
    for (const auto& c : cards_) {
        if (c->isOnCure()) continue;
        // One card that passes this test outside a cure sets the flag and ends the scan, so a
        // later card in the loop cannot clear it again.
        if (c->isPoYi()) {
            isNewCure_ = true;
            return;
        }
        isNewCure_ = false;
    }
}

// ---- lock, board ----

void cardManager::sendLock(int64_t wid, int op, fw::ui::CheckBox* checkBox) {
    auto req = playerdeps::request(MSG_TYPE::CARD_LOCK_REQ);
    req["wid"] = wid;
    req["op"] = op;
    playerdeps::send(MSG_TYPE::CARD_LOCK_REQ, req);
    // onLockRes reads only the result from the answer, so the card, the operation and the box have
    // to be remembered here.
    lock_ = {wid, op, checkBox};
}

void cardManager::forgetLock(const fw::ui::CheckBox* checkBox) {
    // The comparison keeps a closing page from dropping a box that belongs to a newer request.
    if (lock_.box.get() == checkBox) lock_.box.reset();
}

void cardManager::onLockRes(const nlohmann::json& res) {
    if (plat::jsonInt(res, "succ") != 0) return;
    // The card is updated before the box is looked at, so its lock state is right even when the
    // page has closed.
    if (auto card = getCardByWid(lock_.wid)) card->setLock(lock_.op == CRADLOCK::LOCK);
    auto box = lock_.box;
    if (!box) return;
    if (!box->isRunning()) {  // its page has gone
        lock_.box.reset();
        return;
    }
    if (auto* spinner = box->getChildByName("loaddinglock")) spinner->setVisible(false);
    box->stopAllActions();
    // Read before the flip, as the message depends on the old state: a box that was selected
    // becomes unselected and reports CARDUNLOCK.
    const bool wasSelected = box->isSelected();
    box->setSelected(!wasSelected);
    carddeps::showMessageBox(MESSAGE_TIPS(wasSelected ? "CARDUNLOCK" : "CARDLOCK"));
}

void cardManager::UpMatrix(int64_t kindId, int64_t wid, int msgType, int64_t matrixId) {
    auto req = playerdeps::request(MSG_TYPE::CARD_MATRIX_REQ);
    req["CardID"] = kindId;
    req["CardWID"] = wid;
    req["MsgType"] = msgType;
    req["MatrixId"] = matrixId;
    playerdeps::send(MSG_TYPE::CARD_MATRIX_REQ, req);
    // Queued in sending order, which is what onMatrixRes relies on to find the request an answer
    // belongs to. A board request has no guard card, hence the 0.
    matrixAsks_.sent({msgType, wid, matrixId, 0});
}

void cardManager::ChangeEscort(int64_t kindId, int64_t wid, int msgType, int64_t guardKindId, int64_t guardWid) {
    auto req = playerdeps::request(MSG_TYPE::CARD_MATRIX_REQ);
    req["CardID"] = kindId;
    req["CardWID"] = wid;
    req["MsgType"] = msgType;
    req["CardGuardID"] = guardKindId;
    req["CardGuardWID"] = guardWid;
    playerdeps::send(MSG_TYPE::CARD_MATRIX_REQ, req);
    // Shares the queue with UpMatrix because both use the same message and the same answer; the 0
    // stands in the matrixId place.
    matrixAsks_.sent({msgType, wid, 0, guardWid});
}

bool cardManager::isMatrixAsked(int64_t wid, int64_t matrixId) const {
    // Only message type 1 counts, so a waiting guard change for the same card does not make a node
    // look requested.
    return matrixAsks_.anyWaiting([&](const MatrixAsk& a) { return a.msgType == 1 && a.cardWid == wid && a.matrixId == matrixId; });
}

void cardManager::onMatrixRes(const nlohmann::json& res) {
    // The oldest waiting request is this answer's; one whose code the answer does not echo lost
    // its answer (a dropped session) and is passed over.
    const int64_t echoed = plat::jsonInt(res, "MsgType");
    std::optional<MatrixAsk> asked;
    // With types 1 and 2 waiting and an answer echoing 2, the first is taken off and logged and
    // the second is matched. An echo of 0 accepts the oldest, and an empty queue ends the loop
    // with no match.
    while (!asked) {
        const auto a = matrixAsks_.answered();
        if (!a) break;
        if (echoed == 0 || a->msgType == echoed) asked = a;
        else PLOG_INFO("cards") << "board request " << a->msgType << " went unanswered";
    }
    // Checked only after the matching, so a failed answer also uses up its request and the next
    // answer lines up with the right one.
    if (const int64_t succ = plat::jsonInt(res, "Succ"); succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    // Published by the answer's own MsgType only: one that carries none answers nothing we show.
    const int64_t type = echoed;
    nlohmann::json event{{"data", res}};
    // "request" is missing from the event when nothing was waiting, so listeners must check for
    // it.
    if (asked)
        event["request"] = {{"MsgType", asked->msgType}, {"CardWID", asked->cardWid}, {"MatrixId", asked->matrixId},
                            {"CardGuardWID", asked->guardWid}};
    // Type 1 is published as a board change, 2 and 3 as a guard change; other types publish
    // nothing.
    if (type == 1) event["name"] = EVENT_CODE::UPDATA_MATRIX;
    else if (type == 2 || type == 3) event["name"] = EVENT_CODE::UPDATA_ESCORT;
    else return;
    dispatchEvent(event);
}

const db::Row* cardManager::getMartrixAttr(int64_t type, int64_t lvl, int64_t pos) const {
    auto it = matrixIndex_.find({type, lvl, pos});
    if (it == matrixIndex_.end()) {
        PLOG_WARN("cards") << "the martrixAttr is null!";
        return nullptr;
    }
    return it->second;
}

// ---- card book ----

void cardManager::onBookInfoReq() { playerdeps::send(MSG_TYPE::TUJIAN_REQ, playerdeps::request(MSG_TYPE::TUJIAN_REQ)); }

void cardManager::insertBookInfo(int64_t kindId) {
    // The book is keyed by book index, not by kind, so the whole map is searched and each entry of
    // that kind is opened.
    for (auto& [index, entry] : book_)
        if (entry.id == kindId) entry.isOpen = true;
}

bool cardManager::isCardInBook(int64_t kindId) const {
    // The first entry of the kind decides. That is enough because insertBookInfo opens entries of
    // one kind together.
    for (const auto& [index, entry] : book_)
        if (entry.id == kindId) return entry.isOpen;
    return false;
}

const CardBookEntry* cardManager::getCardBookInfo(int64_t bookIndex) const {
    auto it = book_.find(bookIndex);
    return it != book_.end() ? &it->second : nullptr;
}

void cardManager::onBookInfoRes(const nlohmann::json& res) {
    // Opens the listed kinds and closes none, so entries opened earlier stay open. Elements that
    // are not integers are skipped.
    for (const auto& id : plat::jsonArray(res, "CardID"))
        if (id.is_number_integer()) insertBookInfo(id.get<int64_t>());
    // The owner's progress event and the book event both follow the loop, so listeners to either
    // see the updated book.
    owner_.dispatchProgressEvent(MSG_TYPE::TUJIAN_RES);
    dispatch(EVENT_CODE::UPDATECARDBOOK);
}

// ---- sorting ----

void cardManager::sortBy(std::initializer_list<Key> keys) {
    // Turns each key into a number where smaller sorts first. The Down keys are negated: 5 stars
    // become -5 and come before 3 stars at -3.
    auto value = [](const playerCard& c, Key k) -> int64_t {
        switch (k) {
            case Key::TypeDown: return -c.getType();
            case Key::TypeUp: return c.getType();
            case Key::StarDown: return -c.getStar();
            case Key::LvDown: return -c.getLv();
            case Key::LvUp: return c.getLv();
            case Key::IdUp: return c.getId();
            case Key::WidUp: return c.getWid();
            case Key::QualityDown: return -c.getQuality();
            case Key::QualityUp: return c.getQuality();
        }
        return 0;
    };
    // The first key that differs decides. A full tie returns false both ways, as a strict ordering
    // requires, and the stable sort then keeps the previous bag order.
    std::stable_sort(cards_.begin(), cards_.end(), [&](const CardPtr& a, const CardPtr& b) {
        for (Key k : keys) {
            const int64_t va = value(*a, k), vb = value(*b, k);
            if (va != vb) return va < vb;
        }
        return false;
    });
}

// Ending with the WID fixes the order of cards with different instance ids, so the result does not
// depend on the earlier bag order.
void cardManager::sortByCardTypeDown() { sortBy({Key::TypeDown, Key::StarDown, Key::LvDown, Key::IdUp, Key::WidUp}); }
void cardManager::sortByCardTypeUp() { sortBy({Key::TypeUp, Key::StarDown, Key::LvDown, Key::IdUp, Key::WidUp}); }
void cardManager::sortByCardLvDown() { sortBy({Key::LvDown, Key::StarDown, Key::TypeUp, Key::IdUp, Key::WidUp}); }
void cardManager::sortByCardLvUp() { sortBy({Key::LvUp, Key::StarDown, Key::TypeUp, Key::IdUp, Key::WidUp}); }
// No kind or WID key here, so cards equal in quality, stars and level stay in the order the
// previous sort left them.
void cardManager::sortByQualityDown() { sortBy({Key::QualityDown, Key::StarDown, Key::LvUp}); }
void cardManager::sortByCardAuto() { sortBy({Key::QualityDown, Key::LvDown, Key::IdUp, Key::WidUp}); }

void cardManager::sortByQualityUp() {
    sortBy({Key::QualityUp, Key::StarDown, Key::LvUp});
    // Within a run equal in those keys, cards of one kind take the places that kind holds there in
    // WID order; cards of different kinds keep their order. (A plain comparator "WID only within a
    // kind" is no strict weak order.)
    auto same = [](const CardPtr& a, const CardPtr& b) {
        return a->getQuality() == b->getQuality() && a->getStar() == b->getStar() && a->getLv() == b->getLv();
    };
    // The sort above made cards with equal keys neighbours, so each pass handles one run, from
    // begin up to but not including end.
    for (size_t begin = 0; begin < cards_.size();) {
        size_t end = begin + 1;
        while (end < cards_.size() && same(cards_[begin], cards_[end])) ++end;
        // Bag indices held by each kind within the run. For kinds A, B, A with WIDs 9, 4, 2, kind
        // A holds the first and third places; its cards go back as 2 and 9, giving WIDs 2, 4, 9.
        std::map<int64_t, std::vector<size_t>> places;
        for (size_t i = begin; i < end; ++i) places[cards_[i]->getId()].push_back(i);
        for (auto& [kind, idx] : places) {
            CardList group;
            // The cards are copied out before any place is written, since writing straight into
            // the bag would overwrite cards still to be moved.
            for (size_t i : idx) group.push_back(cards_[i]);
            std::sort(group.begin(), group.end(), [](const CardPtr& a, const CardPtr& b) { return a->getWid() < b->getWid(); });
            for (size_t k = 0; k < idx.size(); ++k) cards_[idx[k]] = group[k];
        }
        begin = end;
    }
}

void cardManager::sortByInjuredLevel() {
    // The lowest share of HP comes first: 30 of 100 goes before 400 of 500, although 30 is missing
    // less. Cards without a maximum rank with the fully healed ones.
    std::stable_sort(cards_.begin(), cards_.end(), [](const CardPtr& a, const CardPtr& b) { return hpRatio(*a) < hpRatio(*b); });
}

// Filters by whichever getter is passed in. As a side effect the bag stays in the default order;
// the returned list is separate but shares the card objects.
cardManager::CardList cardManager::autoSortedWhere(int64_t (monsterCard::*field)() const, int64_t value) {
    sortByCardAuto();
    CardList out;
    for (const auto& c : cards_)
        if (((*c).*field)() == value) out.push_back(c);
    return out;
}

cardManager::CardList cardManager::getPlayerCardListByType(int64_t type) { return autoSortedWhere(&monsterCard::getType, type); }
cardManager::CardList cardManager::getPlayerCardListByGrade(int64_t grade) { return autoSortedWhere(&monsterCard::getGrade, grade); }
cardManager::CardList cardManager::getPlayerCardListByCareer(int64_t career) {
    return autoSortedWhere(&monsterCard::getCareer, career);
}
