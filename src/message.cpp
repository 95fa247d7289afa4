/*
 * Keeps the game's display texts in one JSON tree and fills printf-like formats from typed
 * arguments. The lookups walk the tree by key or list position and return references to the
 * strings stored in it; a text that is absent gives a shared empty string and one logged warning.
 * setMsgText() and resetMessageTables() change that same tree, so a reference held across them can
 * go stale. Formatting does not touch the tables: formatText() reads each token into a Spec, and
 * render() converts the next argument by the token's letter and pads it.
 */
#include "message.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace {

// Texts are UTF-8. Lists are 1-based for readers.
constexpr const char* kTables = R"json(
{
 "MESSAGE_RANKTYPE": [
  "类型(降序)",
  "类型(升序)",
  "等级(降序)",
  "等级(升序)",
  "稀有度(降序)",
  "稀有度(升序)",
  "智能排序"
 ],
 "MESSAGE_HEROTYPE": [
  "纸级",
  "并级",
  "强级",
  "凶级",
  "狂级",
  "准神",
  "侦查",
  "白刃",
  "追击",
  "守护",
  "计谋",
  "全部"
 ],
 "MESSAGE_ARMTYPE": [
  "武器",
  "铠甲",
  "玉佩",
  "战马",
  "全部"
 ],
 "MESSAGE_DETAIL": {
  "CLOSE": "关",
  "OPEN": "开"
 },
 "BATTLEAMONG_MESSAGE": {
  "BATTLEAMONG_MAIN_TIPS": "不在车轮战战斗时间内",
  "BATTLEAMONG_RESCUE": "是否花费%d%s开启？",
  "BATTLEAMONG_SEEK_COUNT_BUY": "确定花费%d钻石购买1个挑战次数吗？",
  "BATTLEAMONG_SEEK_TIPS": "没有攻击次数了",
  "BATTLEAMONG_SEEK_TITLE_0": "剩余挑战次数: ",
  "BATTLEAMONG_SEEK_TITLE_1": "剩余购买次数: ",
  "BATTLEAMONG_TEAM_EMPTY": "先锋队伍不能为空"
 },
 "MESSAGE_TIPS": {
  "ACTIVATE_SUCCESS": "激活成功！",
  "ACTIVITY_NO_WEB_VIEW": "活动页面在手机版游戏的网页窗口中打开，电脑版没有网页窗口，无法显示",
  "ACTIVITY_SD": "还未通关，不可以扫荡",
  "ACTIVITY_SURPLUS": "挑战次数不足，请稍后再来！",
  "ADD_DONATION_SUCC": "捐献成功",
  "BATTLE_BACK_CONFIRM": "确定要撤退吗？",
  "BUY_ALREADY": "已经购买过了~",
  "BUY_FUND_TIP": "是否花费%d钻石购买开服基金？",
  "BUY_MONTH_CARD": "是否花费30元购买月卡",
  "BUY_NEW_MONTH_CARD": "是否花费%d元购买超值卡",
  "BUY_NEW_MONTH_CARD_LIMIT": "是否花费%d元购买每日强力奖励",
  "BUY_POLYNUM": "是否花费%d钻石购买一次进攻次数",
  "BUY_SUCC_TIP": "恭喜你成功购买开服金，一大波奖励即将到来！",
  "CARDLOCK": "卡牌已锁定",
  "CARDUNLOCK": "卡牌已解锁",
  "CARD_LV_NOT_ENOUGH": "卡片等级不足",
  "CARD_MORE_THAN_LIMIT": "卡片数量已满，请通过强化消耗卡牌后再出击吧。",
  "CARD_NOT_CONTAIN_MORE": "卡片数量不能容纳更多了",
  "CARD_NOT_EXIST": "没有激活技能所需要的卡牌",
  "CD_TIME_HOUR": "%02d小时",
  "CD_TIME_MINUTES": "%02d分钟",
  "COIN_NOT_ENOUGH": "金币不足",
  "CONSUMESCORE_NOT_ENOUTH": "消费积分不足",
  "COST_BADGE_RECRUIT": "是否花费%d徽章招募卡片？",
  "COST_DIAMOND_RECRUIT": "是否花费%d钻石招募卡片？",
  "CREATE_LEGION_LV_LIMIT": "等级达到%d级才可以创建军团！",
  "CREATE_LEGION_SUCC": "成功创建军团！",
  "DAYS": "第%d天",
  "DEMOTION_JOBS": "您确定要解除%s的职位吗？",
  "DIAMOND_NOT_ENOUGH": "钻石不足",
  "DIMENSION_ACTIVITY_TIME": "%d/%d/%d-%d/%d/%d",
  "DIMENSION_COST": "消耗",
  "DIMENSION_COST_CREDITS": "夺宝积分",
  "DIMENSION_COST_DIAMOND": "消耗钻石",
  "DIMENSION_MAX_LINE": "已经到达最高层了",
  "DIMENSION_NO_GET_REWARD": "您没有上榜，无法领取奖励",
  "DIMENSION_NUM_PLIES": "第%d层",
  "DIMENSION_REFRESH_TIP": "刷新太频繁了，请稍后再试",
  "DIMENSION_RESET": "确定要重置回第一层吗？",
  "DIMENSION_TRAP_SHOW": "很遗憾，踩中了陷阱！",
  "DONATION_NOT_ENOUGH": "军团贡献不足",
  "DONATION_TIMES_LEFT": "今日剩余次数：%d/%d",
  "ELITE_LEVE_CLOSE": "精英关卡尚未开启",
  "ENTER_SECTION_WITHOUT_CARD": "队伍中没有卡牌，无法出击",
  "ESCORT_UNINSTALL": "确定要卸下护法%s吗？",
  "EVOLVE_CONDITION": "进化条件",
  "EVOLVE_CUR_EFFECT": "当前效果",
  "EVOLVE_EFFECT": "进化效果",
  "EVOLVE_ERR_ASSISTFIGHT": "突破次数不足，无法进化",
  "EVOLVE_ERR_LV_LIMIT": "卡牌等级达到%d级才可以进化",
  "EVOLVE_ERR_NOCARD": "请先选择卡牌",
  "EVOLVE_MAX": "已经进化到最高阶了",
  "EVOLVE_NEXT_EFFECT": "下阶效果",
  "EVOLVE_UPGRATE_SUCC": "进化成功！",
  "EXCHANGE_CONFIRM": "是否花费%d卡牌积分兑换%s？",
  "EXE_DIAMOND_BUY": "是否花费%d钻石购买%d点体力？",
  "EXE_GOLD_BUY": "是否花费%d金币购买%d点体力？",
  "EXIT_GAME_TIPS": "确定要退出游戏吗？",
  "EXPLORE_ADD_EVENTLIB": "是否花费100钻石增加一个事件库位置？",
  "EXPLORE_ADD_QREEL": "是否花费20钻石购买一个探索加速卷轴？",
  "EXPLORE_EVENTLIB_MAX": "事件库位置已达上限",
  "EXPLORE_EVENT_MAX": "事件数量已达上限，请先处理事件",
  "EXPLORE_OLDEVENT": "发现了%s，是否前往？",
  "EXPLORE_QREEL_LACK": "探索加速卷轴不足%d个",
  "EXPLORE_RESET": "重置倒计时：",
  "EXPLORE_RESET_DIAMOND": "是否花费钻石立即重置探索？",
  "EXPLORE_RESET_TIPS": "是否重置探索？",
  "EXPLORE_SPEEDUP_EVENT": "是否花费%d个探索加速卷轴立即完成事件？",
  "EXPLORE_TIPS_AWARD": "可领奖",
  "EXPLORE_TIPS_GOING": "进行中",
  "EXPLORE_TSVAL_LACK": "探索值不足",
  "EXTRAGIVE": "额外赠送%d钻石",
  "FAST_FIGHT_NOT_ENOUGH": "快速战斗次数不足",
  "FIGHT_DATA_ERROR": "战斗数据有误，请稍后再试",
  "FLYUP_CD_TIME": "%d天%02d小时%02d分%s秒",
  "FLYUP_CONDITION": "飞升条件",
  "FLYUP_CUR_EFFECT": "当前效果",
  "FLYUP_EFFECT": "飞升效果",
  "FLYUP_ERR_LV_LIMIT": "卡牌等级达到%d级才可以飞升",
  "FLYUP_ERR_STRENLV_LIMIT": "强化等级全部达到%d级才可以飞升",
  "FLYUP_NEXT_EFFECT": "下阶效果",
  "FLYUP_NULL": "暂无",
  "FLYUP_SPEED_UP": "是否花费%d钻石立即完成飞升？",
  "FORGE_FAIL": "锻造失败",
  "FORGE_MANUAL_TITLE": "锻造说明",
  "FORGE_NO_ANSWER": "服务器没有回应，请稍后在背包中查看结果",
  "FORGE_STUFF_EMPTY": "请先放入锻造材料",
  "FORGE_STUFF_ENOUGH": "材料已经放满了",
  "FORGE_WARN": "正在锻造中，请稍候",
  "FORMULATIPS": "暂无该星级的配方记录",
  "FORMULA_INVALID": "该配方无法使用",
  "FORMULA_STUFFLEAK": "还差%d个%s。",
  "FUNC_OPEN_LIMIT": "通关第%d章第%d关后开启",
  "FUND_BUYNUM_TIP": "全服已有%d人购买",
  "FUND_CUR_VIP_LVL": "当前VIP等级：",
  "FUND_GET_LV": "等级达到%d级可领取",
  "FUND_REACH_COUNT": "<#fff>全服购买人数达到<#0f0>%d<#fff>人",
  "FUND_REACH_LVL": "<#fff>等级达到<#0f0>%d<#fff>级",
  "FUSE_ARM_EMPTY": "请先放入要熔炼的装备",
  "FUSE_ARM_ENOUGH": "装备已经放满了",
  "FUSE_FAIL": "熔炼失败",
  "FUSE_WARN": "熔炼台上还有装备，请稍候",
  "GAME_MAINTENACE": "服务器维护中，请稍后再试",
  "GET_SUCCESS": "领取成功",
  "GIFT_KILL_BOSS": "已斩杀首领",
  "GIFT_LV_TXT": "%d级礼包",
  "GIFT_NOT_KILL_BOSS": "未斩杀首领",
  "GIFT_OH_RECRUIT": "累计招募%d次",
  "GIFT_PASS_LEVEL": "通关%s",
  "GLORY_GET_GOODS": "成功兑换%s",
  "GLORY_LV_LIMIT": "需要段位：",
  "GLORY_NOT_ENOUGH": "荣誉不足",
  "GLORY_NO_CHANCE": "今日已兑换完",
  "GLORY_TODAY": "今日还可兑换%d次",
  "INDIVIDUAL_CREDITS_TXT": "个人积分：",
  "INPUT_COMMENT_CONTENT": "请输入评论内容",
  "INPUT_LEGION_NAME": "请输入军团名称",
  "INPUT_VALID_NAME": "名称中不能包含空格",
  "JOIN_LEGION_LV_LIMIT": "等级达到%d级才可以加入军团！",
  "JOIN_WAR_TIPS": "确定要报名参加军团战吗？",
  "LACK_DONATION": "今日捐献不足，无法领取",
  "LEAVE_LEGION": "确定要退出军团吗？",
  "LEFT_INPUT_WORDS": "还可以输入%d个字",
  "LEGION_ACCUMULATE": "累计贡献",
  "LEGION_ALLLEVEL": "队伍总等级",
  "LEGION_APPLY_TITLE": "军团战报名",
  "LEGION_CREDIT_TXT": "军团积分：",
  "LEGION_DAY_DONATION": "今日军团经验",
  "LEGION_FLAG_TXT": "军团旗帜",
  "LEGION_JOIN_SUCC": "成功加入军团！",
  "LEGION_KICKOUT": "%s被请出了军团",
  "LEGION_LEADER": "军团长",
  "LEGION_LEVEL": "等级",
  "LEGION_LIMIT_SHOP_DAY": "今日剩余%d次",
  "LEGION_LIMIT_SHOP_PERSON": "个人剩余%d次",
  "LEGION_LVL_LIMIT": "军团%d级可购买",
  "LEGION_LVMAX": "军团已满级",
  "LEGION_MEMNUM": "成员人数",
  "LEGION_NAME_TXT": "军团名称",
  "LEGION_ONLINE": "在线",
  "LEGION_PERSONAGE_RANK": "个人排名",
  "LEGION_PERSONAGE_SCORE": "个人积分",
  "LEGION_PVP_BAR": "%d/%d",
  "LEGION_PVP_COUNT": "剩余进攻次数：%d/%d",
  "LEGION_PVP_FIGHT_CARD": "确定派出这张卡牌参战吗？",
  "LEGION_PVP_NUM": "<#fff>已有<#ff0>%d<#fff>个军团报名",
  "LEGION_PVP_SELF": "我方军团",
  "LEGION_PVP_TIME": "<#fff>第<#ff0>%d<#fff>轮战斗 剩余<#0f0>%s",
  "LEGION_PVP_WAIT_TIME": "<#fff>第<#ff0>%d<#fff>轮战斗将于<#0f0>%s<#fff>后开始",
  "LEGION_TODAY": "今日贡献",
  "LEGION_WAR_ENDING": "军团战已结束",
  "LEGION_WAR_TIME_DESC": "距离开战：",
  "LEGION_WAR_TIME_OPNE": "距离报名开始：",
  "LEGION_WAR_TIME_SIGNUP": "报名剩余时间：",
  "LEGOIN_JOIN_CD": "%s后才能再次申请加入军团",
  "LEGOIN_POS_CHG": "你的军团职位发生了变化",
  "LOAD_DATA_DESC1": "正在加载卡牌数据...",
  "LOAD_DATA_DESC2": "正在加载角色数据...",
  "LOAD_GAME_DESC": "正在进入游戏...",
  "LOCK_NOT_ENOUGH": "没有可以锁定的特技了",
  "LOCK_STUNT_TIPS": "锁定特技训练需要消耗更多钻石",
  "MAIL_INVALID": "后失效",
  "MAIL_NULL": "暂时没有邮件",
  "MAIL_TIME": "%s-%s-%s",
  "MANOR_CD_TIPS": "是否花费%d钻石立即完成升级？",
  "MANOR_CHOP_PRICE": "是否花费%d钻石购买官职%s？",
  "MANOR_COMMAND_LVUP_TIPS": "阵法等级不能超过统帅府等级",
  "MANOR_CUR_LV": "当前等级：%d",
  "MANOR_GZFL": "官职福利",
  "MANOR_LEVY_TIPS_BUY": "是否花费%d钻石征收一次？",
  "MANOR_LINEUP_SEL_TIPS": "请先选择一个阵法",
  "MANOR_NEED_CASTLE_LV": "主城等级不足",
  "MANOR_NEED_PLAYER_LV": "角色等级不足",
  "MANOR_NEXT_LV": "下一等级：%d",
  "MANOR_OFFUP": "官职晋升",
  "MANOR_OK": "可领取",
  "MANOR_SALARY": "俸禄",
  "MANOR_STOPE_TIPS_BUY": "是否花费%d钻石开采一次？",
  "MANOR_TICK": "%s-%s-%s刷新",
  "MANOR_TIPS_ALREADY_FORGE": "正在生产中",
  "MANOR_TIPS_PER_COUNT": "/次",
  "MANOR_TIPS_SELECT_FORGE": "请先选择要生产的物品",
  "MANOR_TIPS_UPGUADE_LIMIT": "建筑等级不能超过主城等级",
  "MANOR_UNDER": "钻石不足，是否前往充值？",
  "MATERIAL_NOT_ENOUGH_ERR": "%s不足！%s，你现在只有%d个%s，请获取更多的%s",
  "MODIFY_SUCC": "修改成功",
  "MONEY_SYMBOL": "￥",
  "MY_LEGION_RANK_TXT": "我的军团排名：",
  "NAME_RMB": "钻石不足，无法改名",
  "NANE_ERR_DIRTY": "名字为空、过长或含有敏感字，请重新输入",
  "NANE_ERR_DUMP": "该名字已被使用",
  "NANE_ERR_SYS": "系统繁忙，请稍后再试",
  "NEW_MONTH_CARD_CUM": "累计充值%d元",
  "NEW_MONTH_CARD_LIMIT": "今日剩余%d/%d次",
  "NEXT_CHAPTER_NOT_OPEN": "下一章节尚未开放",
  "NOT_CHOOSE": "请先选择要兑换的卡牌",
  "NOT_ENOUTH": "%s不足",
  "NOT_ENOUTH_BADGE_NO_RECRUIT": "徽章不足，无法招募",
  "NOT_ENOUTH_DIAMOND_NO_RECRUIT": "钻石不足，无法招募",
  "NO_DECLARE": "暂无宣言",
  "NO_NEED_CURE": "没有需要治疗的卡牌",
  "NO_NOTICE": "暂无公告",
  "OBTAINING": "领取中...",
  "OPEN_CURE_SLOT": "是否花费%d钻石开启一个治疗位？",
  "ORDER_PENDING": "上一笔订单还在处理中，请稍后再试",
  "OUTTER_COST": "是否花费%d钻石发送世界消息？",
  "PEBBLE_NOT_ENOUGH_DIAMOND_INSTEAD": "水晶不足，是否花费%d钻石代替？",
  "PROMOTION_JOBS": "确定要任命%s为副团长吗？",
  "QCOIN_NOT_ENOUGH": "快速治疗道具不足",
  "RECAST_DIAMOND": "钻石不足，无法重铸",
  "RECAST_FAIL": "重铸失败",
  "RECAST_USE_DIAMOND": "是否花费%d钻石重铸该装备？",
  "RECORD_TIME_ERR": "记录时间有误",
  "REELGAO_NOT_ENOUGH": "高级训练卷轴不足",
  "REEL_NOT_ENOUGH": "普通训练卷轴不足",
  "REFRESH_CARD": "是否花费%d钻石刷新？",
  "REGACTIVITY_BUY": "是否花费%d%s购买？",
  "REGACTIVITY_TICK": "活动剩余时间：%d天%d小时%d分",
  "RENAME_SUCC": "改名成功",
  "RENAME_TITLE_TXT": "修改名字",
  "REQ_LETEST_INFO": "正在获取最新信息...",
  "SCORE_NOT_ENOUGHT": "卡牌积分不足",
  "SEARCH_FAIL": "没有找到该军团",
  "SERVER_LIST_LOADING": "正在获取服务器列表...",
  "SERVER_NAME": "%d区 %s",
  "SERVER_NAME_S": "%d区 %s",
  "SHOPITEM_FAIL": "购买失败",
  "SHOPITEM_SUCC": "购买成功",
  "SHOP_RESET_TIME_DESC": "每日0点重置",
  "SHUIJING_NOT_ENOUTH": "水晶不足",
  "STREN_WEAPON_NOT_HERO": "没有可以强化的卡牌",
  "STUNT_NOT_HERO_LVL": "需要有卡牌达到%d级才可以训练特技",
  "SYSTEM_MAIL": "系统",
  "TASK_SCHEDULE": "进度：%d/%d",
  "TEAM_CARD_DEAD": "队伍中有阵亡的卡牌，请先治疗",
  "TEAM_CARD_ON_CURE": "队伍中有卡牌正在治疗",
  "TIMELIMIT_SURPLUS": "剩余%d次",
  "TIMEOUT": "请求超时，请稍后再试",
  "TRAIN_COIN_NOT_ENOUGH": "训练币不足",
  "TRAIN_MATERIAL_NOT_ENOUGH": "水晶不足",
  "TRANSFER_LEGION": "确定要将军团长转让给%s吗？",
  "VENTURE_ADDTEAM": "是否花费%d钻石增加一支冒险队伍？",
  "VENTURE_SURPLUS": "剩余时间：",
  "VERSION": "版本号：",
  "VIP_AT_TOP": "已是最高VIP等级",
  "VIP_CHARGE_MORE": "再充值",
  "VIP_NEED_NOTHING": "已满足",
  "VIP_NEXT_MET": "已满足条件，即将成为",
  "VIP_NOT_ENOUGH": "VIP%d才可以刷新",
  "VIP_NOT_ENOUTH": "VIP等级不足",
  "VOICE_DOWNLOAD_FAIL": "语音下载失败",
  "VOICE_NOT_ENABLE": "语音功能暂不可用",
  "VOICE_UPLOAD_FAIL": "语音上传失败",
  "WAR_ADD_COUNT": "是否花费%d钻石购买一次进攻次数？",
  "WAR_ADD_COUNT_LIMIT": "今日购买次数已用完",
  "WAR_CREDIT_NOT_ENOUGH": "积分达到%d才可以领取",
  "WAR_ENDING_PHASE": "军团战已进入结算阶段",
  "WAR_ENEMY_EMPTY": "没有可以攻击的敌人",
  "WAR_ENEMY_LOST": "该军团已被攻陷",
  "WAR_FLAG_ENEMY": "敌方",
  "WAR_FLAG_SELF": "我方",
  "WAR_HAS_JOIN": "你已经派出卡牌参战了",
  "WAR_JOIN_SUCC": "报名成功！",
  "WAR_KILLER_DESC": "<#f00>被%s攻陷",
  "WAR_LAST_TOP_RANK": "<#fff>上届排名：<#ff0>%d",
  "WAR_LEGION_LEVEL": "军团等级",
  "WAR_LOST": "我方城池已被攻陷",
  "WAR_NOT_FIGHT_PHASE": "当前不是战斗阶段",
  "WAR_NOT_FIGHT_TIME": "还未到开战时间",
  "WAR_NOT_JOIN": "你的军团没有报名参加军团战",
  "WAR_OPEN_TIME_FORMAT": "%d年%d月%d日开启",
  "WAR_PHASE_INVAILD": "军团战尚未开启",
  "WAR_POSITION_LIMIT": "只有军团长和副团长才可以报名",
  "WAR_RECORD_ATTK": "<#fff>%s(<#ff0>%s<#fff>)进攻了%s，造成<#f00>%d<#fff>点伤害，获得<#0f0>%d<#fff>积分",
  "WAR_RECORD_ATTK_FINISH": "<#fff>%s(<#ff0>%s<#fff>)攻陷了%s，造成<#f00>%d<#fff>点伤害，获得<#0f0>%d<#fff>积分",
  "WAR_RECORD_BREAK": "<#fff>我方%s被<#ff0>%s<#fff>的%s攻陷，对方获得<#0f0>%d<#fff>积分",
  "WAR_RECORD_DEFEN": "<#fff>我方%s遭到<#ff0>%s<#fff>的%s进攻，损失<#f00>%d<#fff>点耐久，对方获得<#0f0>%d<#fff>积分",
  "WAR_RECORD_DEFENCNT": "<#fff>防守次数：<#ff0>%d<#fff>  积分：<#0f0>%d",
  "WAR_RECORD_FERFECT_BROKEN": "<#fff>%s(<#ff0>%s<#fff>)完美攻破了敌方军团，获得<#0f0>%d<#fff>积分",
  "WAR_RECORD_MAIN_BREAK": "<#fff>我方%s被<#ff0>%s<#fff>攻破，损失<#f00>%d<#fff>点耐久，对方获得<#0f0>%d<#fff>积分",
  "WAR_RECORD_TIME_FORMAT": "%04d-%02d-%02d %02d:%02d:%02d",
  "WAR_RESULT_HURT": "伤害 -%d",
  "WAR_RESULT_SCORE": "积分 +%d",
  "WAR_REWARD_HAS_GOT": "第%d档奖励已领取",
  "WAR_TOWN_LOST": "该城门已被攻破",
  "WEAPON_ATTRIBUTE": "属性：",
  "WEAPON_ATTRSM": "属性说明",
  "WEAPON_CONDITION": "条件：",
  "WEAPON_CONSUME": "消耗：",
  "WEAPON_DETAILED": "详细信息",
  "WEAPON_NOTCONDITION": "需要先激活%s",
  "WEAPON_UPNOTCONDITION": "未满足升级条件",
  "WHEEL_COST_DIAMOND": "是否花费%d钻石转动%d次？",
  "WHEEL_FREE_TXT": "免费",
  "WHEEL_TIMES_NOT_ENOUTH": "转动次数不足",
  "WHEEL_TIME_FREE": "免费倒计时：",
  "WHEEL_TIME_RESET": "每日0点重置免费次数"
 },
 "GAME_NOTICE": {
  "INFO": "暂无公告",
  "NONE": "暂无公告"
 },
 "MESSAGE_RECONNECT": "网络连接已断开，是否重新连接？",
 "MESSAGE_MONEYTYPE": {
  "1": "金币",
  "2": "水晶",
  "3": "钻石",
  "4": "无",
  "5": "无",
  "6": "无",
  "7": "快速治疗",
  "8": "无",
  "9": "无",
  "10": "荣誉",
  "11": "木材",
  "12": "钢铁",
  "13": "布匹",
  "14": "原石",
  "15": "玄铁",
  "16": "丝绸",
  "17": "奇石",
  "18": "普通训练卷轴",
  "19": "高级训练卷轴",
  "20": "探索加速卷轴",
  "21": "探索值",
  "22": "探索事件上限",
  "23": "探索值上限",
  "24": "快速战斗",
  "25": "卡牌积分",
  "26": "纸之精华",
  "27": "并之精华",
  "28": "强之精华",
  "29": "凶之精华",
  "30": "狂之精华",
  "31": "功勋",
  "32": "钻石积分",
  "33": "活动币",
  "34": "军团贡献",
  "35": "飞升并章",
  "36": "飞升强章",
  "37": "飞升凶章",
  "38": "飞升狂章",
  "39": "飞升神章",
  "40": "兑换币",
  "41": "徽章",
  "42": "特技丹",
  "43": "灵魂",
  "44": "密匙",
  "45": "高级密匙",
  "46": "乾天印",
  "47": "巽风印",
  "48": "坎水印",
  "49": "艮山印",
  "50": "坤地印",
  "51": "震雷印",
  "52": "离火印",
  "53": "兑泽印",
  "54": "朱雀石",
  "55": "白虎石",
  "56": "玄武石",
  "57": "青龙石",
  "58": "纯阳珠",
  "59": "至阴珠",
  "60": "探险积分",
  "61": "铜雀台消耗",
  "62": "灵饰淬晶",
  "63": "灵刃淬晶",
  "64": "灵甲淬晶",
  "TILI": "体力"
 },
 "MESSAGE_CARD_ATTR": {
  "HP": "生命",
  "WULI": "武力",
  "ZHILI": "智力",
  "SHANBI": "闪避",
  "FANGYU": "防御",
  "MINGZHONG": "命中",
  "ZHENCHA": "侦查",
  "ZHANSHA": "斩杀",
  "XINGYUN": "幸运",
  "ZHUIJI": "追击"
 },
 "ARM_ATTR": [
  "生命",
  "武力",
  "智力",
  "闪避",
  "防御",
  "命中",
  "侦查",
  "斩杀",
  "幸运",
  "追击"
 ],
 "CARD_ATTR": [
  "生命",
  "武力",
  "智力",
  "闪避",
  "防御",
  "命中",
  "侦查",
  "斩杀",
  "幸运",
  "追击",
  "暴击"
 ],
 "CARD_WEAPON_ATTR": [
  "生命",
  "武力",
  "智力",
  "闪避",
  "防御",
  "命中",
  "侦查",
  "斩杀",
  "幸运",
  "追击"
 ],
 "ALTAR_TRAP": {
  "NAME": "陷阱",
  "DESC": "踩中陷阱将一无所获，小心前行"
 },
 "ASSISTFIGHT_TIPS": {
  "ACTIVE": "已激活：%s+%d",
  "ONE": "需要一张%d级的%s和%d金币",
  "TWO": "突破后%d点%s",
  "THREE": "激活后增加%d点%s",
  "VERIFY": "是否花费%d金币进行突破？"
 },
 "BATTLEAMONG_RECORD_MESSAGE": {
  "BATTLEAMONG_CLAN_NAME_0": "无军团",
  "BATTLEAMONG_CLAN_NAME_1": "军团",
  "BATTLEAMONG_RECORD_STATE_0": "<#fff>%d月%d日%02d:%02d 排名第<#ff0>%d<#fff>的<#0f0>%s<#fff> %s向你发起挑战，",
  "BATTLEAMONG_RECORD_STATE_1": "<#fff>%d月%d日%02d:%02d 你向排名第<#ff0>%d<#fff>的<#0f0>%s<#fff> %s发起挑战，",
  "BATTLEAMONG_RECORD_RESULT_0": "<#f00>你失败了",
  "BATTLEAMONG_RECORD_RESULT_1": "<#0f0>你胜利了",
  "BATTLEAMONG_RECORD_RESULT_2": "<#ff0>双方平局"
 },
 "CHALLENGE_TEXT": {
  "DEFAULT_TITLE": "无官职",
  "TEAMNUM": "出战卡牌数量不满足条件",
  "WITHOUTCARD": "队伍中需要有%s",
  "1": "%d.队伍中至少有%d张纸级卡牌",
  "2": "%d.队伍中纸级卡牌少于%d张",
  "3": "%d.队伍中至少有%d张并级卡牌",
  "4": "%d.队伍中并级卡牌少于%d张",
  "5": "%d.队伍中至少有%d张强级卡牌",
  "6": "%d.队伍中强级卡牌少于%d张",
  "7": "%d.队伍中至少有%d张凶级卡牌",
  "8": "%d.队伍中凶级卡牌少于%d张",
  "9": "%d.队伍中至少有%d张狂级卡牌",
  "10": "%d.队伍中狂级卡牌少于%d张",
  "11": "%d.队伍中至少有%d张准神卡牌",
  "12": "%d.队伍中准神卡牌少于%d张",
  "13": "%d.队伍中至少有%d张侦查卡牌",
  "14": "%d.队伍中侦查卡牌少于%d张",
  "15": "%d.队伍中至少有%d张白刃卡牌",
  "16": "%d.队伍中白刃卡牌少于%d张",
  "17": "%d.队伍中至少有%d张追击卡牌",
  "18": "%d.队伍中追击卡牌少于%d张",
  "19": "%d.队伍中至少有%d张守护卡牌",
  "20": "%d.队伍中守护卡牌少于%d张",
  "21": "%d.队伍中至少有%d张计谋卡牌",
  "22": "%d.队伍中计谋卡牌少于%d张",
  "23": "%d.队伍卡牌等级之和至少为%d",
  "24": "%d.队伍卡牌等级之和低于%d",
  "25": "%d.队伍侦查值之和至少为%d",
  "26": "%d.队伍侦查值之和低于%d",
  "27": "%d.队伍中须有系列%d的卡牌",
  "28": "%d.队伍中不能有系列%d的卡牌",
  "29": "%d.出战卡牌至少%d张",
  "30": "%d.出战卡牌少于%d张",
  "31": "%d.队伍中必须有%s",
  "32": "%d.队伍中不能有%s",
  "OTHER": {
   "3": "%d.敌方生命%s至%d%%",
   "4": "%d.敌方武力%s至%d%%",
   "5": "%d.敌方智力%s至%d%%",
   "6": "%d.敌方防御%s至%d%%",
   "7": "%d.敌方闪避%s至%d%%",
   "up": "提高",
   "down": "降低"
  }
 },
 "CHOP_INFO": {
  "title": "官职：",
  "minExploit": "需要功勋：",
  "atkAdd": "攻击加成：",
  "shanbi": "闪避加成：",
  "zhuiji": "追击加成：",
  "zhencha": "侦查加成：",
  "defend": "防御加成：",
  "mingzhong": "命中加成：",
  "xinyun": "幸运加成：",
  "hp": "生命加成：",
  "num1": "每日俸禄钻石：",
  "num2": "每日俸禄水晶：",
  "num3": "每日俸禄高级训练卷轴："
 },
 "COMMENT": {
  "COMMENT_AGAIN": "你已经评论过了",
  "THUMBUP_AGAIN": "你已经点过赞了"
 },
 "CONNECT_FAIL": "网络连接失败，请检查网络",
 "DONATION_TIMES_FULL": [
  "今日金币捐献次数已用完",
  "今日水晶捐献次数已用完",
  "今日钻石捐献次数已用完"
 ],
 "ELITE_COPY": {
  "CUR_CHAPTER_NOT_OPEN": "当前章节的精英关卡尚未开启"
 },
 "GAME_CHARGE_ITEMNAME": {
  "DIAMOND": "钻石",
  "HOLIDAY": "节日礼包",
  "MONTHCARD": "月卡",
  "NEWMONTHCARD": "超值卡",
  "NMC_DAILY_SHOP": "每日强力奖励",
  "REGCHARGE": "开服礼包"
 },
 "LEGION_DONATION": [
  "个人贡献",
  "军团经验",
  "军团资金"
 ],
 "LEGION_WAR_CITY": [
  "主城",
  "中门",
  "西门",
  "东门"
 ],
 "LOTTERY_MSG": {
  "SLOT_NOT_ENOUGH": "装备背包已满，请先清理背包"
 },
 "MONTHFUND": {
  "STARTTIME": "开启时间：%s年%s月%s日 %s:%s",
  "ENDTIME": "距离开启：%d天%d时%d分%d秒",
  "OVERTIME": "基金已开启"
 },
 "DOUBLEELEVEN": {
  "ACTIVEITYTIME": "活动时间：",
  "ENDTIME": "%s月%s日 - %s月%s日",
  "PROP": "活动道具：",
  "EXPLAIN": "活动说明：",
  "PRICE": "价格：%d元",
  "SINGLE": "个人限购：%d",
  "INFINTE": "全服剩余：%d",
  "TODAYRUSH": "今日抢购：%s",
  "CONSUMEBUY": "兑换：%s"
 },
 "NEWMONTHCARD_EXPLAIN": [
  "每日登录可领取以下奖励",
  "每日限购超值礼包",
  "累计充值返还钻石"
 ],
 "NOTICE_MESSAGE": {
  "WAR_FIGHTING_MSG": "军团战正在进行中，快去为军团而战吧！",
  "WAR_SIGNUP_MSG": "军团战报名开始了，快去报名吧！",
  "BROADCAST_GET_CARD_1": "恭喜%s招募到了%s！",
  "BROADCAST_GET_CARD_2": "恭喜%s通过钻石招募获得了%s！",
  "BROADCAST_GET_CARD_3": "恭喜%s通过徽章招募获得了%s！"
 },
 "PLAYERTITLE": [
  "校尉",
  "都尉",
  "中郎将",
  "偏将军",
  "将军",
  "大将军",
  "太尉",
  "丞相",
  "王",
  "皇帝"
 ],
 "PVP_MSG": {
  "BUY_FIGHT_NUM": "是否花费钻石购买挑战次数？",
  "CHALLENGE_NOT_ENOUGH": "挑战次数不足",
  "CHGENEMY_NOT_ENOUGH": "更换对手的次数不足",
  "EMPTY_FIGHT_CARD": "请先设置出战卡牌",
  "PVP_RANK_CHEECK_LIMIT": "角色等级达到30级才能查看排行榜"
 },
 "WAR_RECORD_TYPE": [
  "进攻",
  "攻陷",
  "防守",
  "被攻陷",
  "完美攻破"
 ],
 "ALTAR_RULE_TXT": [
  "1.每次前进需要消耗对应的道具或钻石。",
  "2.到达第6层后无法继续前进。",
  "3.踩中陷阱将一无所获。",
  "4.活动结束后按积分排名发放奖励。"
 ],
 "BATTLEAMONG_MANUAL_TXT": [
  "1.车轮战每周开启，需要设置先锋队伍和中军队伍。",
  "2.每次挑战消耗一次挑战次数，次数用完可以购买。",
  "3.胜利后排名上升，活动结束后按排名发放奖励。"
 ],
 "FORGE_MANUAL_TXT": [
  "1.放入材料后点击锻造即可获得装备。",
  "2.放入装备后点击熔炼，装备会分解成锻造材料。",
  "3.花费钻石可以重铸装备的属性。"
 ],
 "WAR_TEXT_HELP": [
  "1.军团战分为报名、准备、战斗和结算四个阶段。",
  "2.战斗阶段可以进攻敌方军团的城门。",
  "3.攻破城门和主城可以获得积分。",
  "4.活动结束后按积分发放奖励。"
 ],
 "WAR_TEXT_HELP_SIGNUP": [
  "1.只有军团长和副团长可以报名。",
  "2.报名后军团成员可以派出卡牌防守城门。",
  "3.准备阶段结束后进入战斗阶段。"
 ],
 "WEAPON_RULE_TXT": [
  "1.消耗印记可以激活神兵节点。",
  "2.激活前置节点后才能激活后续节点。",
  "3.节点等级越高，属性加成越高。"
 ],
 "CARD_SCORE_EXPLAIN": [
  "1.卡牌积分可以在此兑换卡牌。",
  "2.VIP达到一定等级可以刷新兑换列表。",
  "3.每张卡牌只能兑换一次。"
 ]
}
)json";

