/*
 * Translates between message ids and names, finds error texts, and hands out request records ready
 * to be filled in. The id table is built at compile time from GAME_MSG_TYPES. The templates are
 * JSON text keyed by message name; the first request for one parses the whole text and files the
 * records by id, which needs the name table. After that the tables are read without being changed,
 * and a sender works on its own copy of a record.
 */
#include "app/net/msgManager.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace {

// The # turns the name into a string, so X(DIR_REQ, 1) becomes MsgTypeEntry{"DIR_REQ", 1}, and the
// trailing comma separates it from the next entry. The ids in MSG_TYPE come from the same list, so
// a message added there gets its constant and its table entry together. Its place matters: an id
// put out of rising order stops the build at the check below.
#define GAME_MSG_TYPE_ENTRY(name, id) MsgTypeEntry{#name, id},
constexpr MsgTypeEntry kMsgTypes[] = {GAME_MSG_TYPES(GAME_MSG_TYPE_ENTRY)};
#undef GAME_MSG_TYPE_ENTRY
// MSG_NAME searches by halves.
static_assert(std::is_sorted(std::begin(kMsgTypes), std::end(kMsgTypes),
                             [](const MsgTypeEntry& a, const MsgTypeEntry& b) { return a.id < b.id; }));

// Request templates by message name. Every field is listed at its default: 0, "" or an empty list,
// and the three non-zero defaults of their requests. DIR_REQ, AUTH_REQ, LOGIN_REQ, HEART_REQ and
// ROLE_DETAIL_INFO_REQ are built field by field by their senders and have none.
constexpr const char* kTemplates = R"json({
"TOLLGATE_REQ": {"MsgType": 0, "EnterSection": {"Extreme": 0, "SectionID": 0, "TeamIdx": 0}, "Go": {"CurrTollgateID": 0, "SectionID": 0, "TollgateID": 0}, "Exit": {"SectionID": 0}, "LineUp": {"FastFight": 0, "LineUp": 0, "SectionID": 0, "TollgateID": 0}, "Select": {"Exit": 0, "SectionID": 0, "TollgateID": 0}, "Award": {"SectionID": 0, "TollgateID": 0}, "SD": {"SectionID": 0, "TollgateID": 0}},
"TEAM_REQ": {"Op": 0, "PkgCardID": 0, "PkgCardWID": 0, "TeamCardID": 0, "TeamCardWID": 0, "TeamIdx": 0},
"CHAT_REQ": {"Say": ""},
"CARD_STREN_REQ": {"StrenCard": {"CardID": 0, "CardWID": 0}, "StuffCards": []},
"CARD_CURE_REQ": {"Idx": 0, "MsgType": 0, "CardID": {"CardID": 0, "CardWID": 0}},
"CARD_STAR_UP_REQ": {"CardID": 0, "CardWID": 0},
"ARM_REQ": {"ArmID": 0, "ArmWid": 0, "CardID": 0, "CardWid": 0, "Idx": 0, "MsgType": 1},
"PLOY_SECTION_INFO_REQ": {"Invaild": 0},
"SELECT_CAMP_REQ": {"Campidx": 0},
"AWARD_REQ": {"MsgType": 0},
"TASK_REQ": {"MsgType": 0, "TaskID": 0},
"SHOP_REQ": {"ID": 0, "Type": 0},
"MAIL_REQ": {"MsgType": 0, "Wid": 0},
"JJC_REQ": {"MsgType": 0, "Chg": {"JjcCardID": 0, "JjcCardWid": 0, "Lineup": 0, "PkgCardID": 0, "PkgCardWid": 0}, "Enter": {"EnemyTop": 0, "TeamIdx": 0}, "View": {"Top": 0}, "Lineup": {"Lineup": 0}, "Buy": {"ID": 0}, "AttkChg": {"JjcCardID": 0, "JjcCardWid": 0, "PkgCardID": 0, "PkgCardWid": 0}},
"FORGE_REQ": {"MsgType": 0, "Make": {"Moneys": []}, "Fuse": {"Arms": []}, "Recast": {"Arm": {"ArmID": 0, "Star": 0, "WID": 0}}, "Seq": 0},
"CARD_STUNT_REQ": {"CardID": 0, "CardWID": 0, "CostType": 0, "Idx": 0, "MsgType": 0},
"CARD_XL_REQ": {"CardID": 0, "CardWID": 0, "Gaoji": 0},
"CARD_ACTIVE_REQ": {"CardID": 0, "CardWID": 0, "Idx": 0, "UseCardID": 0, "UseCardWID": 0},
"JUDGE_REQ": {"ID": 0, "Idx": 0, "IsCard": 0, "Judge": "", "Type": 0},
"RISK_REQ": {"MsgType": 0, "Award": {"Idx": 0}, "Do": {"Idx": 0, "SubType": 0, "Type": 0}},
"SEEK_REQ": {"ActionID": 0, "EventIdx": 0, "MsgType": 0},
"TUJIAN_REQ": {"xxoo": 0},
"ARM_SEARCH_REQ": {"MsgType": 0, "Add": {"Record": {"ArmID": 0, "Icon": 0, "Name": "", "Star": 0, "Time": 0, "Moneys": []}}, "Del": {"Idx": 0}},
"SIGNIN_REQ": {"Day": 0, "MsgType": 0},
"TILI_ACTION_REQ": {"type": 0},
"MONTH_CARD_REQ": {"MsgType": 0},
"LEVELUP_REWARD_REQ": {"MsgType": 0, "Reward_id": 0},
"NAME_CHG_REQ": {"Name": "", "Title": 0},
"CLIENT_EXTEND_REQ": {"extend": ""},
"CHARGE_ORDER_REQ": {"Channel": 0, "Rmb": 0, "Seq": 0, "Type": 0, "Value": 0},
"ACTIVITY_REQ": {"ActivityId": 0, "MsgType": 0, "RewardId": 0},
"SCORE_SHOP_REQ": {"CaridId": 0, "MsgType": 0},
"REGISTER_INFO_REQ": {"info": {"cellid": 0, "channel": 0, "client_ver": 0, "iccid": "", "imei": "", "imsi": "", "ip": "", "lac": 0, "mac": "", "mcc": 0, "mnc": 0, "net": "", "os": "", "partner_channel": 0, "phone": "", "phone_type": "", "screen_height": 0, "screen_width": 0, "ssid": "", "udid": "", "uid": 0}},
"CARD_EVOLVE_REQ": {"MsgType": 0, "Wid": 0, "Costids": []},
"MANOR_REQ": {"Buildingid": 0, "ForgeId": 0, "LineupId": 0, "MsgType": 0},
"REG_TASK_REQ": {"MsgType": 0, "ShopId": 0, "TaskId": 0},
"FUND_REQ": {"Id": 0, "MsgType": 0},
"MESSAGE_REQ": {"Full": 0, "MsgType": 0, "text": ""},
"MONTH_FUND_REQ": {"MsgType": 0},
"CARD_LOCK_REQ": {"op": 0, "wid": 0},
"TIME_CONSUME_AWARD_REQ": {"ID": 0, "MsgType": 0},
"TIME_LIMIT_SHOP_REQ": {"ID": 0, "MsgType": 0},
"WEB_EVENT_REQ": {"ID": 0, "MsgType": 0},
"CLAN_QUERY_REQ": {"ClanId": 0, "ClanName": "", "PageNum": 0, "Type": 0},
"CLAN_CREATE_REQ": {"ClanName": "", "Icon": 1},
"CLAN_JOIN_REQ": {"ClanId": 0, "Type": 0},
"CLAN_OPERATE_REQ": {"MsgType": 0, "Param": 0, "Target": {"Name": "", "Uin": 0, "WorldId": 0}, "Info": {"Bulletin": "", "Declaration": "", "Exp": 0, "Icon": 0, "Id": 0, "Level": 0, "MemMax": 0, "MemNum": 0, "Name": "", "OwnerName": ""}},
"CLAN_SHOP_REQ": {"ID": 0, "MsgType": 0, "ShopType": 1},
"CLAN_CHAT_REQ": {"LastId": 0, "Msg": "", "MsgType": 0, "Type": 0},
"TURNTABLE_REQ": {"Id": 0, "Type": 0},
"ALTAR_REQ": {"MsgType": 0},
"CLAN_WAR_REQ": {"LastId": 0, "LineUp": 0, "Num": 0, "Type": 0, "TeamChg": {"Type": 0, "Set": {"Op": 0, "PackIdx": 0, "Pos": 0, "TeamIdx": 0}, "Add": {"ID": 0, "WID": 0}, "Lineup": {"LineUp": 0, "Pos": 0}}, "Enter": {"Pos": 0, "Target": 0, "TeamIdx": 0}, "CardReq": {"ID": 0, "WID": 0}},
"CLAN_WAR_AWARD_REQ": {"ID": 0, "Type": 0},
"CARD_MATRIX_REQ": {"CardGuardID": 0, "CardGuardWID": 0, "CardID": 0, "CardWID": 0, "MatrixId": 0, "MsgType": 0},
"WHEEL_WAR_REQ": {"attk_count": 0, "msgtype": 0, "wheelcard": {"ChkID": 0, "ChkWID": 0, "WheelCardID": 0, "WheelCardWID": 0, "WheelTeamID": 0, "op": 0}, "searchinfo": {"enemyuin": 0, "enemyworlidid": 0}, "fightinfo": {"enemyuin": 0, "enemyworlidid": 0}, "oneinfo": {"uin": 0, "worlidid": 0}}
})json";

