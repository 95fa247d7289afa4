/*
 * Keeps the arm list in step with server messages and finds arms by their WID with a linear scan.
 * ARM_INFO_CHG edits the list and then announces CHGARM, while ARM_RES leaves the list alone and
 * ends in either an error tip or an UPDATEARM event. The list holds no null entry, which lets the
 * searches dereference without a check.
 */
#include "app/data/armManager.h"

#include <algorithm>

#include "app/data/arm.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Json.h"

armManager::armManager() {
    // The callbacks capture this, so they must not run once the manager is gone; their
    // subscriptions are held in a member.
    handlers_.add(playerdeps::onAnswer(MSG_TYPE::ARM_RES, [this](const nlohmann::json& r) { onArmRes(r); }));
    handlers_.add(playerdeps::onAnswer(MSG_TYPE::ARM_INFO_CHG, [this](const nlohmann::json& r) { onArmChgRes(r); }));
}

armManager::~armManager() = default;

void armManager::createArm(const nlohmann::json& record) { arms_.push_back(makeArm(record)); }

void armManager::removeArm(int64_t wid) {
    auto it = std::find_if(arms_.begin(), arms_.end(), [wid](const auto& a) { return a->getWid() == wid; });
    if (it != arms_.end()) arms_.erase(it);
}

void armManager::setArmByWid(int64_t wid, std::shared_ptr<arm> a) {
    // A null arm would break every later search, so it is ignored. A match is replaced in place
    // and keeps its position.
    if (!a) return;
    for (auto& held : arms_)
        if (held->getWid() == wid) {
            held = std::move(a);
            return;
        }
}

std::shared_ptr<arm> armManager::getArmByWid(int64_t wid) const {
    for (const auto& a : arms_)
        if (a->getWid() == wid) return a;
    return nullptr;
}

armManager::ArmList armManager::getArmListByType(int64_t type) const {
    ArmList out;
    for (const auto& a : arms_)
        if (a->getType() == type) out.push_back(a);
    return out;
}

void armManager::sortByArmTypeUp() {
    // Arms equal in type and kind keep their order. As type/kind pairs, 1/5, 0/3, 0/7 becomes 0/7,
    // 0/3, 1/5.
    std::stable_sort(arms_.begin(), arms_.end(), [](const auto& a, const auto& b) {
        if (a->getType() != b->getType()) return a->getType() < b->getType();
        return a->getId() > b->getId();
    });
}

std::optional<eng::Color3B> armManager::getArmColorById(int64_t armId) {
    static constexpr eng::Color3B kColors[] = {{20, 192, 24}, {24, 127, 222}, {204, 96, 209}, {186, 108, 7}, {186, 7, 7}};
    const db::Row* row = db::armDef().row(armId);
    // A missing row counts as colour 0, which the range check below rejects; colour 1 picks index
    // 0.
    const int64_t c = row ? row->intOr("color") : 0;
    if (c < 1 || c > 5) return std::nullopt;
    return kColors[c - 1];
}

void armManager::chgArm(const nlohmann::json& record, const nlohmann::json& swap) {
    // The new arm goes to the end of the list, not to the place of the one that left.
    removeArm(plat::jsonInt(swap, "WID"));
    createArm(record);
}

void armManager::resetFromRoleDetail(const nlohmann::json& armPart) {
    arms_.clear();
    setMaxSlot(plat::jsonInt(armPart, "Maxnum"));
    for (const auto& rec : plat::jsonArray(armPart, "Arms")) createArm(rec);
}

void armManager::onArmRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    dispatchEvent({{"name", EVENT_CODE::UPDATEARM}, {"data", res}});
}

void armManager::onArmChgRes(const nlohmann::json& res) {
    const auto& rec = plat::jsonObject(res, "Arm");
    const int64_t wid = plat::jsonInt(rec, "WID");
    switch (plat::jsonInt(res, "Op")) {
        case REMOVE: removeArm(wid); break;
        case ADD: createArm(rec); break;
        case CHGINFO:
            if (auto a = getArmByWid(wid)) a->chgArmData(rec);
            break;
        case CHGARM: chgArm(rec, plat::jsonObject(res, "Swap")); break;
        default: break;
    }
    // Goes out after the change, so listeners read the updated bag, and also when the operation is
    // unknown or the WID was not found. For a swap the wid is that of the arriving arm.
    dispatchEvent({{"name", EVENT_CODE::CHGARM}, {"wid", wid}});
}