// The tree is parsed on the first call and kept until the program ends. It is returned writable
// because setMsgText() and resetMessageTables() work on it. A syntax error in kTables therefore
// shows up as an exception at the first lookup, not when the program is built.
nlohmann::json& tables() {
    static nlohmann::json t = nlohmann::json::parse(kTables);
    return t;
}

// Lookups return references, so the empty result needs a string that outlives the call.
const std::string& emptyText() {
    static const std::string e;
    return e;
}

// Warns once for each table and key, so a text asked for in every frame does not flood the log.
// The set of reported names lives as long as the program and is not cleared by
// resetMessageTables(), so a miss already reported stays silent after a reset.
const std::string& missing(std::string_view table, std::string_view key) {
    static std::set<std::string> reported;
    std::string id = std::string(table) + "." + std::string(key);
    if (reported.insert(id).second) {
        PLOG_WARN("message") << "no text for " << id;
    }
    return emptyText();
}

// A list or a plain string has no keys and gives nullptr, the same as an absent key, so callers
// can chain lookups with one null test per level. The result points into the tree and is not a
// copy.
const nlohmann::json* find(const nlohmann::json& node, std::string_view key) {
    if (!node.is_object()) return nullptr;
    auto it = node.find(std::string(key));
    return it == node.end() ? nullptr : &*it;
}