const std::map<int, nlohmann::json>& templates() {
    // A function-local static: the lambda runs once, on the first call, and later calls return the
    // finished map.
    static const std::map<int, nlohmann::json> table = [] {
        std::map<int, nlohmann::json> t;
        // The text is checked at run time, not by the compiler: parse throws on malformed JSON, so
        // a slip in a template shows up at the first use of templates().
        auto all = nlohmann::json::parse(kTemplates);
        for (auto& [name, record] : all.items()) {
            // A key that matches no message name is skipped without a word, and getMsgInfo then
            // finds no template for that message. A new key must therefore be spelled exactly as
            // in GAME_MSG_TYPES.
            auto id = msgTypeByName(name);
            if (id) t.emplace(*id, record);
        }
        return t;
    }();
    return table;
}

// Result codes of failed answers the server reports, with the text the player sees.
const std::map<int, const char*>& gameErrTexts() {
    // The codes come in separate ranges, 1 to 16 and 1301 to 1321, so they are keys of a map and
    // not array indexes. Some texts stand under two codes, as 4 and 1302 do, because a code is
    // looked up alone with no fallback to a general one. The values are string literals, so a
    // pointer that GAME_ERR returns stays valid for the whole run.
    static const std::map<int, const char*> t = {
        {1, "系统繁忙，请稍后再试"},
        {2, "参数错误"},
        {3, "金币不足"},
        {4, "钻石不足"},
        {5, "体力不足"},
        {6, "等级不足"},
        {7, "背包已满"},
        {8, "材料不足"},
        {9, "次数已用完"},
        {10, "功能尚未开放"},
        {11, "角色不存在"},
        {12, "名字已被使用"},
        {13, "卡牌不存在"},
        {14, "装备不存在"},
        {15, "奖励已领取"},
        {16, "活动已结束"},
        // legion
        {1301, "等级不足，无法进行此操作"},
        {1302, "钻石不足"},
        {1303, "军团名称不合法"},
        {1304, "军团名称已被使用"},
        {1305, "你已经加入了军团"},
        {1306, "退出军团后需等待一段时间才能再次加入"},
        {1307, "你的职位没有此权限"},
        {1308, "目标不存在"},
        {1309, "军团人数已满"},
        {1310, "你还没有加入军团"},
        // legion war
        {1311, "你的军团没有报名参加军团战"},
        {1312, "当前阶段不能进行此操作"},
        {1313, "你已经派出了参战卡牌"},
        {1314, "卡牌不存在"},
        {1315, "进攻次数已用完"},
        {1316, "购买次数已用完"},
        {1317, "目标城门不可进攻"},
        {1318, "该城门守军已满"},
        {1319, "未达到领取条件"},
        {1320, "奖励已领取"},
        {1321, "你的军团已经报名"},
    };
    return t;
}

}  // namespace

