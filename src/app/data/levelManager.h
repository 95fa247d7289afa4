#pragma once
// The campaign model: chapters, sections and stage nodes from the tables, the role's progress in
// the normal, elite and daily sections and in the extreme challenges, the daily-entry counters,
// the enemy line-up of a stage node and the 32 team conditions of roads and extreme challenges.
// It alone decodes the campaign answer and re-publishes it by sub-operation.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/EventComponent.h"

class mainPlayer;
class cardManager;
class monsterCard;
namespace db {
class Row;
class Table;
}  // namespace db

class levelManager : public fw::EventComponent {
public:
    struct SECTION_TYPE {
        static constexpr int NORMAL = 0, ELITE = 1, EVERYDAY = 2;
    };
    // Answer codes of the campaign answer; not always the request codes.
    struct EVENT_ENUM {
        static constexpr int SVR_TG_SECTION_ENTER = 1, SVR_TG_GO = 2, SVR_TG_EXIT = 3, SVR_TG_FIGTH_SELECT = 4,
                             SVR_TG_LINEUP = 5, SVR_TG_SECTION_CHG = 6, SVR_TG_SECTION_AWARD = 7,
                             SVR_TG_EXTREME = 8, SVR_TG_POLY_BUY = 9;
    };
    static constexpr int64_t kNoExtreme = 5010;  // maxExtremeId before any challenge is passed
    static constexpr int64_t kFirstElite = 5011, kFirstDaily = 3001;
    static constexpr int kCondiCount = 32;

    struct SecTypeInfo {
        int64_t lastSel = 0;
        int64_t max = 0;
        int64_t surplusEnter = 0;  // daily only: entries left today
        int64_t surplusBuy = 0;    // daily only: entries bought today
    };
    struct MaxSecInfo {
        int64_t curSectionId = 0;  // highest normal section open to play
        int64_t maxSectionId = 0;  // highest normal section passed; 0 none
        int64_t maxExtremeId = 0;  // highest extreme challenge passed; kNoExtreme none
    };
    struct MonsterSlot {
        int64_t monsterid = 0;  // 0: an empty board slot
        int64_t monsterlv = 0;
    };
    struct LevelRecord {
        int64_t chapter = 0, section = 0, levelId = 0;
        std::array<MonsterSlot, 6> monsterTable{};
    };
    using CondiFunc = bool (*)(const levelManager&, int64_t value, int team);
    using MonsterList = std::vector<std::shared_ptr<monsterCard>>;

    // The card bag is looked up on the owner when a condition needs it (the role object builds
    // the bag first, but hands it out only once all its managers exist).
    explicit levelManager(mainPlayer& owner);
    levelManager(mainPlayer& owner, cardManager& bag);
    ~levelManager();
    levelManager(const levelManager&) = delete;
    levelManager& operator=(const levelManager&) = delete;

    // ---- progress ----
    bool isSecPass(int64_t sectionId) const;
    bool isSecOpen(int64_t sectionId) const;
    bool isEliteOpen() const { return maxSecInfo_.maxSectionId != 0; }
    int64_t getMaxOpenSectionId(int type) const;
    int64_t getMaxOpenChapterId(int type) const { return getMaxOpenSectionId(type) / 10; }
    int64_t getMaxSectionId(int type) const;
    int64_t getMaxChapterId(int type) const { return getMaxSectionId(type) / 10; }
    const MaxSecInfo& getMaxSecInfo() const { return maxSecInfo_; }
    // A record with CurrSectionID, MaxSectionID and MaxExtremeId; replaces the progress whole.
    void setMaxSecInfo(const nlohmann::json& record);
    int64_t getSelSection(int type) const;
    void setSelSection(int type, int64_t sectionId);
    const SecTypeInfo& getNormalSecInfo() const { return normalInfo_; }
    const SecTypeInfo& getEliteSecInfo() const { return eliteInfo_; }
    const SecTypeInfo& getPolySceInfo() const { return ployInfo_; }
    int64_t getPolyCount() const { return ployInfo_.surplusEnter; }
    int64_t getPolyRmbCount() const { return ployInfo_.surplusBuy; }

    // ---- structure ----
    const db::Row* getSectionInfoBySecId(int64_t sectionId) const;
    // The position-th (from 1) section of the chapter in ascending id order, or null.
    const db::Row* getSectionInfo(int64_t chapterId, int position) const;
    bool isSectionExist(int64_t sectionId) const { return getSectionInfoBySecId(sectionId) != nullptr; }
    bool isChapterExist(int64_t chapterId) const { return chapters_.count(chapterId) != 0; }
    int64_t getNextSecId(int64_t sectionId) const;
    int64_t getPreSecId(int64_t sectionId) const;
    std::string getChapterTitle(int64_t chapterId) const;

    // ---- requests ----
    void onEliteInfo();
    void onBuyPoly();

    // ---- stage nodes ----
    const LevelRecord* getMonsterListByLevelId(int64_t tollgateId) const;
    const db::Row* getMonsterCardInfoById(int64_t monsterId) const;
    // The stage node's enemies in board order, without the empty slots.
    MonsterList createMonster(int64_t tollgateId) const;
    int getBranchSelNum(int64_t tollgateId) const;
    bool isBranchRoadEnabled(int road, int team, int64_t tollgateId) const;
    // condiFuncs[k] for k 1 to 32 (entry 0 is empty); condi() answers false for any other id.
    static const std::array<CondiFunc, kCondiCount + 1> condiFuncs;
    bool condi(int64_t id, int64_t value, int team) const;
    // The card bag the conditions count (null only before the role object has its managers).
    const cardManager* cardBag() const;

private:
    SecTypeInfo* infoOf(int type);
    const SecTypeInfo* infoOf(int type) const;
    int64_t highestPassed(const std::map<int64_t, nlohmann::json>& set, int64_t floor) const;
    void onSectionInfoChg(const nlohmann::json& res);
    void onPloySectionRes(const nlohmann::json& res);
    void publish(const char* name, const nlohmann::json& data);

    mainPlayer& owner_;
    cardManager* bag_ = nullptr;
    const db::Table& sectionDef_;
    const db::Table& levelDef_;
    const db::Table& monsterDef_;
    SecTypeInfo normalInfo_, eliteInfo_, ployInfo_;
    MaxSecInfo maxSecInfo_;
    std::map<int64_t, nlohmann::json> eliteSec_, ploySec_;
    std::map<int64_t, std::vector<const db::Row*>> chapters_;
    std::map<int64_t, LevelRecord> levels_;
    fw::SubscriptionBag handlers_;
};
