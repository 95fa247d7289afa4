#pragma once
// Configuration of the client: build switches, display settings, feature switches, channel ids,
// endpoints, the login identity, event names, sound, font and sprite-sheet paths, charge types
// and item kinds. Constant tables are compile-time data; the few globals that change at run time
// have an accessor and a reset for tests. Host names come from settings (a JSON file and
// command-line overrides); paths and ports are fixed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace plat {
struct Flag;
}

#include "platform/Secret.h"

// ---- Build switches (set by main; may be set again, to the same values, when main reruns) ----
std::string& GAME_BIT();      // folder of the script packages: "lib/" + GAME_BIT + "/"
bool& GAME_RELEASE();         // release build: the update program runs first
int& GAME_CHANNEL();          // distribution channel id, always 3000 after main
std::string& LAUNCHERPKG();   // "" in a release build, "update." in a debug build

// ---- Display and framework settings ----
inline constexpr int DEBUG = 1;
inline constexpr bool DEBUG_FPS = false;
inline constexpr bool DEBUG_MEM = false;
inline constexpr bool LOAD_DEPRECATED_API = false;
inline constexpr bool LOAD_SHORTCODES_API = true;
inline constexpr const char* CONFIG_SCREEN_ORIENTATION = "portrait";
inline constexpr int CONFIG_SCREEN_WIDTH = 640;
inline constexpr int CONFIG_SCREEN_HEIGHT = 960;  // design height before fitting
inline constexpr const char* CONFIG_SCREEN_AUTOSCALE = "FIXED_WIDTH";
// FIXED_WIDTH: the width stays 640; the height follows the screen's aspect.
double fittedDesignHeight(int pixelWidth, int pixelHeight);

// ---- Feature switches ----
inline constexpr bool CONFIG_TEST_VERSION = false;
inline constexpr bool SERVER_HIDE = false;
inline constexpr bool SHOW_CHARGE_IOS = false;
inline constexpr bool CONFIG_TEN_XR_FLAG = true;
inline constexpr int DEBUG_IP_OPEN = 1;

// ---- Channel ids ----
namespace GAME_SDK_ID {
inline constexpr int WF = 2999;
inline constexpr int K7 = 1001;
namespace QD {
inline constexpr int ANDROID = 3000;
inline constexpr int IOS = 3000;
}  // namespace QD
}  // namespace GAME_SDK_ID

// ---- Endpoints ----
inline constexpr int CONFIG_DIRSVR_PORT = 6721;
inline constexpr int WEB_PORT = 99;            // switch, notice and gift-code services
inline constexpr int PAY_WEB_PORT = 801;       // iOS payment order pages, comment service
inline constexpr const char* COMMENT_PATH = "/message/message.php";
inline constexpr const char* SWITCH_PATH = "/index.php/Confset/getSwitch";
inline constexpr const char* NOTICE_PATH = "/index.php/Announce/getNotice";
inline constexpr const char* CDKEY_PATH = "/index.php/Sendgift/senditem";
inline constexpr const char* CONFIG_PROTOBUF_PATH = "db/cs.pb";

// Where the services of this installation are. Hosts are plain host names or addresses, schemes
// "http" or "https" (certificates verified), ports 1 to 65535.
struct Settings {
    std::string dirHost = "dir.example.com";    // public directory server
    std::string testHost = "127.0.0.1";          // directory server of the local test host
    std::string webHost = "web.example.com";     // switch, notice, gift-code, comment services
    std::string payHost = "pay.example.com";     // iOS payment order pages
    std::string activityHost = "act.example.com";  // activity web page
    std::string webScheme = "http";
    int webPort = WEB_PORT;
    std::string activityScheme = "http";
    int activityPort = 80;
};
Settings& settings();
// A plain host name, IPv4 or bracket-free IPv6 address: letters, digits, '.', '-', ':'.
bool isValidHostName(std::string_view host);
// Applies a JSON settings text; unknown keys and bad values are logged and change nothing.
// False when the text is not a JSON object.
bool applySettingsJson(const std::string& text, Settings& into);
// Reads --settings FILE, then the overrides --dir-host, --test-host, --web-host, --pay-host,
// --activity-host, --web-scheme, --web-port, --activity-scheme, --activity-port. Returns the arguments it did not consume (argv[0] first).
std::vector<std::string> applySettingsArgs(const std::vector<std::string>& args, Settings& into);
// Those flags for a command-line table: their help lines, and a check of each value (a readable
// file, a host name). They take effect through applySettingsArgs, not through the table.
std::vector<plat::Flag> settingsFlags();

