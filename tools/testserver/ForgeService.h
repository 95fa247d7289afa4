#pragma once
// The test role's forge, as a server keeps it: a make takes the named materials and gives an arm
// chosen from the materials (the arm kind by the materials' stuffDef weights, the star by the
// number of units), a fuse breaks arms down into the materials of their armDef fuse columns, a
// recast takes the arm's diamond price and forges another arm of its kind and star, and every
// make joins the formula records (earlier records from the fixture). Role and arm pushes come
// before the answer, which names no run (the client's Seq is not echoed). Pure request-to-answer logic.
#include <nlohmann/json.hpp>

#include <ctime>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "CardService.h"
#include "LoginService.h"

namespace testserver {

class ForgeService {
public:
    using Answer = LoginService::Answer;
    static constexpr int64_t kMaxUnits = 10, kMaxArms = 10;

    // The fixture (see fixtures/forge.json); the role and its arm bag are the card service's.
    ForgeService(nlohmann::json fixture, CardService& cards);
    static std::unique_ptr<ForgeService> fromFile(const std::string& path, CardService& cards);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);

    std::function<int64_t()> now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    const std::vector<nlohmann::json>& records() const { return records_; }
    // The money field of the role record for a forge material; nullptr for another money.
    static const char* materialField(int64_t moneyId);

private:
    std::vector<Answer> make(const nlohmann::json& body);
    std::vector<Answer> fuse(const nlohmann::json& body);
    std::vector<Answer> recast(const nlohmann::json& body);
    // An arm kind of that type and star, turning through the candidates; 0 for none.
    int64_t pickArm(int64_t type, int64_t star, int64_t except = 0);

    CardService& cards_;
    std::vector<nlohmann::json> records_;
    size_t picks_ = 0;
};

}  // namespace testserver
