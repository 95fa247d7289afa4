/*
 * Builds the chapter, section and stage structure from the tables once, at construction, and keeps
 * the player's progress beside it to answer what is open, what is passed, which enemies a stage
 * holds and whether a team meets a road's condition. Normal progress comes in through
 * setMaxSecInfo(), elite and daily progress through the answer to the request the constructor
 * sends; until then the queries work on zeros and empty sets. The section's type in its table row
 * decides which progress applies. Chapter lists point at table rows, so the tables must outlive
 * the manager.
 */
#include "app/data/levelManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/monsterCard.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

// Digits of a six-digit tollgate id: the 3rd is the chapter, the 4th the slot, the 6th the level
// (the 5th is not read).
levelManager::LevelRecord levelRecordOf(const db::Row& row) {
    levelManager::LevelRecord rec;
    const std::string digits = std::to_string(row.key());
    // Id 123456 gives chapter 3, section 4 and level 6. A shorter id leaves all three at 0 instead
    // of reading past the end of the string.
    if (digits.size() >= 6) {
        rec.chapter = digits[2] - '0';
        rec.section = digits[3] - '0';
        rec.levelId = digits[5] - '0';
    }
    for (int i = 0; i < 6; ++i) {
        // The table's columns are numbered from 1, the array from 0.
        rec.monsterTable[i].monsterid = row.intOr(db::FieldName::numbered("monsterid", i + 1));
        rec.monsterTable[i].monsterlv = row.intOr(db::FieldName::numbered("monsterlv", i + 1));
    }
    return rec;
}

// Odd conditions test the team; each even one answers the negation of the odd one before it.
template <bool (*Test)(const cardManager&, int64_t, int)>
bool holds(const levelManager& m, int64_t value, int team) {
    const cardManager* bag = m.cardBag();
    return bag && Test(*bag, value, team);
}
template <bool (*Test)(const cardManager&, int64_t, int)>
bool fails(const levelManager& m, int64_t value, int team) {
    // Negates the whole of holds(), the test for the bag included: with no bag the odd condition
    // is false and its even partner true.
    return !holds<Test>(m, value, team);
}

// The grade is a template argument so that each instance has the plain three-parameter signature
// that holds and fails accept.
template <int64_t Grade>
bool gradeAtLeast(const cardManager& b, int64_t v, int t) { return b.getCardNumByGrade(Grade, t) >= v; }
template <int64_t Career>
bool careerAtLeast(const cardManager& b, int64_t v, int t) { return b.getCardNumByCareer(Career, t) >= v; }
bool levelsAtLeast(const cardManager& b, int64_t v, int t) { return b.getTeamPlayerTotalLv(t) >= v; }
bool spyAtLeast(const cardManager& b, int64_t v, int t) { return b.getTeamPlayerTotalSpy(t) >= v; }
// Here the value is a group id to look for, not a minimum, and the bag takes the team first.
// hasKind below works the same way with a card id.
bool hasGroup(const cardManager& b, int64_t v, int t) { return b.isTeamExistCardByGroupId(t, v); }
bool cardsAtLeast(const cardManager& b, int64_t v, int t) { return b.getTeamPlayerNum(t) >= v; }
bool hasKind(const cardManager& b, int64_t v, int t) { return b.isTeamPlayerByIdExist(t, v); }

// Yields two neighbouring table entries, the test and its negation. A comma inside a test's
// template arguments would split it into two macro arguments.
#define GAME_CONDI_PAIR(test) &holds<test>, &fails<test>
using G = cardManager::GRADE;
using C = cardManager::CAREER;

}  // namespace

// The index is the condition id stored in the stage table, so the order is part of the data and a
// new pair belongs at the end, with kCondiCount raised by 2. Id 3 with value 2 asks for at least
// two cards of grade BING; id 4 with value 2 is true with fewer. One null and 16 pairs fill the 33
// entries; a missing pair would leave null pointers at the end that condi() would call.
const std::array<levelManager::CondiFunc, levelManager::kCondiCount + 1> levelManager::condiFuncs = {
    nullptr,
    GAME_CONDI_PAIR(gradeAtLeast<G::ZHI>),      // 1, 2
    GAME_CONDI_PAIR(gradeAtLeast<G::BING>),     // 3, 4
    GAME_CONDI_PAIR(gradeAtLeast<G::QIANG>),    // 5, 6
    GAME_CONDI_PAIR(gradeAtLeast<G::XIONG>),    // 7, 8
    GAME_CONDI_PAIR(gradeAtLeast<G::KUANG>),    // 9, 10
    GAME_CONDI_PAIR(gradeAtLeast<G::SHEN>),     // 11, 12
    GAME_CONDI_PAIR(careerAtLeast<C::ANSHA>),   // 13, 14
    GAME_CONDI_PAIR(careerAtLeast<C::BAIREN>),  // 15, 16
    GAME_CONDI_PAIR(careerAtLeast<C::ZHUIJI>),  // 17, 18
    GAME_CONDI_PAIR(careerAtLeast<C::SHOUHU>),  // 19, 20
    GAME_CONDI_PAIR(careerAtLeast<C::JIMOU>),   // 21, 22
    GAME_CONDI_PAIR(levelsAtLeast),             // 23, 24
    GAME_CONDI_PAIR(spyAtLeast),                // 25, 26
    GAME_CONDI_PAIR(hasGroup),                  // 27, 28
    GAME_CONDI_PAIR(cardsAtLeast),              // 29, 30
    GAME_CONDI_PAIR(hasKind),                   // 31, 32
};
#undef GAME_CONDI_PAIR