// Host of the directory server: the public host unless DEBUG_IP_OPEN is 0.
std::string CONFIG_DIRSVR_IP();
std::string dirServerHost(int debugIpOpen, const Settings& s);
std::string SWITCH_URL();
std::string NOTICE_URL();
std::string CDKEY_URL();
// scheme://host[:port] of the activity web page (the port left out when it is the scheme's own).
std::string ACTIVITY_BASE_URL();
std::string COMMENT_URL();  // the web host, port 801

// ---- Login identity ----
struct CustomerData {
    int64_t uin = 0;
    plat::Secret enc;  // session string of the auth answer: memory only
    int64_t regionId = 0;
    int64_t worldId = 0;
    std::string worldName;
};
CustomerData& CONFIG_CUSTOMER_DATA();
// The zone login request of the current identity; the login scene and every reconnect send it.
nlohmann::json customerLoginRequest();

// ---- Battle sides ----
inline constexpr int PLAYER_SIDE = 0;
inline constexpr int MONSTER_SIDE = 1;

// ---- Item kinds ----
namespace CONFIG_ITEM_TYPE {
inline constexpr int MIN = 0;
inline constexpr int CARD = 1;
inline constexpr int ARM = 2;
inline constexpr int MONEY = 3;
inline constexpr int TILI = 4;
inline constexpr int ITEM = 5;
inline constexpr int MAX = 6;
}  // namespace CONFIG_ITEM_TYPE

// ---- Charge types ----
namespace GAME_CHARGE_INFO::CHARGE_TYPE {
inline constexpr int SHOP = 1;
inline constexpr int MONTHCARD = 2;
inline constexpr int RMB = 3;
inline constexpr int HOLIDAY = 4;
inline constexpr int REGCHARGE = 5;
inline constexpr int NEWMONTHCARD = 6;
inline constexpr int NMC_DAILY_SHOP = 7;
inline constexpr int TIME_SHOP_IOS = 8;
}  // namespace GAME_CHARGE_INFO::CHARGE_TYPE

// ---- Fonts ----
namespace TTF_FILE {
inline constexpr const char* FZDH = "Font/FZDHTJW.TTF";
inline constexpr const char* FZY4 = "Font/FZY4JW.TTF";
}  // namespace TTF_FILE

// ---- Sprite sheets ----
inline constexpr const char* GAME_MONEY_DATA_FILENAME = "effect/money/effect_coin.plist";
inline constexpr const char* GAME_MONEY_IMAGE_FILENAME = "effect/money/effect_coin.png";
inline constexpr const char* GAME_SHUIJING_DATA_FILENAME = "effect/money/effect_shining.plist";
inline constexpr const char* GAME_SHUIJING_IMAGE_FILENAME = "effect/money/effect_shining.png";
inline constexpr const char* GAME_DIA_DATA_FILENAME = "effect/money/effect_gem1.plist";
inline constexpr const char* GAME_DIA_IMAGE_FILENAME = "effect/money/effect_gem1.png";
inline constexpr const char* GAME_SPARK_DATA_FILENAME = "effect/money/effect_coin_without_coin.plist";
inline constexpr const char* GAME_SPARK_IMAGE_FILENAME = "effect/money/effect_coin_without_coin.png";
inline constexpr const char* GAME_STAR_DATA_FILENAME = "effect/star/star.plist";
inline constexpr const char* GAME_STAR_IMAGE_FILENAME = "effect/star/star.png";

