/*
 * Runs the tutorial's scripted fight from one static slot that owns the single live instance.
 * start builds the instance, whose constructor subscribes to TOLLGATE_RES before the enter request
 * goes out. The answer fills team 1 with client-made cards, then either opens the stage map or
 * reports the failure, and the instance deletes itself. removeGuidTeam is a separate step that
 * undoes the filling.
 */
#include "app/layer/guideFightLayer.h"

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
std::unique_ptr<guideFightLayer>& slot() {
    static std::unique_ptr<guideFightLayer> f;
    return f;
}
}  // namespace

void guideFightLayer::start(std::function<void()> onFailed) {
    // Emptied first, so the old instance's subscription is gone before the new constructor
    // subscribes.
    slot().reset();
    slot() = std::make_unique<guideFightLayer>(std::move(onFailed));
    slot()->onStartSection();
}

guideFightLayer* guideFightLayer::current() { return slot().get(); }
void guideFightLayer::reset() { slot().reset(); }

guideFightLayer::guideFightLayer(std::function<void()> onFailed) : onFailed_(std::move(onFailed)) {
    levelRes_ = playerdeps::onAnswer(MSG_TYPE::TOLLGATE_RES, [this](const nlohmann::json& r) { onStartGuideLevelRes(r); });
}

void guideFightLayer::onStartSection() {
    auto req = playerdeps::request(MSG_TYPE::TOLLGATE_REQ);
    req["MsgType"] = ENTER;
    req["EnterSection"]["SectionID"] = SECTION;
    req["EnterSection"]["TeamIdx"] = 0;
    playerdeps::send(MSG_TYPE::TOLLGATE_REQ, req);
}

nlohmann::json guideFightLayer::presetRecord(int slotIndex) {
    // slotIndex must be 1 to 6, as it indexes the array unchecked. Slot 3 reads kPresetKinds[2],
    // which is 20002, and gets the WID -1003.
    const int64_t kind = kPresetKinds[static_cast<size_t>(slotIndex - 1)];
    const db::Row* row = db::cardDef().row(kind);
    // A kind missing from the card table yields a record with 0 hp.
    const int64_t hp = row ? row->intOr("hp") : 0;
    nlohmann::json r{{"ID", kind}, {"WID", kClientWidBase - slotIndex}, {"Lvl", 6}, {"Exp", 5}, {"Hp", hp}, {"MaxHp", hp}};
    for (const char* f : {"Wuli", "Zhili", "Fangyu", "Mingzhong", "Shanbi", "Xingyun", "Zhan", "Zhancha", "Zhuiji", "Flag",
                          "MaxArmNum"})
        r[f] = 0;
    r["Stren"] = {{"WuliLvl", 0}, {"WuliExp", 0}, {"ZhiliLv", 0}, {"ZhiliExp", 0}, {"FangyuLvl", 0}, {"FangyuExp", 0}};
    r["Arms"] = nlohmann::json::array();
    r["Ones"] = nlohmann::json::array();
    return r;
}

void guideFightLayer::initGuidTeam() {
    auto player = currentMainPlayer();
    cardManager* bag = player ? player->getCardManager() : nullptr;
    if (!bag) return;
    for (int i = 1; i <= 6; ++i) {
        // Slots that already hold a card keep it; presets only fill the gaps.
        if (bag->getTeamPlayerByIndex(1, i)) continue;
        const auto record = presetRecord(i);
        const int64_t wid = plat::jsonInt(record, "WID");
        // A preset still in the bag from an earlier run is reused, not created twice.
        if (!bag->getCardByWid(wid)) bag->createPlayerCard(record);
        bag->addTeamPlayer(wid, 1, i);
    }
}

void guideFightLayer::removeGuidTeam() {
    auto player = currentMainPlayer();
    cardManager* bag = player ? player->getCardManager() : nullptr;
    if (!bag) return;
    for (int i = 1; i <= static_cast<int>(kPresetKinds.size()); ++i) {
        const int64_t wid = kClientWidBase - i;
        bag->removeTeamPlayer(1, wid);
        if (bag->getCardByWid(wid)) bag->removeCard(wid);
    }
}

void guideFightLayer::onStartGuideLevelRes(const nlohmann::json& res) {
    initGuidTeam();
    if (plat::jsonInt(res, "MsgType") != ENTER) return;
    levelRes_.reset();
    int64_t code = plat::jsonInt(res, "Succ");
    // A refusal may sit at the top level or inside Enter: Succ 0 outside with Succ 5 inside gives
    // code 5.
    if (code == 0) code = plat::jsonInt(plat::jsonObject(res, "Enter"), "Succ");
    // Moved to a local, so the callback stays alive even if it calls start or reset, which destroy
    // this object.
    auto onFailed = std::move(onFailed_);
    if (code == 0) {
        app().pushLevelSelScene(CHAPTER, SECTION, 1, kSectionKind);
    } else {
        PLOG_WARN("guide") << "the first fight's section was refused with code " << code;
        app().showErrorTips(code);
        if (onFailed) onFailed();
    }
    // Done: the stage map takes over.
    if (slot().get() == this) slot().reset();  // deletes this; nothing below
}