// Setting the bag after the delegated constructor is early enough, since that one only builds the
// structure and sends a request. From then on cardBag() prefers this bag to the owner's.
levelManager::levelManager(mainPlayer& owner, cardManager& bag) : levelManager(owner) { bag_ = &bag; }

levelManager::levelManager(mainPlayer& owner)
    : owner_(owner), sectionDef_(db::sectionDef()), levelDef_(db::tollgateDef()), monsterDef_(db::monDef()) {
    // Both handlers are registered before onEliteInfo() sends its request at the end, so its
    // answer finds them in place. They capture this, and handlers_ is the last member and so the
    // first to be destroyed.
    handlers_.add(playerdeps::onAnswer(MSG_TYPE::PLOY_SECTION_INFO_RES,
                                       [this](const nlohmann::json& r) { onPloySectionRes(r); }));
    handlers_.add(
        playerdeps::onAnswer(MSG_TYPE::TOLLGATE_RES, [this](const nlohmann::json& r) { onSectionInfoChg(r); }));

    for (const auto& row : levelDef_.rows()) levels_[row.key()] = levelRecordOf(row);
    for (const auto& row : sectionDef_.rows()) {
        // A section of an unknown type counts towards no maximum but still joins its chapter's
        // list.
        if (SecTypeInfo* info = infoOf(static_cast<int>(row.intOr("type"))))
            info->max = std::max(info->max, row.key());
        chapters_[row.intOr("chapterid")].push_back(&row);
    }
    // Sorted only after all rows are collected, because getSectionInfo() counts positions by
    // ascending id, not by table order.
    for (auto& [id, list] : chapters_)
        std::sort(list.begin(), list.end(), [](const db::Row* a, const db::Row* b) { return a->key() < b->key(); });
    onEliteInfo();
}

levelManager::~levelManager() = default;

const cardManager* levelManager::cardBag() const { return bag_ ? bag_ : owner_.getCardManager(); }

void levelManager::publish(const char* name, const nlohmann::json& data) {
    dispatchEvent({{"name", name}, {"data", data}});
}

// ---- progress ----

const levelManager::SecTypeInfo* levelManager::infoOf(int type) const {
    switch (type) {
        case SECTION_TYPE::NORMAL: return &normalInfo_;
        case SECTION_TYPE::ELITE: return &eliteInfo_;
        case SECTION_TYPE::EVERYDAY: return &ployInfo_;
        default: return nullptr;
    }
}

levelManager::SecTypeInfo* levelManager::infoOf(int type) {
    // The const overload holds the one switch; casting its result back is legal because this
    // object is not const here.
    return const_cast<SecTypeInfo*>(std::as_const(*this).infoOf(type));
}

// Normal sections are passed up to a threshold, so with maxSectionId 15 section 14 is passed and
// 16 is not. Elite and daily sections are passed one by one: having an entry in the map is the
// mark. An unknown section or type counts as not passed.
bool levelManager::isSecPass(int64_t sectionId) const {
    const db::Row* row = getSectionInfoBySecId(sectionId);
    if (!row) return false;
    switch (row->intOr("type")) {
        case SECTION_TYPE::NORMAL: return sectionId <= maxSecInfo_.maxSectionId;
        case SECTION_TYPE::ELITE: return eliteSec_.count(sectionId) != 0;
        case SECTION_TYPE::EVERYDAY: return ploySec_.count(sectionId) != 0;
        default: return false;
    }
}

