#pragma once
// The vocabulary of the game-server protocol: message ids by name, the schema name of each id,
// error texts by answer code, and the request templates that every sender copies and fills.
#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every message of the protocol as X(name, id), by rising id: the one list the ids and the
// name table are both made from.
#define GAME_MSG_TYPES(X)          \
    X(DIR_REQ, 1)                  \
    X(DIR_RES, 2)                  \
    X(AUTH_REQ, 3)                 \
    X(AUTH_RES, 4)                 \
    X(LOGIN_REQ, 5)                \
    X(LOGIN_RES, 6)                \
    X(AUTH_TEST_REQ, 7)            \
    X(SYS_TIP, 8)                  \
    X(HEART_REQ, 9)                \
    X(HEART_RES, 10)               \
    X(TOLLGATE_REQ, 11)            \
    X(TOLLGATE_RES, 12)            \
    X(TEAM_REQ, 13)                \
    X(TEAM_RES, 14)                \
    X(CARD_INFO_CHG, 15)           \
    X(ROLE_INFO_CHG, 16)           \
    X(ARM_INFO_CHG, 17)            \
    X(CHAT_REQ, 18)                \
    X(CARD_SEARCH_REQ, 19)         \
    X(CARD_SEARCH_RES, 20)         \
    X(ARM_SEARCH_REQ, 21)          \
    X(ARM_SEARCH_RES, 22)          \
    X(CARD_STAR_UP_REQ, 24)        \
    X(CARD_STAR_UP_RES, 25)        \
    X(CARD_STREN_REQ, 26)          \
    X(CARD_STREN_RES, 27)          \
    X(CARD_TRAINING_REQ, 28)       \
    X(CARD_TRAINING_RES, 29)       \
    X(CARD_CURE_REQ, 30)           \
    X(CARD_CURE_RES, 31)           \
    X(CARD_SKILL_UP_REQ, 32)       \
    X(CARD_SKILL_UP_RES, 33)       \
    X(ARM_REQ, 34)                 \
    X(ARM_RES, 35)                 \
    X(ROLE_DETAIL_INFO_REQ, 36)    \
    X(ROLE_DETAIL_INFO_RES, 37)    \
    X(PLOY_SECTION_INFO_REQ, 38)   \
    X(PLOY_SECTION_INFO_RES, 39)   \
    X(SELECT_CAMP_REQ, 40)         \
    X(SELECT_CAMP_RES, 41)         \
    X(TASK_REQ, 42)                \
    X(TASK_RES, 43)                \
    X(AWARD_REQ, 44)               \
    X(AWARD_RES, 45)               \
    X(GRID_CHG_NOTIFY, 46)         \
    X(MAIL_REQ, 47)                \
    X(MAIL_RES, 48)                \
    X(SHOP_REQ, 49)                \
    X(SHOP_RES, 50)                \
    X(JJC_REQ, 51)                 \
    X(JJC_RES, 52)                 \
    X(SIGNIN_REQ, 53)              \
    X(SIGNIN_RES, 54)              \
    X(NAME_CHG_REQ, 55)            \
    X(NAME_CHG_RES, 56)            \
    X(FORGE_REQ, 57)               \
    X(FORGE_RES, 58)               \
    X(CARD_STUNT_REQ, 59)          \
    X(CARD_STUNT_RES, 60)          \
    X(CARD_XL_REQ, 61)             \
    X(CARD_XL_RES, 62)             \
    X(CARD_ACTIVE_REQ, 63)         \
    X(CARD_ACTIVE_RES, 64)         \
    X(JUDGE_REQ, 65)               \
    X(JUDGE_RES, 66)               \
    X(RISK_REQ, 67)                \
    X(RISK_RES, 68)                \
    X(SEEK_REQ, 69)                \
    X(SEEK_RES, 70)                \
    X(TUJIAN_REQ, 71)              \
    X(TUJIAN_RES, 72)              \
    X(TILI_ACTION_REQ, 75)         \
    X(TILI_ACTION_RES, 76)         \
    X(MONTH_CARD_REQ, 77)          \
    X(MONTH_CARD_RES, 78)          \
    X(LEVELUP_REWARD_REQ, 79)      \
    X(LEVELUP_REWARD_RES, 80)      \
    X(CLIENT_EXTEND_REQ, 81)       \
    X(CLIENT_EXTEND_RES, 82)       \
    X(CHARGE_ORDER_REQ, 83)        \
    X(CHARGE_ORDER_RSP, 84)        \
    X(ACTIVITY_REQ, 85)            \
    X(ACTIVITY_RSP, 86)            \
    X(SCORE_SHOP_REQ, 87)          \
    X(SCORE_SHOP_RSP, 88)          \
    X(CARD_EVOLVE_REQ, 91)         \
    X(CARD_EVOLVE_RSP, 92)         \
    X(MANOR_REQ, 93)               \
    X(MANOR_RSP, 94)               \
    X(REG_TASK_REQ, 95)            \
    X(REG_TASK_RSP, 96)            \
    X(FUND_REQ, 97)                \
    X(FUND_RSP, 98)                \
    X(MESSAGE_REQ, 99)             \
    X(MESSAGE_RSP, 100)            \
    X(CARD_LOCK_REQ, 101)          \
    X(CARD_LOCK_RSP, 102)          \
    X(MONTH_FUND_REQ, 103)         \
    X(MONTH_FUND_RSP, 104)         \
    X(TIME_CONSUME_AWARD_REQ, 105) \
    X(TIME_CONSUME_AWARD_RES, 106) \
    X(TIME_LIMIT_SHOP_REQ, 107)    \
    X(TIME_LIMIT_SHOP_RES, 108)    \
    X(WEB_EVENT_REQ, 109)          \
    X(WEB_EVENT_RSP, 110)          \
    X(TURNTABLE_REQ, 111)          \
    X(TURNTABLE_RSP, 112)          \
    X(ALTAR_REQ, 113)              \
    X(ALTAR_RSP, 114)              \
    X(CLAN_BASE_CHG, 118)          \
    X(CLAN_MEMBER_CHG, 119)        \
    X(CLAN_QUERY_REQ, 121)         \
    X(CLAN_QUERY_RSP, 122)         \
    X(CLAN_CREATE_REQ, 123)        \
    X(CLAN_CREATE_RSP, 124)        \
    X(CLAN_JOIN_REQ, 125)          \
    X(CLAN_JOIN_RSP, 126)          \
    X(CLAN_OPERATE_REQ, 127)       \
    X(CLAN_OPERATE_RSP, 128)       \
    X(CLAN_SHOP_REQ, 129)          \
    X(CLAN_SHOP_RSP, 130)          \
    X(CLAN_CHAT_REQ, 131)          \
    X(CLAN_CHAT_RSP, 132)          \
    X(CLAN_WAR_REQ, 135)           \
    X(CLAN_WAR_RSP, 136)           \
    X(CLAN_WAR_AWARD_REQ, 137)     \
    X(CLAN_WAR_AWARD_RSP, 138)     \
    X(CARD_MATRIX_REQ, 201)        \
    X(CARD_MATRIX_RSP, 202)        \
    X(WHEEL_WAR_REQ, 203)          \
    X(WHEEL_WAR_RSP, 204)          \
    X(REGISTER_INFO_REQ, 205)      \
    X(REGISTER_INFO_RSP, 206)      \
    X(WHEEL_WAR_RANK_CHG, 207)

namespace MSG_TYPE {
#define GAME_MSG_TYPE_ID(name, id) inline constexpr int name = id;
GAME_MSG_TYPES(GAME_MSG_TYPE_ID)
#undef GAME_MSG_TYPE_ID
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
