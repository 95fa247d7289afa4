#!/usr/bin/env python3
"""Writes the legion war's layouts into res/Json/LegionScene: the sign-up panel, the war map and
a city, the help pop-up, the detail screen with its record, town and rank rows, the formation
panel and the legion pop-up, the rewards with their row and the rank-reward pop-up.
Run from anywhere: python3 tools/art/legion_war_layouts.py."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import ROOT, box, button, doc, fade_in, panel, text  # noqa: E402
from legion_layouts import image, label, small, tab  # noqa: E402

L = "Json/LegionScene/"
W = L + "warMap/"
FONT = "Font/FZY4JW.TTF"


def bar(name, pos, size, img=W + "hp_bar.png"):
    return {"type": "LoadingBar", "name": name, "position": pos, "size": size, "percent": 0, "images": {"bar": img}}


def listview(name, pos, size, **extra):
    w = {"type": "ListView", "name": name, "position": pos, "size": size, "itemMargin": 6}
    w.update(extra)
    return w


def sign_up():
    pop = panel("popPanel", [320, 470], [560, 620], anchor=[0.5, 0.5], children=[
        image("popBg", [280, 310], L + "apply/panel.png"),
        text("titleTxt", [280, 575], "", 30),
        small("helpBtn", [505, 575], "?", (56, 52)),
        label("DCDescTxt", [60, 505], "", 24, "#d8c6a8"),
        label("DCTimeTxt", [300, 505], "", 26, "#ffe27a"),
        label("applyNumTxt", [280, 450], "", 24, anchor=(0.5, 0.5)),
        panel("applyPnl", [0, 40], [560, 380], [
            image("stateImg", [280, 250], L + "apply/bm1.png"),
            button("applyBtn", [280, 70], [240, 90], "", normal=L + "apply/tubiaojtz2.png", pressed=L + "apply/tubiaojtz2.png"),
        ]),
    ])
    root = panel("LegionSignUp", [0, 0], [640, 960], [
        panel("Panel", [0, 0], [640, 960], bgColor="#000000", bgOpacity=150, touchEnabled=True),
        pop,
    ])
    return doc(root)


def frame_parts():
    """The top and bottom panels of the map and the city screen."""
    top = panel("topPnl", [0, 700], [640, 150], [
        box("topBg", [10, 10], [620, 130], "#24160d", 220),
        label("attackNumTxt", [30, 110], "", 24),
        small("addbtn", [330, 110], "+", (56, 48)),
        label("warTimeTxt", [30, 65], "", 24),
        label("freeTimeTxt", [30, 28], "", 22, "#8fe08f", visible=False),
        small("helpBtn", [590, 110], "?", (56, 48)),
    ])
    bottom = panel("bottomPnl", [0, 90], [640, 90], [
        small("fightBtn", [95, 45], "防守", (140, 60)),
        small("recordBtn", [245, 45], "战报", (140, 60)),
        small("rankBtn", [395, 45], "排行", (140, 60)),
        small("rewardBtn", [545, 45], "奖励", (140, 60)),
    ])
    return top, bottom


def city_button(k, pos, own=False):
    return button("legionBtn_%d" % k, pos, [180, 170], "", normal=W + ("city_self.png" if own else "city.png"),
                  pressed=W + ("city_self.png" if own else "city.png"), children=[
                      label("nameTxt", [90, -12], "", 22, anchor=(0.5, 0.5)),
                      box("flagBg", [4, 130], [56, 34], "#7a1c14" if not own else "#1c4a7a", 230, [
                          label("flagTxt", [28, 17], "", 20, anchor=(0.5, 0.5))]),
                      image("killerImg", [90, 85], W + "killer.png", visible=False),
                  ])


def war_map():
    top, bottom = frame_parts()
    cities = [city_button(1, [220, 390]), city_button(2, [650, 420]), city_button(3, [1080, 380]),
              city_button(4, [650, 110], own=True)]
    roads = [image("pathImg_%d" % k, pos, W + "path.png", rotation=r) for k, pos, r in
             ((1, [430, 250], 35), (2, [650, 265], 90), (3, [870, 250], -35))]
    scroll = {"type": "ScrollView", "name": "ScrollView", "position": [0, 180], "size": [640, 520], "direction": "horizontal",
              "innerSize": [1300, 520], "bounce": False, "children": [image("mapBg", [650, 260], W + "map_bg.png")] + roads + cities}
    root = panel("LegionWarMap", [0, 0], [640, 960], [
        box("bg", [0, 90], [640, 770], "#1d2a1a", 255),
        scroll,
        # Shown while the map goes on past that edge.
        image("leftArrow", [26, 440], W + "arrow.png", rotation=180),
        image("rightArrow", [614, 440], W + "arrow.png"),
        top, bottom,
        small("backBtn", [565, 660], "返回", (110, 52)),
    ])
    return doc(root)


def city():
    top, bottom = frame_parts()
    doors = []
    for g, pos in ((1, [320, 560]), (2, [320, 300]), (3, [120, 420]), (4, [520, 420])):
        doors.append(panel("doorPnl_%d" % g, pos, [170, 190], anchor=[0.5, 0.5], children=[
            button("doorBtn", [85, 110], [130, 130], "", normal=W + "door.png", pressed=W + "door.png"),
            label("doorNameTxt", [85, 30], "", 22, anchor=(0.5, 0.5)),
            box("barBg", [15, 0], [140, 16], "#1a0c08", 255, [bar("doorBar", [70, 8], [136, 12])]),
            label("bloodTxt", [85, -20], "", 20, "#fff2cc", anchor=(0.5, 0.5), visible=False),
        ]))
    root = panel("CityLayer", [0, 0], [640, 960], [
        image("mapBgImg", [320, 440], W + "chengchi.png"),
        *doors, top, bottom,
        small("backBtn", [565, 660], "返回", (110, 52)),
    ])
    return doc(root)


def help_layer():
    root = panel("HelpLayer", [0, 0], [640, 960], bgColor="#000000", bgOpacity=150, touchEnabled=True, children=[
        panel("MainBg", [320, 480], [520, 680], anchor=[0.5, 0.5], bgColor="#3b2416", bgOpacity=245, children=[
            text("title", [260, 640], "规则说明", 28),
            label("ContentTTF", [30, 600], "", 22),
            {"type": "ScrollView", "name": "ScrollView", "position": [35, 90], "size": [450, 520], "innerSize": [450, 520],
             "bounce": False},
            small("OKBtn", [260, 45], "确定", (150, 56)),
        ]),
    ])
    return doc(root)


def war_detail():
    root = panel("WarDetal", [0, 0], [640, 960], [
        box("topBg", [0, 90], [640, 640], "#24160d", 250),
        tab("CheckBox_1", [90, 755], "战报", True), tab("CheckBox_2", [250, 755], "防守"), tab("CheckBox_3", [410, 755], "排行"),
        small("backBtn", [570, 755], "返回", (100, 52)),
        panel("rankTxtPnl", [0, 640], [640, 80], [
            label("l_RankDescTxt", [30, 40], "", 22, "#d8c6a8"), label("l_RankTxt", [170, 40], "0", 24, "#ffe27a"),
            label("l_CreditDescTxt", [320, 40], "", 22, "#d8c6a8"), label("l_CreditTxt", [460, 40], "0", 24, "#ffe27a"),
            label("creditDescTxt", [30, 10], "", 20), label("creditTxt", [200, 10], "", 20),
        ]),
        image("titleImg", [320, 625], L + "warReward/rankTitle.png"),
        listview("recordList", [5, 100], [630, 620]),
        listview("defendList", [5, 100], [630, 620]),
        listview("rankList", [5, 100], [630, 490]),
    ])
    return doc(root, fade_in("WarDetal"))


def record_item():
    root = panel("RecordItem", [0, 0], [620, 110], [
        box("bg", [5, 2], [610, 106], "#3a2414", 220),
        label("stateTxt", [20, 85], "", 24, "#ffd27a"),
        label("timeTxt", [408, 85], "", 19, "#d8c6a8"),
        label("recordTxt", [20, 55], "", 22),
    ])
    return doc(root)


def defend_item():
    slot = panel("Slot_1", [10, 10], [100, 110], children=[
        image("Icon", [50, 60], "photo/smallicon/normal/492.png", scale=0.7),
        image("border", [50, 60], "border/s_greenkuang.png", scale=0.7),
        image("LvPic", [22, 22], L + "hall/lv.png"),
        {"type": "TextBMFont", "name": "LvFNT", "position": [52, 22], "text": "", "font": {"file": "num/lvNum2.fnt"}},
        *[image("star_%d" % s, [10 + s * 13, 100], L + "hall/star.png", scale=0.5) for s in range(1, 6)],
        button("editBtn", [50, 60], [96, 96], "", normal=L + "warMap/slot_edit.png", pressed=L + "warMap/slot_edit.png"),
    ])
    root = panel("DefendItem", [0, 0], [620, 190], [
        box("bg", [5, 2], [610, 186], "#3a2414", 220),
        label("placeTxt", [20, 165], "", 26, "#ffd27a"),
        small("selectBtn", [540, 165], "阵型", (110, 44)),
        panel("detailPnl", [5, 10], [610, 135], [slot]),
    ])
    return doc(root)


def rank_item():
    root = panel("RankItem", [0, 0], [620, 110], touchEnabled=True, children=[
        image("bgImg", [310, 55], L + "warReward/rankRow.png"),
        {"type": "TextBMFont", "name": "rankFnt", "position": [60, 55], "text": "", "font": {"file": "num/rankNum.fnt"}},
        image("Icon", [160, 55], L + "1.png", scale=0.8),
        image("border", [160, 55], "border/s_greenkuang.png", visible=False),
        image("LvPic", [130, 25], L + "hall/lv.png", visible=False),
        {"type": "TextBMFont", "name": "LvFNT", "position": [160, 25], "text": "", "font": {"file": "num/lvNum2.fnt"}, "visible": False},
        label("nameTxt", [230, 55], "", 24),
        # Sized for the system font that stands for the unshipped bitmap font: readable at 0.7.
        {"type": "TextBMFont", "name": "creditFnt", "position": [520, 55], "text": "", "scale": 0.7,
         "font": {"file": "num/rankNum.fnt", "size": 28}},
    ])
    return doc(root)


def sel_camp():
    boxes = []
    for k in range(1, 6):
        boxes.append({"type": "CheckBox", "name": "camp_%d" % k, "position": [70 + (k - 1) * 95, 200], "size": [86, 86],
                      "images": {"background": L + "warMap/camp.png", "cross": L + "warMap/camp_sel.png"},
                      "children": [text("num", [43, 43], str(k), 28),
                                   image("flag", [70, 70], L + "warMap/flag.png", visible=False)]})
    root = panel("SelCamp", [0, 0], [640, 960], bgColor="#000000", bgOpacity=150, touchEnabled=True, children=[
        box("campBg", [60, 340], [520, 320], "#3b2416", 245, [
            text("title", [260, 285], "选择阵型", 28), *boxes,
            small("ensureBtn", [150, 60], "确定", (140, 54)),
            small("cancelBtn", [370, 60], "取消", (140, 54)),
        ]),
    ])
    return doc(root)


def legion_info():
    root = panel("LegionInfo", [0, 0], [640, 960], [
        panel("Panel", [0, 0], [640, 960], bgColor="#000000", bgOpacity=150, touchEnabled=True),
        box("infoBg", [80, 340], [480, 300], "#3b2416", 245, [
            image("IconFrame", [90, 210], L + "1.png"),
            image("headIcon", [90, 210], L + "warMap/badge_ring.png"),
            label("legionName", [170, 240], "", 28),
            label("lvDesc", [170, 190], "", 22, "#d8c6a8"), label("lvTxt", [300, 190], "", 22),
            label("numDesc", [40, 120], "", 22, "#d8c6a8"), label("numTxt", [170, 120], "", 22),
            label("chiefDesc", [40, 70], "", 22, "#d8c6a8"), label("chiefName", [170, 70], "", 22),
        ]),
    ])
    return doc(root)


def war_reward():
    def tab_panel(name):
        return panel(name, [0, 90], [640, 540], [listview("rewardListView", [5, 10], [630, 530])])
    root = panel("WarReward", [0, 0], [640, 960], [
        box("topBg", [0, 90], [640, 640], "#24160d", 250),
        tab("CheckBox_person", [110, 755], "个人奖励", True), tab("CheckBox_legion", [280, 755], "军团奖励"),
        small("backBtn", [570, 755], "返回", (100, 52)),
        image("perTitleImg", [320, 700], L + "warReward/personTitle.png"),
        image("legionTitleImg", [320, 700], L + "warReward/legionTitle.png", visible=False),
        label("creditDescTxt", [40, 655], "", 22, "#d8c6a8"), label("creditTxt", [200, 655], "0", 24, "#ffe27a"),
        label("l_RankDescTxt", [40, 655], "", 22, "#d8c6a8"), label("l_RankTxt", [200, 655], "0", 24, "#ffe27a"),
        label("l_CreditDescTxt", [330, 655], "", 22, "#d8c6a8"), label("l_CreditTxt", [470, 655], "0", 24, "#ffe27a"),
        tab_panel("personPnl"),
        dict(tab_panel("legionPnl"), visible=False),
    ])
    return doc(root, fade_in("WarReward"))


def reward_item():
    items = [panel("itemPnl_%d" % k, [110 + (k - 1) * 86, 18], [80, 80]) for k in range(1, 6)]
    root = panel("RewardItem_1", [0, 0], [620, 120], [
        image("bgImg", [310, 60], L + "warReward/itemScore.png"),
        # Sized for the system font that stands for the unshipped bitmap font; the legion tab halves it
        # and the band stays readable.
        {"type": "TextBMFont", "name": "rankLabel", "position": [55, 60], "text": "",
         "font": {"file": "num/warRewardNum.fnt", "size": 38}},
        *items,
        small("getBtn", [555, 60], "领取", (100, 50)),
    ])
    return doc(root)


def war_reward_view():
    root = panel("WarRewardView", [0, 0], [640, 960], [
        panel("Panel", [0, 0], [640, 960], bgColor="#000000", bgOpacity=160, touchEnabled=True),
        box("viewBg", [60, 330], [520, 340], "#3b2416", 245, [
            text("title", [260, 305], "上届军团战奖励", 28),
            label("titleTxt", [260, 255], "", 22, anchor=(0.5, 0.5)),
            {"type": "ScrollView", "name": "scrollView", "position": [20, 100], "size": [480, 140], "direction": "horizontal",
             "innerSize": [480, 140], "bounce": False, "children": [panel("itemPanel", [200, 44], [80, 80], [
                 image("itemImg", [40, 40], "photo/smallicon/normal/492.png", scale=0.8),
                 image("frameImg", [40, 40], "border/s_greenkuang.png", scale=0.8),
                 # Name and count wrap in a box one cell wide: readable on the scaled view
                 # without running into the next cell's.
                 dict(label("nameTxt", [40, 6], "", 20, anchor=(0.5, 1), autoSize=False,
                            align={"h": "center", "v": "top"}), size=[92, 48])])]},
            small("confirmBtn", [260, 55], "领取", (160, 58)),
        ]),
    ])
    return doc(root)


def main():
    out = os.path.join(ROOT, "LegionScene")
    os.makedirs(out, exist_ok=True)
    files = {"LegionSignUp.json": sign_up(), "LegionWarMap.json": war_map(), "CityLayer.json": city(),
             "HelpLayer.json": help_layer(), "WarDetal.json": war_detail(), "RecordItem.json": record_item(),
             "DefendItem.json": defend_item(), "RankItem.json": rank_item(), "SelCamp.json": sel_camp(),
             "LegionInfo.json": legion_info(), "WarReward.json": war_reward(), "RewardItem_1.json": reward_item(),
             "WarRewardView.json": war_reward_view()}
    for name, d in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            json.dump(d, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
