#pragma once
// The test role's cards, from a fixture file: the bag, four teams and the arm bag of the role
// detail answer, and the answers of the card requests (team changes, locks, arms on and off, the
// divine-weapon board, the card book, strengthen, training and break-through, recruit notices, the
// recruit scene's draws, the badge draw, the score shop), applied to that state as a server would,
// card and role pushes before the answer. Pure request-to-answer logic; the caller owns the sockets.
#include <nlohmann/json.hpp>

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"
#include "app/data/db/RewardItem.h"

namespace testserver {

class CardService {
public:
    using Answer = LoginService::Answer;

    // The fixture (see fixtures/cards.json). Bad parts are logged and read as empty.
    explicit CardService(nlohmann::json fixture);
    static std::unique_ptr<CardService> fromFile(const std::string& path);

    // The requests answered here.
    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);

    // Reads the login side's answers as they leave: takes the role's values from the login and role
    // answers (for its own role pushes), and puts this bag, its teams and the arm bag into the role
    // detail answer of a role that has cards.
    void adopt(std::vector<Answer>& answers);

    // State, for tests.
    const std::vector<nlohmann::json>& cards() const { return cards_; }
    // The server's clock (seconds) for the free draws' waits.
    std::function<int64_t()> now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    const std::vector<std::vector<int64_t>>& teams() const { return teams_; }
    nlohmann::json roleDetailParts() const;
    // Takes `amount` of a role value (such as "RMB") and pushes the role; false when short.
    bool spend(const char* money, int64_t amount, std::vector<Answer>& out);
    // A sale of the arena: takes `price` of the role value `money` (nothing, and false, when it is
    // short) and gives one good of a reward triple (stamina, a money, cards or an arm); the pushes
    // of the role and of what was added go into `out`.
    bool sell(const char* money, int64_t price, const db::RewardItem& good, std::vector<Answer>& out);
    bool sell(const char* money, int64_t price, const std::vector<db::RewardItem>& goods, std::vector<Answer>& out);
    const nlohmann::json& baseInfo() const { return baseInfo_; }
    // The role value that holds a money id (as the client reads it); nullptr for one not kept.
    static const char* moneyField(int64_t moneyId);
    // Grants mail attachments ({type, id, count}: card, arm, money 1 to 3, stamina): the card, arm
    // and role pushes (SocialService.cpp). False, granting nothing, when one cannot be granted.
    bool grant(const nlohmann::json& items, std::vector<Answer>& out);

    // The forge's hold on the role and the arm bag (ForgeService.cpp).
    nlohmann::json& roleValues() { return baseInfo_; }
    void pushRoleValues(std::vector<Answer>& out) const { pushRole(out); }
    const std::string& roleName() const { return roleName_; }
    // A new arm of that kind and star in the bag, pushed by the caller; returns its record.
    nlohmann::json newArm(int64_t kind, int64_t star);
    // The bag's arm of that instance, taken out of the bag; nothing when the bag holds none.
    std::optional<nlohmann::json> takeArm(int64_t wid);
    const nlohmann::json& armBag() const;
    int64_t armMax() const;
    // A campaign award's experience: each card of team `team` (1-4) gains its entry of `exps` in
    // team order, rising while its level's need is met; the changed cards' pushes go into `out`.
    void awardExps(int team, const nlohmann::json& exps, std::vector<Answer>& out);

private:
    nlohmann::json* card(int64_t wid);
    // Adds experience to a card record, levelling it up while its level's need is met.
    static void gainExp(nlohmann::json& card, int64_t gain);
    std::vector<Answer> teamReq(const nlohmann::json& body);
    std::vector<Answer> lockReq(const nlohmann::json& body);
    std::vector<Answer> matrixReq(const nlohmann::json& body);
    std::vector<Answer> armReq(const nlohmann::json& body);
    std::vector<Answer> strenReq(const nlohmann::json& body);
    std::vector<Answer> trainReq(const nlohmann::json& body);
    std::vector<Answer> activeReq(const nlohmann::json& body);
    std::vector<Answer> evolveReq(const nlohmann::json& body);  // evolve and fly-up, CardEvolve.cpp
    // Stunt training and the cure slots (StuntCureService.cpp).
    std::vector<Answer> stuntReq(const nlohmann::json& body);
    std::vector<Answer> cureReq(const nlohmann::json& body);
    nlohmann::json cureList();
    void endCures(std::vector<Answer>& out);
    bool isFree(int64_t wid) const;
    nlohmann::json book() const;
    std::vector<Answer> badgeRecruit();
    std::vector<Answer> scoreShopReq(const nlohmann::json& body);
    std::vector<Answer> recruit(int64_t type);
    nlohmann::json addCard(int64_t kind);
    nlohmann::json addArm(int64_t kind);  // a new arm in the arm bag, pushed by the caller
    Answer cardPush(const nlohmann::json& card) const;
    void pushRole(std::vector<Answer>& out) const;

    nlohmann::json fx_;
    std::vector<nlohmann::json> cards_;
    std::vector<std::vector<int64_t>> teams_;
    std::vector<nlohmann::json> notices_;  // the recruit notices, latest first
    size_t badgeDraws_ = 0;
    std::vector<nlohmann::json> shop_;  // the score shop's offers: Cardid, Price, Bought
    size_t shopRefreshes_ = 0;
    size_t recruitDraws_ = 0;
    nlohmann::json baseInfo_;  // the role's values as the login side last sent them
    std::string roleName_;
    size_t stuntDraws_ = 0;
    int64_t cureGrids_ = 2;
    std::map<int64_t, nlohmann::json> cures_;  // slot from 0 -> {Idx, ID, WID, EndTime}
};

}  // namespace testserver