// An elite or daily section opens when its predecessor is passed, and isSecPass() judges that one
// by its own type, so the chain may cross types. The first daily section is open without a
// predecessor.
bool levelManager::isSecOpen(int64_t sectionId) const {
    const db::Row* row = getSectionInfoBySecId(sectionId);
    if (!row) return false;
    switch (row->intOr("type")) {
        case SECTION_TYPE::NORMAL: return sectionId <= maxSecInfo_.curSectionId;
        case SECTION_TYPE::ELITE: return isSecPass(row->intOr("preId"));
        case SECTION_TYPE::EVERYDAY: return sectionId == kFirstDaily || isSecPass(row->intOr("preId"));
        default: return false;
    }
}

int64_t levelManager::highestPassed(const std::map<int64_t, nlohmann::json>& set, int64_t floor) const {
    // The map is ordered by id, so its last key is the highest. The floor also answers for an
    // empty set, so getting it back doesn't prove that the section is passed.
    return set.empty() ? floor : std::max(floor, set.rbegin()->first);
}

int64_t levelManager::getMaxOpenSectionId(int type) const {
    switch (type) {
        case SECTION_TYPE::NORMAL: return maxSecInfo_.curSectionId;
        case SECTION_TYPE::ELITE: {
            // Starts from the highest passed elite section, or the first one, and moves on by one
            // if the next is open. Suppose 5011 leads to 5012 and back: with nothing passed the
            // result is 5011, once 5011 is passed it is 5012. At the end of a chain getNextSecId()
            // returns m itself, so both outcomes are the same.
            const int64_t m = highestPassed(eliteSec_, kFirstElite);
            if (m == eliteInfo_.max) return m;
            const int64_t n = getNextSecId(m);
            return isSecPass(getPreSecId(n)) ? n : m;
        }
        case SECTION_TYPE::EVERYDAY: return highestPassed(ploySec_, kFirstDaily);
        default: return 0;
    }
}

int64_t levelManager::getMaxSectionId(int type) const {
    const SecTypeInfo* info = infoOf(type);
    return info ? info->max : 0;
}

void levelManager::setMaxSecInfo(const nlohmann::json& record) {
    // Filled by position, so the values must follow the field order of MaxSecInfo; all are
    // int64_t, and a swap would compile unnoticed.
    maxSecInfo_ = {plat::jsonInt(record, "CurrSectionID"), plat::jsonInt(record, "MaxSectionID"),
                   plat::jsonInt(record, "MaxExtremeId")};
}

int64_t levelManager::getSelSection(int type) const {
    const SecTypeInfo* info = infoOf(type);
    return info ? info->lastSel : 0;
}

// Keeps the choice per section type only; the id isn't checked, and an unknown type is ignored.
void levelManager::setSelSection(int type, int64_t sectionId) {
    if (SecTypeInfo* info = infoOf(type)) info->lastSel = sectionId;
}

// ---- structure ----

const db::Row* levelManager::getSectionInfoBySecId(int64_t sectionId) const { return sectionDef_.row(sectionId); }

const db::Row* levelManager::getSectionInfo(int64_t chapterId, int position) const {
    auto it = chapters_.find(chapterId);
    if (it == chapters_.end() || position < 1 || position > static_cast<int>(it->second.size())) return nullptr;
    return it->second[static_cast<size_t>(position - 1)];
}

// Returns the section's own id at the end of the chain or for an unknown id, so callers compare
// the result with what they passed in. getPreSecId() differs: it answers 0 when there is no row.
int64_t levelManager::getNextSecId(int64_t sectionId) const {
    const db::Row* row = getSectionInfoBySecId(sectionId);
    const int64_t next = row ? row->intOr("nextId") : 0;
    return next != 0 ? next : sectionId;
}

int64_t levelManager::getPreSecId(int64_t sectionId) const {
    const db::Row* row = getSectionInfoBySecId(sectionId);
    return row ? row->intOr("preId") : 0;
}

// The title picture is read from the chapter's first section; an unknown chapter gives an empty
// string, not a bare directory.
std::string levelManager::getChapterTitle(int64_t chapterId) const {
    const db::Row* first = getSectionInfo(chapterId, 1);
    return first ? "photo/sectionDes/" + std::string(first->strOr("titlePic")) : std::string();
}

// ---- requests and answers ----

void levelManager::onEliteInfo() {
    auto req = playerdeps::request(MSG_TYPE::PLOY_SECTION_INFO_REQ);
    req["Invaild"] = 0;
    playerdeps::send(MSG_TYPE::PLOY_SECTION_INFO_REQ, req);
}

void levelManager::onBuyPoly() {
    nlohmann::json req = nlohmann::json::object();
    req["MsgType"] = 9;
    playerdeps::send(MSG_TYPE::TOLLGATE_REQ, req);
}