struct NamedText {
    const char* key;
    const char* value;
};

// ---- Sounds ----
#define GAME_SOUNDS_FX(X) \
    X(ADDBUFF, "music/addbuff.mp3") \
    X(ATTACK, "music/norattack.mp3") \
    X(ATTACKFAIL, "music/fail.mp3") \
    X(ATTACKSUSSCE, "music/sussce.mp3") \
    X(BACKGROUP, "music/backgroup.mp3") \
    X(BEGINFIGHT, "music/beginfight.mp3") \
    X(BOSSATTACK, "music/bossattack.mp3") \
    X(BOSSCATCH, "music/bosscatch.mp3") \
    X(BOSSWARN, "music/bosswarn.mp3") \
    X(CLOSEBTN, "music/closebtn.mp3") \
    X(DECBUFF, "music/decbuff.mp3") \
    X(EXPLOREACT, "music/exploreaction.mp3") \
    X(EXPLOREAWARD, "music/exploreaward.mp3") \
    X(EXPLOREBGM, "music/explorebgm.mp3") \
    X(EXPLORESPEED, "music/explorespeed.mp3") \
    X(FORGEADD, "music/forgeadd.mp3") \
    X(FORGEBGMUSIC, "music/forgebgm.mp3") \
    X(FORGESTART, "music/forgestart.mp3") \
    X(HOME, "music/home.mp3") \
    X(LOTTERY, "music/lottery.mp3") \
    X(MALL, "music/sounds/shopwelcome.mp3") \
    X(NEW, "music/new.mp3") \
    X(NORCATCH, "music/norcatch.mp3") \
    X(NORMALBTN, "music/normalbtn.mp3") \
    X(PVPBGM, "music/pvpbgm.mp3") \
    X(RETURNBTN, "music/returnbtn.mp3") \
    X(SHOPBUYSUCC, "music/shopbuysucc.mp3") \
    X(STREN, "music/stren.mp3") \
    X(STUNT, "music/stunt.mp3") \
    X(TEAM, "music/team.mp3") \
    X(TRAINSTART, "music/trainstart.mp3") \
    /* end */

#define GAME_EFFECTSOUNDS_FX(X) \
    X(EVOLVE_FINAL, "music/sounds/evolve_final.mp3") \
    X(EVOLVE_STAR, "music/sounds/evolve_star.mp3") \
    X(EVOLVE_UP, "music/sounds/evolve_up.mp3") \
    X(FIGHT, "music/sounds/fight.mp3") \
    X(HARDHIT, "music/sounds/hardhit.mp3") \
    X(HIT, "music/sounds/hit.mp3") \
    X(RICH, "music/sounds/rich.mp3") \
    /* end */