// The type is tested first because get_ref() throws when the node holds something other than a
// string. The table and key are used only to name the text in the warning.
const std::string& textOf(const nlohmann::json* node, std::string_view table, std::string_view key) {
    if (!node || !node->is_string()) return missing(table, key);
    return node->get_ref<const std::string&>();
}

}  // namespace

// The reference stays good until this text is replaced or the tables are reset; copy it to keep it
// longer. A key that holds a nested object, such as OTHER in CHALLENGE_TEXT, counts as missing
// here and needs the overload with a sub-key.
const std::string& msgText(std::string_view table, std::string_view key) {
    const auto* t = find(tables(), table);
    return textOf(t ? find(*t, key) : nullptr, table, key);
}

// Positions start at 1. PLAYERTITLE has ten entries, so 1 reads element 0, 10 reads element 9, and
// 0 or 11 gives the empty text with a warning. In an object the number becomes a key:
// MESSAGE_MONEYTYPE with 3 looks up "3".
const std::string& msgText(std::string_view table, int position) {
    const auto* t = find(tables(), table);
    if (t && t->is_array()) {
        // The test is made on the signed number, before the cast: -1 would turn into a huge index,
        // and the const operator[] of a list does not check its bounds.
        if (position >= 1 && position <= static_cast<int>(t->size()))
            return textOf(&(*t)[static_cast<size_t>(position - 1)], table, std::to_string(position));
        return missing(table, std::to_string(position));
    }
    // Tables with numbered keys end up here, and so does an unknown table, which the overload by
    // key then reports.
    return msgText(table, std::to_string(position));
}