// The first five codes share one event with the whole answer, so listeners tell them apart by
// MsgType. A section change is only stored, without an event, and the challenge ranking passes on
// just its list.
void levelManager::onSectionInfoChg(const nlohmann::json& res) {
    switch (plat::jsonInt(res, "MsgType")) {
        case EVENT_ENUM::SVR_TG_SECTION_ENTER:
        case EVENT_ENUM::SVR_TG_GO:
        case EVENT_ENUM::SVR_TG_FIGTH_SELECT:
        case EVENT_ENUM::SVR_TG_LINEUP:
        case EVENT_ENUM::SVR_TG_SECTION_AWARD: publish(EVENT_CODE::UPDATELEVELSEL, res); break;
        case EVENT_ENUM::SVR_TG_SECTION_CHG: setMaxSecInfo(plat::jsonObject(res, "SectionChg")); break;
        case EVENT_ENUM::SVR_TG_EXTREME: publish(EVENT_CODE::CHALLENGE_RANK, plat::jsonArray(res, "RankInfos")); break;
        case EVENT_ENUM::SVR_TG_POLY_BUY: publish(EVENT_CODE::BUYPOLY, res); break;
        default: break;  // code 3 and unknown codes
    }
}

// Merges the entries: a known id is overwritten, and ids not named in the answer stay. The table
// row, not the answer, decides whether an entry is elite or daily, and ids without a row are
// skipped. An error code leaves everything as it was.
void levelManager::onPloySectionRes(const nlohmann::json& res) {
    if (const int64_t code = plat::jsonInt(res, "Succ"); code != 0) {
        playerdeps::showErrorTips(code);
        return;
    }
    for (const auto& entry : plat::jsonArray(res, "One")) {
        const int64_t id = plat::jsonInt(entry, "ID");
        const db::Row* row = getSectionInfoBySecId(id);
        if (!row) continue;
        const int64_t type = row->intOr("type");
        if (type == SECTION_TYPE::ELITE) eliteSec_[id] = entry;
        else if (type == SECTION_TYPE::EVERYDAY) ploySec_[id] = entry;
    }
    ployInfo_.surplusEnter = plat::jsonInt(res, "PolyLastEnterTime");
    ployInfo_.surplusBuy = plat::jsonInt(res, "PolyRMBEnterTime");
}

// ---- stage nodes ----

const levelManager::LevelRecord* levelManager::getMonsterListByLevelId(int64_t tollgateId) const {
    auto it = levels_.find(tollgateId);
    return it != levels_.end() ? &it->second : nullptr;
}

const db::Row* levelManager::getMonsterCardInfoById(int64_t monsterId) const { return monsterDef_.row(monsterId); }

levelManager::MonsterList levelManager::createMonster(int64_t tollgateId) const {
    MonsterList out;
    const LevelRecord* rec = getMonsterListByLevelId(tollgateId);
    if (!rec) {
        PLOG_WARN("level") << "no stage node " << tollgateId;
        return out;
    }
    // Empty slots are dropped, so the result closes up: monsters in slots 0, 2 and 5 become
    // entries 0, 1 and 2. An unknown stage gives an empty list.
    for (const auto& slot : rec->monsterTable) {
        if (slot.monsterid == 0) continue;
        const db::Row* row = getMonsterCardInfoById(slot.monsterid);
        // An unknown monster keeps its place: the fight view matches enemies by position.
        if (!row) PLOG_WARN("level") << "stage node " << tollgateId << ": no monster " << slot.monsterid;
        out.push_back(monsterCard::create(row, slot.monsterlv));
    }
    return out;
}

int levelManager::getBranchSelNum(int64_t tollgateId) const {
    const db::Row* row = levelDef_.row(tollgateId);
    if (!row) return 0;
    int n = 0;
    for (int i = 1; i <= 3; ++i)
        if (row->intOr(db::FieldName::numbered("condiId", i)) > 0) ++n;
    return n;
}

bool levelManager::isBranchRoadEnabled(int road, int team, int64_t tollgateId) const {
    const db::Row* row = levelDef_.row(tollgateId);
    if (!row || road < 1 || road > 3) return false;
    const int64_t id = row->intOr(db::FieldName::numbered("condiId", road));
    // A road without a condition id counts as closed, not as free. Testing the id first also
    // spares condi() a warning for every such road.
    return id > 0 && condi(id, row->intOr(db::FieldName::numbered("condiVal", road)), team);
}

bool levelManager::condi(int64_t id, int64_t value, int team) const {
    // This range keeps the index inside the table and away from its null entry 0.
    if (id < 1 || id > kCondiCount) {
        PLOG_WARN("level") << "no team condition " << id;
        return false;
    }
    return condiFuncs[static_cast<size_t>(id)](*this, value, team);
}
