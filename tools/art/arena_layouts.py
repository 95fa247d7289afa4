#!/usr/bin/env python3
"""Writes the arena's layouts (home, opponent, ranking with its row and team popup, glory shop with
its row) into res/Json/Pvp. Run from anywhere: python3 tools/art/arena_layouts.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import bar, button, doc, panel, text  # noqa: E402
from stunt_cure_layouts import image, write  # noqa: E402

P = "Json/Pvp/"
M = P + "MainRes/"
R = P + "RankRes/"
G = P + "GloryStore/"
LV = "num/lvNum2.fnt"
RANK = "num/rankNum.fnt"
GOLD = "#ffcc00"


def bm(name, pos, s, fnt, size=24, color="#ffffff"):
    """A number label: the bitmap font where there is one, drawn like a text where there is not."""
    w = text(name, pos, s, size, color)
    w["type"] = "TextBMFont"
    w["font"] = {"file": fnt, "size": size, "color": color}
    return w


def left(w):
    w["anchor"] = [0, 0.5]
    return w


def fade():
    return {"UIAniIn": {"tracks": [{"target": "Panel_Main", "property": "opacity",
                                    "frames": [{"t": 0, "v": 0}, {"t": 0.25, "v": 255}]}]},
            "UIAniOut": {"tracks": [{"target": "Panel_Main", "property": "opacity",
                                     "frames": [{"t": 0, "v": 255}, {"t": 0.2, "v": 0}]}]}}


def stars(pos):
    return panel("StarPanel", pos, [90, 16], anchor=[0.5, 0.5], children=[
        image("star_%d" % k, [9 + 18 * (k - 1), 8], M + "star.png", visible=False) for k in range(1, 6)])


def team_slot(k, pos):
    """A slot of an arena team: the touch target, the card's icon with its border, level and stars."""
    icon = image("CardIcon", [48, 68], "Json/GameBaseLayer/default.png", size=[76, 76], visible=False, children=[
        image("CardBorder", [38, 38], "border/s_greenkuang.png", size=[82, 82]),
        image("LvBg", [12, 12], M + "lv_bg.png"),
        bm("LvFNT", [12, 12], "1", LV, 19),
        stars([38, -4]),
    ])
    return panel("Slot_%d" % k, pos, [96, 118], anchor=[0.5, 0.5], children=[
        image("editIcon", [48, 68], M + "slot_bg.png", size=[86, 86]),
        icon,
        dict(text("Label_Name", [48, 8], "", 19), visible=False),
    ])