// For entries that are a single text at the top level, such as CONNECT_FAIL. With no key to name,
// the warning for a missing one ends in a dot, as in "CONNECT_FAIL.".
const std::string& msgText(std::string_view table) {
    const auto* t = find(tables(), table);
    return textOf(t, table, "");
}

// Reaches one level deeper, for example CHALLENGE_TEXT, OTHER, up. A miss at whichever level is
// reported under the full dotted name.
const std::string& msgText(std::string_view table, std::string_view key, std::string_view subKey) {
    const auto* t = find(tables(), table);
    const auto* k = t ? find(*t, key) : nullptr;
    return textOf(k ? find(*k, subKey) : nullptr, table, std::string(key) + "." + std::string(subKey));
}

// Lets a caller probe for an optional text without causing the warning that msgText() logs. A
// stored empty string counts as present; a nested object or list does not.
bool msgHas(std::string_view table, std::string_view key) {
    const auto* t = find(tables(), table);
    const auto* k = t ? find(*t, key) : nullptr;
    return k && k->is_string();
}

// Only lists are counted. ALTAR_RULE_TXT gives 4, while MESSAGE_MONEYTYPE gives 0 although its
// keys are numbers, because it is an object. An unknown table gives 0 without a warning.
int msgCount(std::string_view table) {
    const auto* t = find(tables(), table);
    return t && t->is_array() ? static_cast<int>(t->size()) : 0;
}