// ---- Event names ----
#define GAME_EVENT_CODE(X) \
    X(APPLY_LEGION, "applylegion") \
    X(BUYPOLY, "buypoly") \
    X(BUY_OFFICIAL, "buyofficial") \
    X(CAMPSELECT, "campSelect") \
    X(CHALLENGE_RANK, "challengeRank") \
    X(CHGARM, "chgArm") \
    X(CREATE_LEGION, "createLegion") \
    X(DOUBLEELEVEN, "doubleEleven") \
    X(GET_MAIL, "getmail") \
    X(GIFT_INFO, "giftInfo") \
    X(HOLIDAYGIFT, "holidaygift") \
    X(KEYPAD_FRAME_EXIT, "frameExit") \
    X(LEGION_MEMBERCHG, "legionMemberChg") \
    X(LEGION_OPERATE, "legionOperate") \
    X(LEGION_SHOP, "legionShop") \
    X(LOADING_FINISH, "loadingFinish") \
    X(LOGINFINISH, "loginFinish") \
    X(LOGINPROESS, "loginProgress") \
    X(MANOR_UPDATE, "manorUpdate") \
    X(ONENTERATKREADY, "onEnterAtkReady") \
    X(ONENTERWORLD, "onEnterWorld") \
    X(ONPHYHITEND, "onPhyHitEnd") \
    X(ONPLOTHITEND, "onPlotHitEnd") \
    X(QUERY_INNER, "queryInner") \
    X(QUERY_LEGION, "queryLegion") \
    X(QUERY_OUTTER, "queryOutter") \
    X(QUERY_WAR_PHASE, "queryWarPhase") \
    X(RECRUIT, "recruitCard") \
    X(REGTASK_UPDATE, "regTaskUpdate") \
    X(REMOVECARD, "removeCard") \
    X(SELECTCARD, "selectCard") \
    X(SHOP_UPDATE, "shopUpdate") \
    X(SHOWACTIVIEW, "showactiview") \
    X(TILIOPTIONRES, "tiliOptionRes") \
    X(TURN_TABLE, "turnTable") \
    X(UPDATA_DIMENSIONALTAR, "updataDimensionAltar") \
    X(UPDATA_ESCORT, "updataescot") \
    X(UPDATA_MAIL, "updatamail") \
    X(UPDATA_MATRIX, "updatamatrix") \
    X(UPDATA_NEW_MONTH_CARD, "updataNewMonthCard") \
    X(UPDATEARM, "updateArm") \
    X(UPDATECARD, "updateCard") \
    X(UPDATECARDBOOK, "updateCardBook") \
    X(UPDATECURE, "updateCure") \
    X(UPDATELEVELSEL, "updateLevelSel") \
    X(UPDATELOTTERY, "updateLottery") \
    X(UPDATEMALL, "updateMall") \
    X(UPDATEROLE, "updateRole") \
    X(UPDATESECTIONSEL, "updateSectionSel") \
    X(UPDATESIGNIN, "updateSignIn") \
    X(UPDATESKILL, "updateSkill") \
    X(UPDATESTREN, "updateStren") \
    X(UPDATESTRENCHG, "updateStrenChg") \
    X(UPDATESTUNT, "updateStunt") \
    X(UPDATETASK, "updatetask") \
    X(UPDATETEAM, "updateTeam") \
    X(UPDATETRAIN, "updateTrain") \
    X(UPDATE_LV_UP, "updateLvUpGift") \
    X(UPDATE_MONTH_CARD, "updateMonthCard") \
    X(UPDATE_MONTH_FUND, "monthFundUpdate") \
    X(WAR_FIGHT, "warFight") \
    X(WAR_LEGION_RANK, "warLegionRank") \
    X(WAR_MAP_INFO, "warMapInfo") \
    X(WAR_RESULT, "warResult") \
    X(WAR_REWARD, "warReward") \
    X(WAR_REWARD_REFRESH, "warRewardRefresh") \
    X(WAR_TEAM_CHG, "warTeamChg") \
    /* end */

#define GAME_CONFIG_CONST(key, value) inline constexpr const char* key = value;
#define GAME_CONFIG_ROW(key, value) {#key, value},
namespace SOUNDS_FX {
GAME_SOUNDS_FX(GAME_CONFIG_CONST)
inline constexpr NamedText ALL[] = {GAME_SOUNDS_FX(GAME_CONFIG_ROW)};
}  // namespace SOUNDS_FX
namespace EFFECTSOUNDS_FX {
GAME_EFFECTSOUNDS_FX(GAME_CONFIG_CONST)
inline constexpr NamedText ALL[] = {GAME_EFFECTSOUNDS_FX(GAME_CONFIG_ROW)};
}  // namespace EFFECTSOUNDS_FX
namespace EVENT_CODE {
GAME_EVENT_CODE(GAME_CONFIG_CONST)
inline constexpr NamedText ALL[] = {GAME_EVENT_CODE(GAME_CONFIG_ROW)};
}  // namespace EVENT_CODE
#undef GAME_CONFIG_CONST
#undef GAME_CONFIG_ROW

// Restores every run-time global of this unit (build switches, settings, login identity).
void resetConfig();
