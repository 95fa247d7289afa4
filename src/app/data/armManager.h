#pragma once
// The arm bag: the arms the role owns and no card wears, in bag order, and the bag's capacity.
// It follows the server's arm pushes and relays the arm operations' answers as events.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Types.h"
#include "framework/EventComponent.h"

class arm;

class armManager : public fw::EventComponent {
public:
    using ArmList = std::vector<std::shared_ptr<arm>>;
    enum ChgOp { REMOVE = 1, ADD = 2, CHGINFO = 3, CHGARM = 4 };

    // Registers the ARM_RES and ARM_INFO_CHG handlers on the current session.
    armManager();
    ~armManager();

    void createArm(const nlohmann::json& record);
    void removeArm(int64_t wid);
    void setArmByWid(int64_t wid, std::shared_ptr<arm> a);
    std::shared_ptr<arm> getArmByWid(int64_t wid) const;
    const ArmList& getArmList() const { return arms_; }
    ArmList getArmListByType(int64_t type) const;
    // armType ascending, then kind id descending.
    void sortByArmTypeUp();
    int getArmCount() const { return static_cast<int>(arms_.size()); }
    void setMaxSlot(int64_t n) { maxSlot_ = n; }
    int64_t getMaxSlot() const { return maxSlot_; }
    // The name colour of an arm kind; none for a colour outside 1 to 5 or a kind without a row.
    static std::optional<eng::Color3B> getArmColorById(int64_t armId);
    // A swap: the arm of `swap` leaves, a new one from `record` arrives.
    void chgArm(const nlohmann::json& record, const nlohmann::json& swap);

    // The role detail reload: an empty bag of that capacity, then the arms of the list in order.
    void resetFromRoleDetail(const nlohmann::json& armPart);

private:
    void onArmRes(const nlohmann::json& res);
    void onArmChgRes(const nlohmann::json& res);

    ArmList arms_;
    int64_t maxSlot_ = 0;
    fw::SubscriptionBag handlers_;
};
