#include "app/data/chainManagers.h"

#include <algorithm>
#include <cstdio>

#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

void chainManager::handle(int msgType, std::function<void(const nlohmann::json&)> fn) {
    handlers_.add(playerdeps::onAnswer(msgType, std::move(fn)));
}

// ---- registration-day activities ----
std::optional<double> regTaskMgr::daysSinceRegistration() const {
    if (registerTime_ <= 0) return std::nullopt;
    return static_cast<double>(playerdeps::svrNow() - registerTime_) / 86400.0;
}

bool regTaskMgr::showSevenDay() const {
    const auto d = daysSinceRegistration();
    return d && *d <= 10;
}

bool regTaskMgr::showFourteen() const {
    const auto d = daysSinceRegistration();
    return d && *d > 7 && *d < 17;
}

bool regTaskMgr::showMonthCelebrate() {
    const auto d = daysSinceRegistration();
    const bool shown = d && *d > 35 && *d < 45;
    if (shown) kind_ = 3;
    return shown;
}
