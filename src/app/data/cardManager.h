#pragma once
// The card bag: the role's card objects in bag order, the capacity, five team lists of card
// instance ids (1-based here, 0-based on the wire), the cure slots, the card book and the board
// texts. It sends the team, lock, board and card-book requests, applies their answers and the
// card pushes, relays five growth answers as events, and keeps the flag of the cure dot.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "app/data/playerCard.h"
#include "app/net/RequestFifo.h"
#include "engine/Ref.h"
#include "framework/EventComponent.h"

class mainPlayer;
namespace fw::ui {
class CheckBox;
}

struct CardCureSlot {
    int64_t cardId = 0;
    int64_t cardWid = 0;
    int64_t endTime = 0;  // server UNIX seconds
};

struct CardBookEntry {
    int64_t id = 0;  // card kind
    bool isOpen = false;
};

class cardManager : public fw::EventComponent {
public:
    using CardList = playerCard::CardList;
    using CardPtr = std::shared_ptr<playerCard>;

    struct GRADE {
        static constexpr int64_t ZHI = 1, BING = 2, QIANG = 3, XIONG = 4, KUANG = 5, SHEN = 6;
    };
    struct CAREER {
        static constexpr int64_t ANSHA = 1, BAIREN = 2, ZHUIJI = 3, SHOUHU = 4, JIMOU = 5;
    };
    struct CRADLOCK {
        static constexpr int UNLOCK = 0, LOCK = 1;
    };
    static constexpr int kTeamCount = 5;

    // Registers the ten answer handlers on the current session; builds the book and board index.
    explicit cardManager(mainPlayer& owner);
    ~cardManager();

    // ---- bag ----
    CardList& getPlayerCardList() { return cards_; }
    const CardList& getPlayerCardList() const { return cards_; }
    int64_t getMaxGridNum() const { return maxGridNum_; }
    void setMaxGridNum(int64_t n) { maxGridNum_ = n; }
    int getMaxSlot() const { return static_cast<int>(cards_.size()); }  // cards in the bag
    CardPtr createPlayerCard(const nlohmann::json& record);
    void removeCard(int64_t wid);
    void changeCard(const nlohmann::json& record);
    CardPtr getCardByWid(int64_t wid) const;
    bool isNewCard(int64_t kindId) const;
    bool isCardExist(int64_t kindId) const;
    void resetAllData();
    // The role detail reload of the bag and the teams; publishes nothing.
    void resetFromRoleDetail(const nlohmann::json& cardPart, const nlohmann::json& teamPart);

    // ---- teams (1 to 5) ----
    void addTeamPlayer(int64_t wid, int team, int position);
    // Takes the card out of the team; the cards behind it move up a position.
    void removeTeamPlayer(int team, int64_t wid);
    // The instance ids as the server last set them, stale ones included.
    const std::vector<int64_t>& getTeamWids(int team) const;
    // The team's cards in position order; ids no longer in the bag are left out.
    CardList getTeamByIndex(int team) const;
    CardPtr getTeamLeader(int team) const { return getTeamPlayerByIndex(team, 1); }
    CardPtr getImportTeamLeader() const { return getTeamLeader(1); }
    CardPtr getTeamPlayerByIndex(int team, int position) const;
    CardPtr getTeamPlayerByWid(int team, int64_t wid) const;
    int getTeamPlayerNum(int team) const { return static_cast<int>(getTeamByIndex(team).size()); }
    int getVaildTeamNum() const;
    void sendAddTeamPlayer(int team, int64_t wid);
    void sendLeaveTeam(int team, int64_t wid);
    void changeTeamInfo(int team, int64_t teamWid, int64_t bagWid);

    int64_t getTeamPlayerCostTotalTili(int team) const;
    int64_t getTeamPlayerTotalLv(int team) const;
    int64_t getTeamPlayerTotalSpy(int team) const;
    int getCardNumByGrade(int64_t grade, int team) const;
    int getCardNumByCareer(int64_t career, int team) const;
    bool isTeamPlayerByIdExist(int team, int64_t kindId) const;
    bool isTeamExistCardByGroupId(int team, int64_t groupId) const;

