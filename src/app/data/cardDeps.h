#pragma once
// What the card objects and the card bag read of the rest of the client: the server clock, the
// role's level, VIP level, title and owned amounts, the arena and wheel-war teams, and the
// running scene's toast. Tests replace members of the backend and restore them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace carddeps {

// timeManager's server time; the device clock before the first login answer.
int64_t svrNow();
int64_t roleLevel();
int64_t vipLevel();
// The role's title text, or its name when the title has none.
std::string roleTitleText();
// The owned amount of a money id; none for an id the role object does not count.
std::optional<int64_t> materialNum(int64_t moneyId);
bool inPvpTeam(int64_t wid);
bool inBattleAmongTeam(int64_t wid);
// The running scene's message box.
void showMessageBox(const std::string& text);

struct Backend {
    std::function<std::optional<int64_t>(int64_t)> materialNum;
    std::function<bool(int64_t)> inPvpTeam;
    std::function<bool(int64_t)> inBattleAmongTeam;
    std::function<void(const std::string&)> showMessageBox;
};
Backend& backend();

}  // namespace carddeps