def team_panel(name, pos, title, total=None):
    slots = [team_slot(k, [100 + ((k - 1) % 3) * 200, 186 - ((k - 1) // 3) * 128]) for k in range(1, 7)]
    head = [image("PanelBg", [300, 135], M + "team_bg.png", size=[600, 270], capInsets=[16, 16, 16, 16]),
            left(text("Title", [20, 252], title, 22, GOLD))]
    if total:
        head += [left(text("TotalTitle", [400, 252], "总等级", 20)), left(text(total, [480, 252], "0", 22, "#ffffff"))]
    return panel(name, pos, [600, 270], children=head + slots)


def record_row(y, title, name, x=200, value="0", gap=100):
    return [left(text(name + "Title", [x, y], title, 22)), left(text(name, [x + gap, y], value, 22, "#ffffff"))]


def main_ui():
    record = [
        # Its top edge just under the toolbar (986 of 1136).
        image("RecordBg", [320, 868], M + "record_bg.png", size=[620, 228], capInsets=[16, 16, 16, 16]),
        image("BadgeIcon", [100, 900], M + "pingjia/huizhang1.png"),
        panel("Effect", [100, 900], [120, 120], anchor=[0.5, 0.5]),
        image("BadgeName", [100, 790], M + "pingjia/hz1.png"),
        left(text("RankTitle", [200, 960], "排名", 22)),
        left(bm("RankBMFont", [270, 960], "0", RANK, 30, GOLD)),
        *record_row(922, "胜场", "WinNum", gap=60),
        *record_row(922, "负场", "FailNum", x=380, gap=60),
        *record_row(884, "胜率", "WinRate", value="0%", gap=60),
        *record_row(846, "每小时荣誉", "GloryNum", gap=120),
        *record_row(808, "升段还需胜场", "NeedWinNum", gap=140),
        left(text("GloryTitle", [200, 772], "荣誉", 22)),
        image("GloryBarBg", [430, 772], M + "bar_bg.png", size=[330, 24], capInsets=[8, 8, 8, 8]),
        dict(bar("GloryBar", [430, 772], [324, 18], M + "bar_glory.png"), z=1),
        dict(text("CurGloryNum", [430, 772], "0/800000", 19, "#ffffff"), z=2),
    ]
    camps = []
    for k in range(1, 6):
        camps.append({"type": "CheckBox", "name": "camp_%d" % k, "position": [200, 430 - 62 * k], "size": [300, 54],
                      "images": {"background": M + "camp_nor.png", "cross": M + "camp_sel.png"},
                      "children": [text("Title", [150, 27], "阵型%d" % k, 24),
                                   image("flag", [270, 27], M + "camp_flag.png", visible=False)]})
    sel = panel("Panel_SelCamp", [120, 330], [400, 520], visible=False, z=20, touchEnabled=True, children=[
        image("CampBg", [200, 260], M + "camp_bg.png", size=[400, 520], capInsets=[16, 16, 16, 16]),
        text("CampTitle", [200, 480], "防守阵型", 28, GOLD)] + camps + [
        button("ensureBtn", [110, 45], [150, 60], "确定", normal=M + "btn_yellow.png", pressed=M + "btn_yellow.png"),
        button("cancelBtn", [290, 45], [150, 60], "取消", normal=M + "btn_blue.png", pressed=M + "btn_blue.png"),
    ])
    main = panel("Panel_Main", [0, 0], [640, 1136], record + [
        button("AtkTeamBtn", [130, 712], [180, 60], "", normal=M + "jingongduiwu_click.png",
               pressed=M + "jingongduiwu_click.png"),
        button("DefTeamBtn", [320, 712], [180, 60], "", normal=M + "fangshouduiwu_normal.png",
               pressed=M + "fangshouduiwu_normal.png"),
        button("SelCampBtn", [525, 712], [140, 56], "防守阵型", normal=M + "btn_blue.png", pressed=M + "btn_blue.png",
               visible=False),
        team_panel("Panel_AtkTeam", [20, 380], "进攻队伍"),
        team_panel("Panel_DefTeam", [20, 380], "防守队伍"),
        dict(left(text("TotalTitle", [420, 632], "总等级", 20)), z=2),
        dict(left(text("Label_TotalLvNum", [500, 632], "0", 22, "#ffffff")), z=2),
        button("RankBtn", [110, 290], [150, 64], "排行榜", normal=M + "btn_blue.png", pressed=M + "btn_blue.png"),
        button("GloryShopBtn", [530, 290], [150, 64], "荣誉商店", normal=M + "btn_blue.png", pressed=M + "btn_blue.png"),
        button("SearchEnemyBtn", [320, 290], [220, 84], "搜索对手", normal=M + "btn_fight.png", pressed=M + "btn_fight.png"),
        sel,
    ])
    return doc(panel("JJCMainUI", [0, 0], [640, 1136], [main]), fade())


def seek_ui():
    record = [
        image("RecordBg", [320, 880], M + "record_bg.png", size=[620, 220], capInsets=[16, 16, 16, 16]),
        image("medalPic", [90, 905], M + "pingjia/huizhang1.png", scale=0.8),
        image("titlePic", [90, 810], M + "pingjia/hz1.png", scale=0.9),
        left(text("Label_Name", [180, 962], "", 26, GOLD)),
        left(text("RankTitle", [180, 922], "排名", 22)),
        left(bm("RankFNT", [240, 922], "0", RANK, 26, GOLD)),
        *record_row(884, "胜场", "WinNum", x=180, gap=60),
        *record_row(884, "负场", "FailNum", x=330, gap=60),
        *record_row(846, "胜率", "WinRate", x=180, value="0%", gap=60),
        *record_row(808, "每小时荣誉", "GloryNum", x=180, gap=120),
        button("Button_ChgEnemy", [540, 930], [150, 60], "换一个", normal=M + "btn_blue.png", pressed=M + "btn_blue.png"),
        left(text("RefreshTitle", [470, 870], "剩余", 20)),
        left(text("CanRefreshNum", [520, 870], "0", 20, "#ffffff")),
        left(text("RefreshUnit", [545, 870], "次", 20)),
    ]
    tick = panel("Image_TimeTickBg", [320, 190], [230, 44], anchor=[0.5, 0.5], visible=False, children=[
        image("TickBg", [115, 22], M + "bar_bg.png", size=[230, 44], capInsets=[8, 8, 8, 8]),
        left(text("TickTitle", [10, 22], "恢复", 20)),
        left(bm("Label_TimeBMFont", [60, 22], "00:00:00", LV, 22, "#9cf0ff")),
        button("AddFightNumBtn", [205, 22], [40, 40], "", normal=M + "btn_plus.png", pressed=M + "btn_plus.png"),
    ])
    main = panel("Panel_Main", [0, 0], [640, 1136], record + [
        team_panel("PanelFight_DefTeam", [20, 500], "对手阵容", "Label_DefTotalLv"),
        team_panel("PanelFight_AtkTeam", [20, 222], "我的阵容", "Label_AtkTotalLv"),
        button("Button_Back", [90, 190], [130, 60], "返回", normal=M + "btn_blue.png", pressed=M + "btn_blue.png"),
        left(text("FightTitle", [235, 190], "挑战次数", 22)),
        left(text("CanFightNum", [335, 190], "0/5", 22, "#ffffff")),
        dict(left(text("CanFightTimes", [390, 190], "可挑战", 20, "#9cff9c")), visible=True),
        tick,
        button("Button_Fight", [540, 190], [150, 70], "挑战", normal=M + "btn_fight.png", pressed=M + "btn_fight.png"),
    ])
    return doc(panel("SeekEnemyUI", [0, 0], [640, 1136], [main]), fade())


def tabs():
    return [
        button("rankBtn", [120, 948], [180, 60], "排行榜", normal=R + "tab.png", pressed=R + "tab_sel.png"),
        button("shopBtn", [320, 948], [180, 60], "荣誉商店", normal=R + "tab.png", pressed=R + "tab_sel.png"),
        button("mainBtn", [520, 948], [180, 60], "竞技场", normal=R + "tab.png", pressed=R + "tab_sel.png"),
    ]


def list_screen(name, header):
    main = panel("Panel_Main", [0, 0], [640, 1136], [
        # The top edge and the tabs stay clear of the toolbar over the screen's top.
        dict(image("bg1", [320, 140], R + "map_nine.png", size=[640, 840], capInsets=[14, 14, 14, 14]), anchor=[0.5, 0]),
        dict(image("bg2", [320, 160], R + "nine_rank.png", size=[630, 686], capInsets=[14, 14, 14, 14]), anchor=[0.5, 0]),
        {"type": "ListView", "name": "ListView", "position": [15, 165], "size": [610, 676], "direction": "vertical",
         "itemMargin": 4, "bounce": False},
    ] + tabs() + header)
    return doc(panel(name, [0, 0], [640, 1136], [main]), fade())


def rank_ui():
    header = [text("HeadRank", [60, 880], "排名", 22, GOLD), text("HeadCard", [170, 880], "卡牌", 22, GOLD),
              text("HeadMedal", [300, 880], "段位", 22, GOLD), left(text("HeadName", [380, 880], "名字", 22, GOLD))]
    return list_screen("RankUI", header)


def rank_cell():
    return doc(panel("RankCell", [0, 0], [620, 118], [
        image("bg", [310, 59], R + "cell_bg.png", size=[610, 112]),
        dict(bm("RankFNT", [60, 59], "", RANK, 34, GOLD), visible=False),
        image("Icon", [170, 59], "Json/GameBaseLayer/default.png", size=[80, 80]),
        image("IconFrame", [170, 59], "border/s_greenkuang.png", size=[86, 86]),
        image("LvPic", [140, 28], M + "lv_bg.png"),
        bm("LvFNT", [140, 28], "1", LV, 19),
        image("medalPic", [300, 59], M + "pingjia/huizhang1.png", scale=0.55),
        left(text("roleName", [380, 59], "", 24)),
    ]))


def detail_slot(k, pos):
    return panel("Slot_%d" % k, pos, [100, 124], anchor=[0.5, 0.5], visible=False, children=[
        image("Icon", [50, 72], "Json/GameBaseLayer/default.png", size=[80, 80]),
        image("border", [50, 72], "border/s_greenkuang.png", size=[86, 86]),
        image("LvPic", [20, 40], M + "lv_bg.png"),
        bm("LvFNT", [20, 40], "1", LV, 19),
    ] + [image("star_%d" % s, [14 + 18 * (s - 1), 14], M + "star.png", visible=False) for s in range(1, 6)])


def rank_detail():
    slots = [detail_slot(k, [110 + ((k - 1) % 3) * 140, 270 - ((k - 1) // 3) * 140]) for k in range(1, 7)]
    box = panel("Detail", [70, 330], [500, 500], children=[
        image("DetailBg", [250, 250], R + "detail_bg.png", size=[500, 500], capInsets=[16, 16, 16, 16]),
        image("Icon", [80, 420], "Json/GameBaseLayer/default.png", size=[80, 80]),
        image("IconFrame", [80, 420], "border/s_greenkuang.png", size=[86, 86]),
        image("LvPic", [50, 390], M + "lv_bg.png"),
        bm("LvFNT", [50, 390], "1", LV, 19),
        left(text("Name", [140, 450], "", 26, GOLD)),
        left(text("RankTitle", [140, 410], "排名", 22)), left(text("Rank", [200, 410], "0", 22, "#ffffff")),
        left(text("WinTitle", [290, 410], "胜场", 22)), left(text("Win", [350, 410], "0", 22, "#ffffff")),
        left(text("TotalTitle", [140, 372], "总等级", 22)), left(text("TotalLv", [220, 372], "0", 22, "#ffffff")),
        text("CloseTip", [250, 24], "点击任意处关闭", 19, "#c8b8a8"),
    ] + slots)
    return doc(panel("RankDetail", [0, 0], [640, 1136], [
        panel("Dim", [0, 0], [640, 1136], bgColor="#000000", bgOpacity=150), box]))


def glory_ui():
    header = [image("GloryIcon", [200, 880], G + "glory.png"),
              left(text("GloryTitle", [225, 880], "荣誉", 22, GOLD)),
              left(text("Label_CurGlory", [290, 880], "0/800000", 24))]
    return list_screen("GloryStore", header)


def goods():
    item = image("Item", [80, 65], "Json/GameBaseLayer/default.png", children=[
        image("Frame", [40, 40], "border/s_greenkuang.png", visible=False)])
    return doc(panel("Goods", [0, 0], [620, 130], [
        image("bg", [310, 65], G + "cell_bg.png", size=[610, 124]),
        item,
        left(text("Name", [160, 98], "", 24)),
        image("GloryMark", [172, 62], G + "glory.png", scale=0.8),
        left(text("Info", [194, 62], "0", 22, GOLD)),
        left(text("Hint", [160, 26], "", 19, GOLD)),
        button("exchangeBtn", [530, 65], [140, 60], "兑换", normal=G + "btn_exchange.png", pressed=G + "btn_exchange_p.png"),
        text("Label_CostTips", [530, 20], "", 19),
        panel("mask", [0, 0], [620, 130], z=10, visible=False, bgColor="#000000", bgOpacity=130),
        dict(text("Label_LimitHit", [470, 65], "", 22, "#ff9c7a"), z=11),
    ]))


def main():
    write("Pvp/JJCMainUI.json", main_ui())
    write("Pvp/SeekEnemyUI.json", seek_ui())
    write("Pvp/RankUI.json", rank_ui())
    write("Pvp/RankCell.json", rank_cell())
    write("Pvp/RankDetail.json", rank_detail())
    write("Pvp/GloryStore.json", glory_ui())
    write("Pvp/Goods.json", goods())
    return 0


if __name__ == "__main__":
    sys.exit(main())