// The span points into the static table, so callers may keep it.
std::span<const MsgTypeEntry> allMsgTypes() { return kMsgTypes; }

// The search stops at the first id not below msgType, which may be a different one: 23 is unused
// and lands on 24, so the ids are compared before the name is returned. For 300 it lands on the
// end, which has no entry to read, so that test comes first.
const char* MSG_NAME(int msgType) {
    auto it = std::lower_bound(std::begin(kMsgTypes), std::end(kMsgTypes), msgType,
                               [](const MsgTypeEntry& e, int id) { return e.id < id; });
    return it != std::end(kMsgTypes) && it->id == msgType ? it->name : nullptr;
}

// The table is sorted by id and not by name, so this walks it from the front. The comparison is
// exact, upper and lower case included.
std::optional<int> msgTypeByName(std::string_view name) {
    for (const auto& e : kMsgTypes)
        if (name == e.name) return e.id;
    return std::nullopt;
}

// A code without a text, such as 17, gives nullptr, so the caller must test the result before
// showing it.
const char* GAME_ERR(int code) {
    auto& t = gameErrTexts();
    auto it = t.find(code);
    return it == t.end() ? nullptr : it->second;
}

// Answers and the requests built by their senders have no template: LOGIN_REQ gives nothing, while
// CLAN_CREATE_REQ gives a record whose Icon is already 1. The caller must test the result before
// filling it in.
std::optional<nlohmann::json> getMsgInfo(int msgType) {
    auto& t = templates();
    auto it = t.find(msgType);
    if (it == t.end()) return std::nullopt;
    return it->second;  // a json copy is deep: nested records and lists are never shared
}

// The rising order comes from the map's keys, not from the order of the JSON text; the list begins
// 11, 13, 18.
std::vector<int> msgTemplateIds() {
    std::vector<int> ids;
    for (auto& [id, record] : templates()) ids.push_back(id);
    return ids;
}
