#!/usr/bin/env python3
"""Writes the wheel-war scene's layouts into res/Json/BattleAmongScene: the scene frame, the home
screen, the opponent screen and its team panel, the rank list with its item and detail panel, the
record list with its item, and the rescue groups with their group item and member cell.
Run from anywhere: python3 tools/art/wheel_war_layouts.py."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import ROOT, box, button, doc, panel, text  # noqa: E402

B = "Json/BattleAmongScene/"
LV_FONT = "num/lvNum2.fnt"
RANK_FONT = "num/rankNum.fnt"
BTN = dict(normal=B + "btn.png", pressed=B + "btn_p.png")


def image(name, pos, path, **extra):
    w = {"type": "ImageView", "name": name, "position": pos, "images": {"image": path}}
    w.update(extra)
    return w


def bm(name, pos, s, font=LV_FONT, **extra):
    w = {"type": "TextBMFont", "name": name, "position": pos, "text": s, "font": {"file": font}}
    w.update(extra)
    return w


def check(name, pos, title):
    return {"type": "CheckBox", "name": name, "position": pos, "size": [150, 52],
            "images": {"background": B + "tab_nor.png", "cross": B + "tab_sel.png"},
            "children": [text("Title", [75, 26], title, 24)]}


def enter_exit(target):
    return {"UIEnter": {"tracks": [{"target": target, "property": "opacity", "frames": [{"t": 0, "v": 0}, {"t": 0.2, "v": 255}]},
                                   {"target": target, "property": "scale",
                                    "frames": [{"t": 0, "v": 0.92}, {"t": 0.2, "v": 1, "ease": "out"}]}]},
            "UIExit": {"tracks": [{"target": target, "property": "opacity", "frames": [{"t": 0, "v": 255}, {"t": 0.15, "v": 0}]}]}}


def stars(x0, y, scale=0.8, first_only=False):
    n = 1 if first_only else 5
    return [image("ImageStar%d" % k, [x0 + (k - 1) * 15, y], B + "star.png", scale=scale) for k in range(1, n + 1)]


def card_slot(name, pos, first_star_only=False):
    """A slot of 88 x 150: frame, add button, portrait with frame, level, name and stars."""
    return panel(name, pos, [88, 150], anchor=[0.5, 0.5], children=[
        image("SlotBg", [44, 84], B + "slot.png"),
        button("ButtonAdd", [44, 84], [80, 100], "", normal=B + "add.png", pressed=B + "add.png"),
        # The portrait a little smaller than the slot: the level stands above it, clear of its frame
        # and of the stars along its bottom edge.
        image("ImageCardInfo", [44, 80], B + "head.png", touchEnabled=False, scale=0.88, children=[
            image("ImageCardBorder", [40, 40], B + "head_frame.png"),
            bm("BitmapLabelLv", [40, 90], "1"),
            panel("Panel_Star", [6, -4], [76, 16], children=stars(8, 8, first_only=first_star_only)),
        ]),
        dict(text("LabelName", [44, 14], "", 20, "#ffffff"), z=2),
    ])


def scene():
    return doc(panel("BattleAmongScene", [0, 0], [640, 960]))


def main():
    root = panel("MainRoot", [0, 0], [640, 960], [
        image("Bg", [320, 500], B + "panel_bg.png", size=[610, 600], capInsets=[20, 20, 20, 20]),
        text("RankTitle", [200, 760], "当前排名", 26, "#ffe27a"),
        bm("BitmapLabelRank", [330, 760], "0", font=RANK_FONT, anchor=[0, 0.5]),
        check("CheckBoxVanguardTeam", [200, 690], "先锋队伍"),
        check("CheckBoxMiddleTeam", [440, 690], "中军队伍"),
        panel("Panel_team", [28, 520], [584, 160], children=[card_slot("ButtonMainTeam1", [48, 80], True)]),
        text("TeamLvTitle", [150, 488], "队伍等级:", 22),
        dict(text("LabelTeamLv", [210, 488], "0", 22, "#ffffff"), anchor=[0, 0.5]),
        text("TotalLvTitle", [400, 488], "总等级:", 22),
        dict(text("LabelTotalLv", [450, 488], "0", 22, "#ffffff"), anchor=[0, 0.5]),
        box("AttrBg", [60, 300], [520, 160], "#2b1a12", 160, [text("AttrTitle", [260, 144], "援军加成", 20, "#ffe27a")]),
        {"type": "ListView", "name": "ListViewAttr", "position": [70, 306], "size": [500, 124], "itemMargin": 2},
        panel("Panel_button", [0, 200], [640, 90], children=[
            button("ButtonMainRescue", [95, 45], [118, 60], "援军", **BTN),
            button("ButtonMainRank", [225, 45], [118, 60], "排行", **BTN),
            button("ButtonMainRecord", [355, 45], [118, 60], "战报", **BTN),
            button("ButtonMainManual", [485, 45], [118, 60], "说明", **BTN),
        ]),
        button("ButtonMainSearch", [320, 150], [220, 70], "搜索对手", **BTN),
    ])
    return doc(root, enter_exit(""))


def seek_team():
    slots = [card_slot("ButtonTeam%d" % n, [48 + (n - 1) * 97, 120]) for n in range(1, 7)]
    return doc(panel("SeekTeamItem", [0, 0], [640, 320], [
        image("Bg", [320, 160], B + "panel_bg.png", size=[610, 310], capInsets=[20, 20, 20, 20]),
        check("CheckBoxVanguardTeam", [130, 276], "先锋"),
        check("CheckBoxMiddleTeam", [300, 276], "中军"),
        text("TeamLvTitle", [470, 276], "等级:", 22),
        dict(text("LabelTeamLv", [510, 276], "0", 22, "#ffffff"), anchor=[0, 0.5]),
        panel("Slots", [28, 40], [584, 200], children=slots),
    ]))


def seek():
    def pair(title, name, pos):
        return [text(name + "Title", pos, title, 22), dict(text(name, [pos[0] + 60, pos[1]], "0", 22, "#ffffff"), anchor=[0, 0.5])]
    # Between the role summary and the toolbar (y 100 to 833 of the screen): the two team panels,
    # 329 apart as the screen places them, drawn at 0.8.
    root = panel("SeekRoot", [0, 0], [640, 960], [
        panel("Panel_Team", [64, 205], [640, 660], scale=0.8),
        *pair("我方排名", "LabelSelfRank", [90, 185]),
        *pair("我方等级", "LabelSelfTotalLv", [330, 185]),
        *pair("敌方排名", "LabelEnemyRank", [90, 778]),
        *pair("敌方等级", "LabelEnemyTotalLv", [330, 778]),
        dict(text("LabelEnemyInfo", [320, 745], "", 22, "#ffffff"), anchor=[0.5, 0.5]),
        dict(text("LabelTxtTimes", [40, 150], "", 20, "#ffffff"), anchor=[0, 0.5]),
        dict(text("LabelTxtChangeTimes", [40, 120], "", 20, "#ffffff"), anchor=[0, 0.5]),
        button("ButtonExtraBuy", [300, 135], [110, 56], "购买", **BTN),
        button("ButtonAttack", [430, 135], [120, 60], "攻击", **BTN),
        button("ButtonCannel", [560, 135], [110, 56], "返回", **BTN),
    ])
    return doc(root, enter_exit(""))


def rank():
    root = panel("RankRoot", [0, 0], [640, 960], [
        image("Bg", [320, 490], B + "panel_bg.png", size=[610, 690], capInsets=[20, 20, 20, 20]),
        text("Title", [320, 800], "车轮战排行", 28, "#ffe27a"),
        {"type": "ListView", "name": "ListView", "position": [30, 210], "size": [580, 560], "itemMargin": 6},
        button("ButtonRankList", [200, 170], [150, 60], "刷新", **BTN),
        button("ButtonRankMain", [440, 170], [150, 60], "返回", **BTN),
    ])
    return doc(root, enter_exit(""))


def rank_item():
    return doc(panel("RankViewItem", [0, 0], [580, 110], [
        button("ButtonItem", [290, 55], [576, 106], "", normal=B + "item_bg.png", pressed=B + "item_bg.png", capInsets=[16, 16, 16, 16],
               children=[
                   bm("BitmapLabelRank", [60, 53], "4", font=RANK_FONT),
                   image("ImageHead", [170, 53], B + "head.png", children=[image("ImageBorder", [40, 40], B + "head_frame.png")]),
                   # The level beside the portrait's foot, not across its frame.
                   bm("BitmapLabelLv", [214, 24], "1", anchor=[0, 0.5]),
                   dict(text("LabelPlayName", [252, 70], "", 24, "#ffffff"), anchor=[0, 0.5]),
                   dict(text("LabelClan", [252, 34], "", 20, "#ffe9b0"), anchor=[0, 0.5]),
                   dict(text("LabelSvr", [540, 53], "1服", 20, "#ffe27a"), anchor=[1, 0.5]),
               ]),
    ]))


def detail_team(name, y, title):
    cells = []
    for k in range(1, 7):
        cells.append(image("ImageCardInfo%d" % k, [50 + (k - 1) * 88, 50], B + "head.png", children=[
            image("ImageCardBorder", [40, 40], B + "head_frame.png"),
            # The level under the stars, clear of the portrait's frame.
            bm("BitmapLabelLv", [40, -24], "1"),
            *stars(10, -6, 0.7)]))
    return panel(name, [55, y], [530, 110], children=[text(name + "Title", [265, 118], title, 22, "#ffe27a")] + cells)


def rank_detail():
    return doc(panel("RankDetail", [0, 0], [640, 960], bgColor="#000000", bgOpacity=150, children=[
        image("Frame", [320, 500], B + "panel_bg.png", size=[580, 560], capInsets=[20, 20, 20, 20]),
        image("ImageHead", [140, 680], B + "head.png", children=[image("ImageBorder", [40, 40], B + "head_frame.png")]),
        bm("BitmapLabelLv", [140, 624], "1"),  # under the portrait, clear of its frame
        dict(text("LabelName", [210, 710], "", 26, "#ffffff"), anchor=[0, 0.5]),
        text("RankTitle", [240, 670], "排名", 22), dict(text("LabelRank", [280, 670], "0", 22), anchor=[0, 0.5]),
        text("LvTitle", [380, 670], "总等级", 22), dict(text("LabelLv", [430, 670], "0", 22), anchor=[0, 0.5]),
        dict(text("LabelSvr", [210, 636], "", 22), anchor=[0, 0.5]),
        detail_team("Panel_TeamVanguard", 460, "先锋队伍"),
        detail_team("Panel_TeamMiddle", 290, "中军队伍"),
        text("Hint", [320, 245], "点击任意处关闭", 20, "#d8c8a8"),
    ]))


def record():
    root = panel("RecordRoot", [0, 0], [640, 960], [
        image("Bg", [320, 490], B + "panel_bg.png", size=[610, 690], capInsets=[20, 20, 20, 20]),
        text("Title", [320, 800], "车轮战战报", 28, "#ffe27a"),
        {"type": "ListView", "name": "ListView", "position": [30, 220], "size": [580, 550], "itemMargin": 6},
        button("ButtonClose", [320, 170], [150, 60], "返回", **BTN),
    ])
    return doc(root, enter_exit(""))


def record_item():
    return doc(panel("RecordViewItem", [0, 0], [580, 84], [
        image("Bg", [290, 42], B + "item_bg.png", size=[576, 80], capInsets=[16, 16, 16, 16]),
        panel("Panel_Txt", [16, 8], [548, 68]),
    ]))


def rescue():
    root = panel("RescueRoot", [0, 0], [640, 960], [
        image("Bg", [320, 490], B + "panel_bg.png", size=[610, 690], capInsets=[20, 20, 20, 20]),
        text("Title", [320, 800], "援军", 28, "#ffe27a"),
        {"type": "ListView", "name": "ListView", "position": [25, 220], "size": [590, 560], "itemMargin": 8},
        button("ButtonClose", [320, 170], [150, 60], "返回", **BTN),
    ])
    return doc(root, enter_exit(""))


def rescue_item():
    return doc(panel("RescueViewItem", [0, 0], [590, 250], [
        image("Bg", [295, 125], B + "item_bg.png", size=[586, 246], capInsets=[16, 16, 16, 16]),
        dict(text("LabelName", [24, 222], "", 24, "#ffffff"), anchor=[0, 0.5]),
        dict(text("LabelNumber", [566, 222], "", 22, "#727272"), anchor=[1, 0.5]),
        {"type": "ListView", "name": "ListView", "position": [14, 10], "size": [562, 190], "direction": "horizontal", "itemMargin": 4},
    ]))


def rescue_member():
    return doc(panel("RescueDetailItem", [0, 0], [108, 186]))


FILES = {
    "BattleAmongScene.json": scene, "BattleAmongMainLayer.json": main, "BattleAmongSeekLayer.json": seek,
    "BattleAmongSeekTeamItem.json": seek_team, "BattleAmongRankLayer.json": rank, "BattleAmongRankViewItem.json": rank_item,
    "BattleAmongRankDetail.json": rank_detail, "BattleAmongRecordLayer.json": record,
    "BattleAmongRecordViewItem.json": record_item, "BattleAmongRescueLayer.json": rescue,
    "BattleAmongRescueViewItem.json": rescue_item, "BattleAmongRescueDetailItem.json": rescue_member,
}

if __name__ == "__main__":
    out = os.path.join(ROOT, "BattleAmongScene")
    os.makedirs(out, exist_ok=True)
    for name, make in FILES.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            json.dump(make(), f, ensure_ascii=False, indent=1)
            f.write("\n")
