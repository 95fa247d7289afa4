// The legion war as far as the legion scene and the legion-war fight view use it: the war phase,
// the gate's defenders, the line-up and its answer as WAR_FIGHT, the enter answer that opens the
// fight, and the award state whose rank reward the scene's button offers.
#include "app/data/db/Tables.h"
#include "app/data/legionCard.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
using json = nlohmann::json;
}  // namespace

bool legionMgr::isJoinWar() const { return plat::jsonInt(curPhaseInfo_, "HasJoin") == 1; }

bool legionMgr::isSubCard() const {
    if (!isJoinWar()) return false;
    if (plat::jsonInt(curPhaseInfo_, "HasSubCard") == 1) return true;
    for (const auto& c : warCards_)
        if (isMyOwn(c)) return true;
    return false;
}

void legionMgr::warPhaseReq() {
    auto req = playerdeps::request(MSG_TYPE::CLAN_WAR_REQ);
    req["Type"] = WAR_TYPE::PHASE;
    playerdeps::send(MSG_TYPE::CLAN_WAR_REQ, req);
}

void legionMgr::warRewardQueryReq() {
    auto req = playerdeps::request(MSG_TYPE::CLAN_WAR_AWARD_REQ);
    req["Type"] = 1;
    req["ID"] = 0;
    playerdeps::send(MSG_TYPE::CLAN_WAR_AWARD_REQ, req);
}

void legionMgr::setEnemyTeam(const json& cards) {
    enemyTeam_.clear();
    if (!cards.is_array()) return;
    for (const auto& record : cards)
        if (auto c = legionCard::create(db::cardDef().row(plat::jsonInt(record, "Id")), record)) enemyTeam_.push_back(std::move(c));
}

void legionMgr::selectLineUp(int formation) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_WAR_REQ);
    req["Type"] = WAR_TYPE::LINEUP;
    req["LineUp"] = formation;
    playerdeps::send(MSG_TYPE::CLAN_WAR_REQ, req);
}

void legionMgr::warDataRes(const json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    const int64_t type = plat::jsonInt(res, "Type");
    if (type == WAR_TYPE::PHASE) {
        warRewardQueryReq();
        if (res.contains("Phase") && res["Phase"].is_object()) curPhaseInfo_ = res["Phase"];
        dispatchEvent({{"name", QUERY_WAR_PHASE}, {"data", res}});
    } else if (type == WAR_TYPE::ENTER) {
        const auto& enter = plat::jsonObject(res, "Enter");
        if (plat::jsonInt(enter, "IsEmpty") == 1)
            playerdeps::showMsgTips(MESSAGE_TIPS("WAR_ENEMY_EMPTY"));
        else
            playerdeps::pushLegionAttackView(plat::jsonInt(enter, "Spy"));
    } else if (type == WAR_TYPE::LINEUP) {
        dispatchEvent({{"name", WAR_FIGHT}, {"data", res}});
    }
}

void legionMgr::onWarRewardRsp(const json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    warRewardInfo_ = res;
    dispatchEvent({{"name", WAR_REWARD}, {"data", res}});
}
