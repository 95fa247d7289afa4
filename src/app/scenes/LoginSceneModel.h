#pragma once
// The login scene's rules that need no screen: world records from the directory answer, the
// list order, the default world, the names shown, the checks of login(), the web answers and the
// resource version. The scene applies them to its widgets.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace login {

// World status (StatFlag).
enum WorldStat { Maintenance = 0, Good = 1, Normal = 2, Busy = 3, Full = 4, Hide = 5, Forbidden = 6 };

struct WorldRecord {
    std::string Name;
    std::string IP;
    int64_t Port = 0;
    int64_t WorldID = 0;
    int64_t RegionID = 0;
    int64_t RegionIdx = 0;
    int64_t StatFlag = 0;
    std::string AuthIP;
    int64_t AuthPort = 0;
    int64_t NewFlag = 0;
};

// One entry of DIR_RES.World; a missing or mistyped field reads as "" or 0.
WorldRecord worldFromJson(const nlohmann::json& entry);

// Status light and icon images under "Json/LoginScene/".
const char* statusLight(int64_t stat);
const char* statusIcon(int64_t stat);

// The directory answer walked from last to first: every record (for worldInfo), and the ones
// listed, in list order. New-world candidates are the listed worlds flagged new.
struct DirectoryView {
    std::vector<WorldRecord> all;     // answer order reversed
    std::vector<WorldRecord> listed;  // the list view's items, in order
    std::vector<int64_t> newWorlds;
};
DirectoryView buildDirectory(const nlohmann::json& dirRes, bool serverHide);

// The stored world when the answer holds it (hidden ones included); else a random candidate that
// is not 0, drawn after seeding with `nowSeconds`; else world 1.
int64_t chooseDefaultWorld(int64_t storedWorldId, const std::map<int64_t, WorldRecord>& worldInfo,
                           std::vector<int64_t> candidates, int64_t nowSeconds);

// The full name alone for ids over 20, else the format filled with (id, name).
std::string worldNameText(const std::string& format, int64_t id, const std::string& name);

// Share of the list's height to jump to so the selected item shows (per cent).
double listJumpPercent(int index, double itemHeight, double innerHeight);

enum class LoginCheck { NoWorld, Guarded, Maintenance, Proceed };
// Steps 1 to 3 of login(): a world, the 3 s guard on whole seconds, the status.
LoginCheck checkLogin(const WorldRecord* selected, int64_t clickTime, int64_t nowSeconds, bool serverHide);

// The switch answer's "info" as feature switches: each member, upper-cased, true exactly when
// its value reads as the number 1. Nothing for an unusable answer.
std::optional<std::map<std::string, bool>> switchAnswer(const std::string& body);
// The notice answer's "info" text; nothing for an unusable answer.
std::optional<std::string> noticeText(const std::string& body);

// "switch.txt": one number; 0 when missing or not a number.
int64_t parseVersionCode(const std::optional<std::string>& text);

// The "rid"/"wid" rules of the web requests.
inline int64_t webRegionId(int64_t regionId) { return regionId != 0 ? regionId : 3; }
inline int64_t webWorldId(int64_t worldId) { return worldId != 0 ? worldId : 1; }

}  // namespace login
