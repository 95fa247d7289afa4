#pragma once
// The forge's model: what the forge screen has put on the plate (material units or arms), the
// result of the last make, fuse or recast, and the formula records (earlier makes) grouped by the
// star of the arm made. The server decides what a make produces; the model only records answers.
//
// Every make, fuse and recast is a run with its own number (sent as Seq). An answer is matched to
// the run it answers: by its Seq when it echoes one; else (the usual server, which echoes none)
// the oldest run of its kind the screen still waits for, never one it has given up on. A run sent
// on an earlier connection is answered on none: it is dropped once a new connection is made, so
// a lost answer leaves no run in the way of later ones.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "app/data/armManager.h"
#include "engine/Node.h"
#include "framework/EventComponent.h"

class mainPlayer;

class forgeMgr : public fw::EventComponent {
public:
    // FORGE_REQ sub-codes.
    enum FORGE_TYPE { FORGE = 1, FUSE = 2, RECAST = 3 };
    static constexpr int kFormulaQuery = 3;  // ARM_SEARCH_REQ's records query
    static constexpr int kStars = 4;
    static constexpr size_t kMaxStuffs = 10;  // stuffDef positions
    // The manager's one event.
    static constexpr const char* GETFORMULA = "FORMULA_GET";

    // A plate or fuse entry: the screen's item showing it and the material's stuffDef position
    // (or the arm's place in the arm bag's list).
    struct Entry {
        eng::Ptr<eng::Node> btn;
        int idx = 0;
    };
    struct Stuff {
        int64_t type = 0;  // money id
        int64_t num = 0;
        bool operator==(const Stuff&) const = default;
    };
    struct Formula {
        std::string name;
        int64_t armId = 0, time = 0, star = 0;
        std::vector<Stuff> stuffs;
    };
    struct ForgeResult {
        bool succ = false;
        int64_t id = 0, wid = 0;
    };

    // Registers the FORGE_RES and ARM_SEARCH_RES handlers on the current session.
    explicit forgeMgr(mainPlayer& owner);
    ~forgeMgr();

    // Empties the plate, the fuse list and the records and resets both results; the entries'
    // items are left alone (the screen calls it before it has any).
    void initData();

    // The plate, one entry per unit in the order placed.
    int getStuffNum() const { return static_cast<int>(useStuffs_.size()); }
    const std::vector<Entry>& getUseStuff() const { return useStuffs_; }
    void addUseStuff(eng::Ptr<eng::Node> btn, int idx);
    // 1-based; the entry's item leaves the display. Nothing for a place off the list.
    void removeStuffByIdx(size_t i);
    const Entry* getStuffBtnAndIdx(size_t i) const;
    void removeAllUseStuff();
    // The plate as a Moneys list: one element per material in the order of first occurrence.
    nlohmann::json stuffConvert() const;

    // The fuse list, one entry per arm.
    int getArmNum() const { return static_cast<int>(fuseArms_.size()); }
    const std::vector<Entry>& getFuseArm() const { return fuseArms_; }
    void addFuseArm(eng::Ptr<eng::Node> btn, int idx);
    void removeArmByIdx(size_t i);
    const Entry* getArmBtnAndIdx(size_t i) const;
    void removeAllFuseArm();
    const armManager::ArmList& getAllArms() const;

    // Results, read by the screen directly.
    ForgeResult forgeResult;
    bool fuseResult = false;
    void resetForgeResult() { forgeResult = {}; }
    void resetFuseResult() { fuseResult = false; }

    // Requests; each run's request returns the run's number.
    int64_t onForgeReq();
    int64_t onFuseReq();
    int64_t onRecastReq();
    void onFormulaReq();
    // Whether the answer of run `seq` has arrived (the results then tell its outcome).
    bool isAnswered(int64_t seq) const { return answered_.count(seq) != 0; }
    // The screen stops waiting for run `seq`: its answer, when it comes, is ignored.
    void abandon(int64_t seq);

    // Formula records.
    const std::vector<Formula>& info() const { return info_; }
    // The star's records, newest first; nullptr before the first answer or for a star off 1 to 4.
    const std::vector<Formula>* getFormula(int star) const;
    // Publishes "FORMULA_GET" with `data` = the list ({Type, Num} elements).
    void setFormula(const nlohmann::json& list);
    static std::vector<Formula> getFormulaByStar(const std::vector<Formula>& all, int64_t star);
    static void sortByTime(std::vector<Formula>& list);

    void onForgeRes(const nlohmann::json& res);
    void onFormulaRes(const nlohmann::json& res);

private:
    int64_t sendRun(int type, nlohmann::json req);
    static void dropItem(Entry& e);
    static void removeAt(std::vector<Entry>& list, size_t i);
    static const Entry* entryAt(const std::vector<Entry>& list, size_t i);
    static void removeAll(std::vector<Entry>& list);

    mainPlayer& owner_;
    std::vector<Entry> useStuffs_;
    std::vector<Entry> fuseArms_;
    std::vector<Formula> info_;
    std::vector<std::vector<Formula>> allFormula_;  // by star 1 to 4; empty before the first answer
    struct Run {
        int64_t seq = 0;
        int64_t kind = 0;  // its MsgType
        uint64_t connection = 0;
        bool givenUp = false;
    };
    int64_t nextSeq_ = 1;
    std::deque<Run> waiting_;  // runs sent and not answered, in send order
    std::set<int64_t> answered_;
    fw::SubscriptionBag handlers_;
};