// The separator goes between entries and not after the last: three entries get two separators. For
// a table that is not a list the count is 0, the loop does not run, and the result is empty with
// nothing logged.
std::string msgLines(std::string_view table, std::string_view separator) {
    std::string out;
    const int n = msgCount(table);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) out += separator;
        out += msgText(table, i);
    }
    return out;
}

// Adds or replaces one text in a table that is already an object. A list, a single text or an
// unknown table name is refused with a warning. Replacing a text frees the old string, so
// references to it from msgText() must not be used afterwards; references to other texts stay
// good.
void setMsgText(std::string_view table, std::string_view key, std::string text) {
    auto& t = tables()[std::string(table)];
    if (!t.is_object()) {
        PLOG_WARN("message") << "cannot write into " << table;
        return;
    }
    t[std::string(key)] = std::move(text);
}

// Undoes the changes made through setMsgText() by parsing the built-in tables again. The whole old
// tree is freed, so no reference from an earlier lookup may be used after this.
void resetMessageTables() { tables() = nlohmann::json::parse(kTables); }

std::string shortestNumber(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14g", v);
    return buf;
}

namespace {

// One parsed format token. The defaults describe a bare token: no flags and no padding.
struct Spec {
    bool left = false, zero = false, plus = false, space = false;
    int width = 0;
    // -1 means that no precision was written. 0 cannot serve for that, because "%.0f" asks for it
    // explicitly.
    int precision = -1;
    char conv = 0;
};

// Succeeds only when the number runs to the end of the text: "12" passes, "12a", "2.5" and the
// empty string fail. On failure out is left alone, which render() relies on to try parseReal()
// next.
bool parseInteger(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll() sets errno on overflow but does not clear it on success, so an older error would
    // otherwise look like a failure here.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// Takes what strtod() takes, such as "2.5" or "1e3", provided nothing follows it. The finite test
// refuses "inf" and "nan" as well as numbers too large for a double, such as "1e999".
bool parseReal(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Width counts bytes, so a Chinese character of three UTF-8 bytes counts as 3. A body that is
// already wide enough is returned whole. Left alignment beats zero fill, and zeros are used only
// for numbers, so text under "%05d" is filled with spaces.
std::string pad(std::string body, const Spec& sp, bool numeric) {
    if (static_cast<int>(body.size()) >= sp.width) return body;
    const size_t fill = static_cast<size_t>(sp.width) - body.size();
    if (sp.left) return body + std::string(fill, ' ');
    if (sp.zero && numeric) {
        // Zeros go after the sign: "-5" at width 4 becomes "-005", not "00-5".
        size_t signLen = (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) ? 1 : 0;
        return body.substr(0, signLen) + std::string(fill, '0') + body.substr(signLen);
    }
    return std::string(fill, ' ') + body;
}

// Expects the digits of the magnitude, without a sign of their own. A minus always shows; for
// other values '+' wins over ' ' when both flags are given, as in printf.
std::string signed_(std::string digits, bool negative, const Spec& sp) {
    if (negative) return "-" + digits;
    if (sp.plus) return "+" + digits;
    if (sp.space) return " " + digits;
    return digits;
}

std::string formatInteger(int64_t v, const Spec& sp) {
    const bool neg = v < 0;
    // Negated as an unsigned number, because the smallest int64_t has no positive counterpart and
    // negating it as signed would overflow. This way it gives 9223372036854775808.
    const uint64_t mag = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string digits;
    // Hex shows the magnitude with a minus in front: -255 under "%x" gives "-ff", where C would
    // print the two's complement.
    if (sp.conv == 'x' || sp.conv == 'X') {
        char buf[32];
        std::snprintf(buf, sizeof buf, sp.conv == 'x' ? "%llx" : "%llX", static_cast<unsigned long long>(mag));
        digits = buf;
    } else {
        digits = std::to_string(mag);
    }
    // Precision is the least number of digits, and the sign is added later without counting: -5
    // under "%.3d" gives "-005". Zero under "%.0d" still prints "0", where C prints nothing.
    if (sp.precision >= 0 && static_cast<int>(digits.size()) < sp.precision)
        digits.insert(0, static_cast<size_t>(sp.precision) - digits.size(), '0');
    return signed_(digits, neg, sp);
}

std::string formatReal(double v, const Spec& sp) {
    if (!std::isfinite(v)) return shortestNumber(v);
    // Six decimals is printf's default. The cap at 30 keeps the result inside buf: the largest
    // double has 309 digits before the point, so with the point and 30 decimals it needs 340
    // characters.
    const int prec = sp.precision < 0 ? 6 : std::min(sp.precision, 30);
    char buf[512];
    const char conv = sp.conv == 'g' || sp.conv == 'e' ? sp.conv : 'f';
    char pattern[8] = {'%', '.', '*', conv, '\0'};
    std::snprintf(buf, sizeof buf, pattern, prec, std::fabs(v));
    // Negative zero prints without a minus. A small negative number keeps it even when the digits
    // round to zero: -0.001 under "%.2f" gives "-0.00".
    return signed_(buf, std::signbit(v) && v != 0.0, sp);
}

// The token's letter decides the output and the argument adapts to it, so a mismatch such as "%d"
// with a string is converted instead of being undefined as in printf. An argument that cannot be
// read as a number is shown as it is.
std::string render(const FmtArg& arg, const Spec& sp) {
    const auto& v = arg.value();
    switch (sp.conv) {
    case 'd': case 'i': case 'u': case 'x': case 'X': {
        int64_t i = 0;
        if (auto p = std::get_if<int64_t>(&v)) i = *p;
        else if (auto d = std::get_if<double>(&v)) i = std::isfinite(*d) ? static_cast<int64_t>(*d) : 0;
        else {
            const auto& s = std::get<std::string>(v);
            double real = 0;
            // Whole numbers are tried first, since going through a double would lose digits above
            // 2^53. "2.7" fails that test, is read as a real number and cut to 2.
            if (!parseInteger(s, i)) {
                if (!parseReal(s, real)) return pad(s, sp, false);  // text stays text
                i = static_cast<int64_t>(real);
            }
        }
        return pad(formatInteger(i, sp), sp, true);
    }
    case 'f': case 'g': case 'e': {
        double d = 0;
        if (auto p = std::get_if<int64_t>(&v)) d = static_cast<double>(*p);
        else if (auto q = std::get_if<double>(&v)) d = *q;
        else if (!parseReal(std::get<std::string>(v), d)) return pad(std::get<std::string>(v), sp, false);
        return pad(formatReal(d, sp), sp, true);
    }
    default: {  // 's'
        std::string s;
        if (auto p = std::get_if<int64_t>(&v)) s = std::to_string(*p);
        else if (auto q = std::get_if<double>(&v)) s = shortestNumber(*q);
        else s = std::get<std::string>(v);
        // The limit counts bytes, so keeping two characters of three bytes each takes "%.6s".
        if (sp.precision >= 0 && static_cast<int>(s.size()) > sp.precision) s.resize(static_cast<size_t>(sp.precision));
        return pad(s, sp, false);
    }
    }
}

}  // namespace

// Copies the format byte by byte and takes arguments strictly in order, so "%d/%d" with 3 and 5
// gives "3/5". Scanning bytes suits UTF-8, because no byte of a multi-byte character equals '%'.
// Arguments left over at the end are ignored.
std::string formatText(std::string_view format, const std::vector<FmtArg>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // Uses up no argument. A percent sign meant as text should be doubled: in "50% done" the
        // space would be read as a flag and "d" as the conversion.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec sp;
        size_t j = i + 1;
        // Flags may come in any order. A leading 0 is taken here, so "%02d" yields zero fill and
        // then width 2.
        for (; j < format.size(); ++j) {
            const char f = format[j];
            if (f == '-') sp.left = true;
            else if (f == '0') sp.zero = true;
            else if (f == '+') sp.plus = true;
            else if (f == ' ') sp.space = true;
            else break;
        }
        // Reading stops once the width reaches 1000, so it cannot pass 9999 and the int cannot
        // overflow however many digits follow.
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && sp.width < 1000)
            sp.width = sp.width * 10 + (format[j++] - '0');
        if (j < format.size() && format[j] == '.') {
            // A point with no digits means precision 0, so "%.f" prints 2.6 as "3".
            sp.precision = 0;
            ++j;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && sp.precision < 1000)
                sp.precision = sp.precision * 10 + (format[j++] - '0');
        }
        while (j < format.size() && (format[j] == 'l' || format[j] == 'h')) ++j;
        const char conv = j < format.size() ? format[j] : '\0';
        if (std::string_view("diuxXfges").find(conv) == std::string_view::npos || conv == '\0') {
            // Only the '%' is copied and i is not moved, so the characters after it go through the
            // loop again as ordinary text: "100%" and "%z" come out unchanged. No argument is used
            // up.
            out += c;  // not a token: the '%' stands as written
            continue;
        }
        sp.conv = conv;
        if (next < args.size()) out += render(args[next], sp);
        // A token beyond the last argument prints nothing, not even its padding.
        ++next;
        // j is on the conversion letter; the loop's own step then moves past it.
        i = j;
    }
    return out;
}