    // ---- cure slots (from 1) ----
    void addCardCureInfo(int idx, const nlohmann::json& record);  // idx from 0
    const std::map<int, CardCureSlot>& getCardCureInfo() const { return cureSlots_; }
    const CardCureSlot* getCardCureInfoByIndex(int slot) const;
    void removeCardCureInfo(int slot);
    bool isCardOnCure(int64_t wid) const;
    bool cureListEmpty() const;
    void newCureJudge();
    bool isNewCureCard() const { return isNewCure_; }

    // ---- lock, board, guards ----
    void sendLock(int64_t wid, int op, fw::ui::CheckBox* checkBox);
    // The page that holds the box is closing: a late answer touches no box.
    void forgetLock(const fw::ui::CheckBox* checkBox);
    // Board and guard requests. Their answers come back in order on the one session, so each
    // answer is matched to the oldest request still waiting; the board and guard events carry that
    // request as "request" ({MsgType, CardWID, MatrixId, CardGuardWID}).
    void UpMatrix(int64_t kindId, int64_t wid, int msgType, int64_t matrixId);
    void ChangeEscort(int64_t kindId, int64_t wid, int msgType, int64_t guardKindId, int64_t guardWid);
    // A node activation of that card sent and not yet answered.
    bool isMatrixAsked(int64_t wid, int64_t matrixId) const;
    // The matrixtxt row of a board type, level and position; null (and a log line) when none.
    const db::Row* getMartrixAttr(int64_t type, int64_t lvl, int64_t pos) const;

    // ---- card book ----
    void onBookInfoReq();
    void insertBookInfo(int64_t kindId);
    bool isCardInBook(int64_t kindId) const;
    const CardBookEntry* getCardBookInfo(int64_t bookIndex) const;

    bool isStuntCostTips() const { return bStuntTipsCost_; }
    void setStuntCostTipsState(bool on) { bStuntTipsCost_ = on; }

    // ---- sorting (in place, stable) and filters ----
    void sortByCardTypeDown();
    void sortByCardTypeUp();
    void sortByCardLvDown();
    void sortByCardLvUp();
    void sortByQualityDown();
    void sortByQualityUp();
    void sortByCardAuto();
    void sortByInjuredLevel();
    CardList getPlayerCardListByType(int64_t type);
    CardList getPlayerCardListByGrade(int64_t grade);
    CardList getPlayerCardListByCareer(int64_t career);

private:
    enum class Key { TypeDown, TypeUp, StarDown, LvDown, LvUp, IdUp, WidUp, QualityDown, QualityUp };
    void sortBy(std::initializer_list<Key> keys);
    // The default order, then the cards whose field has that value.
    CardList autoSortedWhere(int64_t (monsterCard::*field)() const, int64_t value);
    const std::vector<int64_t>* teamList(int team) const;
    void sendTeamReq(int team, int op, int64_t teamWid, int64_t bagWid);
    void onTeamRes(const nlohmann::json& res);
    void onCardChgRes(const nlohmann::json& res);
    void onLockRes(const nlohmann::json& res);
    void onMatrixRes(const nlohmann::json& res);
    void onBookInfoRes(const nlohmann::json& res);
    void relay(int msgType, const char* eventName);

    mainPlayer& owner_;
    CardList cards_;
    int64_t maxGridNum_ = 0;
    std::array<std::vector<int64_t>, kTeamCount> teams_;
    std::map<int, CardCureSlot> cureSlots_;
    std::map<int64_t, CardBookEntry> book_;
    std::map<std::tuple<int64_t, int64_t, int64_t>, const db::Row*> matrixIndex_;
    struct MatrixAsk {
        int64_t msgType = 0, cardWid = 0, matrixId = 0, guardWid = 0;
    };
    RequestQueue<MatrixAsk> matrixAsks_;
    // The last lock request: its card, its operation and the check box that asked.
    struct LockAsk {
        int64_t wid = 0;
        int op = 0;
        eng::Ptr<fw::ui::CheckBox> box;
    } lock_;
    bool isNewCure_ = false;
    bool bStuntTipsCost_ = true;
    fw::SubscriptionBag handlers_;
};
