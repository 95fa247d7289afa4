#pragma once
// The monthly sign-in: 31 reward slots per month from signinDef, the server's count of days signed
// this month and the time of the last sign-in. A sign-in answer publishes DOSIGNIN; a state answer
// publishes SIGNININFO, on which the calendar decides its automatic sign-in.
#include <array>
#include <cstdint>

#include "app/data/chainManagers.h"

namespace db {
class Row;
}

class signInData : public chainManager {
public:
    static constexpr const char* DOSIGNIN = "DOSIGNIN";
    static constexpr const char* SIGNININFO = "SIGNININFO";
    enum MsgType { CLT_SIGNIN_INFO = 1, CLT_SIGNIN_DO = 2 };
    using Month = std::array<const db::Row*, 31>;  // slot 1 at index 0; null: no row

    explicit signInData(mainPlayer& owner);
    void onReqSignInfo();
    void onReqSignIn(int slot);
    // The month's 31 slot rows; out-of-range months have none.
    const Month& getSignInDataByMonth(int month) const;
    int64_t getLastSignInTime() const { return lastSignInTime_; }
    int64_t getTotalSignInDay() const { return totalSignInDay_; }
    bool isDayEmpty(int month, int slot) const;
    // Whether the last sign-in was on another calendar date than `now` (the full local date).
    bool isDue(int64_t now) const;

private:
    void onSignInRes(const nlohmann::json& res);
    std::array<Month, 12> months_{};
    int64_t lastSignInTime_ = 0;
    int64_t totalSignInDay_ = 0;
};
