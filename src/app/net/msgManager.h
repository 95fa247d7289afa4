#pragma once
// The vocabulary of the game-server protocol: message ids by name, the schema name of each id,
// error texts by answer code, and the request templates that every sender copies and fills.
#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace MSG_TYPE {
inline constexpr int DIR_REQ = 1;
inline constexpr int DIR_RES = 2;
inline constexpr int AUTH_REQ = 3;
inline constexpr int AUTH_RES = 4;
inline constexpr int LOGIN_REQ = 5;
inline constexpr int LOGIN_RES = 6;
inline constexpr int AUTH_TEST_REQ = 7;
inline constexpr int SYS_TIP = 8;
inline constexpr int HEART_REQ = 9;
inline constexpr int HEART_RES = 10;
inline constexpr int TOLLGATE_REQ = 11;
inline constexpr int TOLLGATE_RES = 12;
inline constexpr int TEAM_REQ = 13;
inline constexpr int TEAM_RES = 14;
inline constexpr int CARD_INFO_CHG = 15;
inline constexpr int ROLE_INFO_CHG = 16;
inline constexpr int ARM_INFO_CHG = 17;
inline constexpr int CHAT_REQ = 18;
inline constexpr int CARD_SEARCH_REQ = 19;
inline constexpr int CARD_SEARCH_RES = 20;
inline constexpr int ARM_SEARCH_REQ = 21;
inline constexpr int ARM_SEARCH_RES = 22;
inline constexpr int CARD_STAR_UP_REQ = 24;
inline constexpr int CARD_STAR_UP_RES = 25;
inline constexpr int CARD_STREN_REQ = 26;
inline constexpr int CARD_STREN_RES = 27;
inline constexpr int CARD_TRAINING_REQ = 28;
inline constexpr int CARD_TRAINING_RES = 29;
inline constexpr int CARD_CURE_REQ = 30;
inline constexpr int CARD_CURE_RES = 31;
inline constexpr int CARD_SKILL_UP_REQ = 32;
inline constexpr int CARD_SKILL_UP_RES = 33;
inline constexpr int ARM_REQ = 34;
inline constexpr int ARM_RES = 35;
inline constexpr int ROLE_DETAIL_INFO_REQ = 36;
inline constexpr int ROLE_DETAIL_INFO_RES = 37;
inline constexpr int PLOY_SECTION_INFO_REQ = 38;
inline constexpr int PLOY_SECTION_INFO_RES = 39;
inline constexpr int SELECT_CAMP_REQ = 40;
inline constexpr int SELECT_CAMP_RES = 41;
inline constexpr int TASK_REQ = 42;
inline constexpr int TASK_RES = 43;
inline constexpr int AWARD_REQ = 44;
inline constexpr int AWARD_RES = 45;
inline constexpr int GRID_CHG_NOTIFY = 46;
inline constexpr int MAIL_REQ = 47;
inline constexpr int MAIL_RES = 48;
inline constexpr int SHOP_REQ = 49;
inline constexpr int SHOP_RES = 50;
inline constexpr int JJC_REQ = 51;
inline constexpr int JJC_RES = 52;
inline constexpr int SIGNIN_REQ = 53;
inline constexpr int SIGNIN_RES = 54;
inline constexpr int NAME_CHG_REQ = 55;
inline constexpr int NAME_CHG_RES = 56;
inline constexpr int FORGE_REQ = 57;
inline constexpr int FORGE_RES = 58;
inline constexpr int CARD_STUNT_REQ = 59;
inline constexpr int CARD_STUNT_RES = 60;
inline constexpr int CARD_XL_REQ = 61;
inline constexpr int CARD_XL_RES = 62;
inline constexpr int CARD_ACTIVE_REQ = 63;
inline constexpr int CARD_ACTIVE_RES = 64;
inline constexpr int JUDGE_REQ = 65;
inline constexpr int JUDGE_RES = 66;
inline constexpr int RISK_REQ = 67;
inline constexpr int RISK_RES = 68;
inline constexpr int SEEK_REQ = 69;
inline constexpr int SEEK_RES = 70;
inline constexpr int TUJIAN_REQ = 71;
inline constexpr int TUJIAN_RES = 72;
inline constexpr int TILI_ACTION_REQ = 75;
inline constexpr int TILI_ACTION_RES = 76;
inline constexpr int MONTH_CARD_REQ = 77;
inline constexpr int MONTH_CARD_RES = 78;
inline constexpr int LEVELUP_REWARD_REQ = 79;
inline constexpr int LEVELUP_REWARD_RES = 80;
inline constexpr int CLIENT_EXTEND_REQ = 81;
inline constexpr int CLIENT_EXTEND_RES = 82;
inline constexpr int CHARGE_ORDER_REQ = 83;
inline constexpr int CHARGE_ORDER_RSP = 84;
inline constexpr int ACTIVITY_REQ = 85;
inline constexpr int ACTIVITY_RSP = 86;
inline constexpr int SCORE_SHOP_REQ = 87;
inline constexpr int SCORE_SHOP_RSP = 88;
inline constexpr int CARD_EVOLVE_REQ = 91;
inline constexpr int CARD_EVOLVE_RSP = 92;
inline constexpr int MANOR_REQ = 93;
inline constexpr int MANOR_RSP = 94;
inline constexpr int REG_TASK_REQ = 95;
inline constexpr int REG_TASK_RSP = 96;
inline constexpr int FUND_REQ = 97;
inline constexpr int FUND_RSP = 98;
inline constexpr int MESSAGE_REQ = 99;
inline constexpr int MESSAGE_RSP = 100;
inline constexpr int CARD_LOCK_REQ = 101;
inline constexpr int CARD_LOCK_RSP = 102;
inline constexpr int MONTH_FUND_REQ = 103;
inline constexpr int MONTH_FUND_RSP = 104;
inline constexpr int TIME_CONSUME_AWARD_REQ = 105;
inline constexpr int TIME_CONSUME_AWARD_RES = 106;
inline constexpr int TIME_LIMIT_SHOP_REQ = 107;
inline constexpr int TIME_LIMIT_SHOP_RES = 108;
inline constexpr int WEB_EVENT_REQ = 109;
inline constexpr int WEB_EVENT_RSP = 110;
inline constexpr int TURNTABLE_REQ = 111;
inline constexpr int TURNTABLE_RSP = 112;
inline constexpr int ALTAR_REQ = 113;
inline constexpr int ALTAR_RSP = 114;
inline constexpr int CLAN_BASE_CHG = 118;
inline constexpr int CLAN_MEMBER_CHG = 119;
inline constexpr int CLAN_QUERY_REQ = 121;
inline constexpr int CLAN_QUERY_RSP = 122;
inline constexpr int CLAN_CREATE_REQ = 123;
inline constexpr int CLAN_CREATE_RSP = 124;
inline constexpr int CLAN_JOIN_REQ = 125;
inline constexpr int CLAN_JOIN_RSP = 126;
inline constexpr int CLAN_OPERATE_REQ = 127;
inline constexpr int CLAN_OPERATE_RSP = 128;
inline constexpr int CLAN_SHOP_REQ = 129;
inline constexpr int CLAN_SHOP_RSP = 130;
inline constexpr int CLAN_CHAT_REQ = 131;
inline constexpr int CLAN_CHAT_RSP = 132;
inline constexpr int CLAN_WAR_REQ = 135;
inline constexpr int CLAN_WAR_RSP = 136;
inline constexpr int CLAN_WAR_AWARD_REQ = 137;
inline constexpr int CLAN_WAR_AWARD_RSP = 138;
inline constexpr int CARD_MATRIX_REQ = 201;
inline constexpr int CARD_MATRIX_RSP = 202;
inline constexpr int WHEEL_WAR_REQ = 203;
inline constexpr int WHEEL_WAR_RSP = 204;
inline constexpr int REGISTER_INFO_REQ = 205;
inline constexpr int REGISTER_INFO_RSP = 206;
inline constexpr int WHEEL_WAR_RANK_CHG = 207;
}  // namespace MSG_TYPE

struct MsgTypeEntry {
    const char* name;
    int id;
};

// Every id of MSG_TYPE with its name, by rising id.
std::span<const MsgTypeEntry> allMsgTypes();

// The schema name of a message id; nullptr for an id the protocol does not know.
const char* MSG_NAME(int msgType);
// The id of a message name; nothing for an unknown name.
std::optional<int> msgTypeByName(std::string_view name);

// The text shown for a failed answer's result code; nullptr when the code has none.
const char* GAME_ERR(int code);

// A new deep copy of the request template of that id (every field at its default); nothing for
// an id without a template.
std::optional<nlohmann::json> getMsgInfo(int msgType);
// The ids that have a template, by rising id.
std::vector<int> msgTemplateIds();
