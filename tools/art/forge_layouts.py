#!/usr/bin/env python3
"""Writes the forge's layouts (the forge screen, its material and arm list items, the formula
records and their row) into res/Json/ForgeScene. Run from anywhere: python3 tools/art/forge_layouts.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import button, doc, panel, text  # noqa: E402
from stunt_cure_layouts import image, write  # noqa: E402

F = "Json/ForgeScene/"
GOLD = "#ffcc00"
CX, CY = 320, 500  # the plate's centre on the screen


def left(w):
    w["anchor"] = [0, 0.5]
    return w


def attr_slot(k):
    col, row = (k - 1) % 3, (k - 1) // 3
    return panel("attr_%d" % k, [40 + col * 180, 44 - row * 38], [170, 34], children=[
        left(text("name", [0, 17], "", 20, "#ffe9b0")),
        left(text("num", [70, 17], "", 20, "#7cff7c")),
    ])


def forge_scene():
    top = panel("Top", [0, 0], [640, 960], [
        button("forgeSel", [90, 800], [150, 58], "", normal=F + "duanzao_on.png", pressed=F + "duanzao_on.png"),
        button("fuseSel", [250, 800], [150, 58], "", normal=F + "fenjie_off.png", pressed=F + "fenjie_off.png"),
        button("formulaBtn", [450, 800], [110, 54], "配方", normal=F + "btn_small.png", pressed=F + "btn_small.png"),
        button("ManualBtn", [570, 800], [110, 54], "说明", normal=F + "btn_small.png", pressed=F + "btn_small.png"),
        image("ListBg", [320, 730], F + "list_bg.png", size=[636, 84], capInsets=[14, 14, 14, 14]),
        {"type": "ListView", "name": "ListView", "position": [8, 690], "size": [624, 80], "direction": "horizontal",
         "itemMargin": 0},
    ])
    info = panel("armInfo", [40, 178], [560, 118], visible=False, children=[
        image("InfoBg", [280, 59], F + "info_bg.png", size=[560, 118], capInsets=[16, 16, 16, 16]),
        text("name", [280, 96], "", 26),
    ] + [attr_slot(k) for k in range(1, 7)])
    center = panel("Center", [0, 0], [640, 960], [
        image("turnPic", [CX, CY], F + "turntable.png"),
        image("blueEff", [CX, CY], F + "blue_eff.png"),
        image("stuffbg", [CX, CY], F + "stuff_bg.png"),
        info,
    ])
    cover = panel("Cover", [0, 0], [640, 960], [
        dict(panel("plate", [CX - 150, CY - 50], [300, 100]), z=1),
        dict(image("leftPic", [55, CY], F + "gate_left.png"), z=2),
        dict(image("rightPic", [585, CY], F + "gate_right.png"), z=2),
        dict(button("recastBtn", [-170, 330], [140, 60], "重铸", normal=F + "btn_recast.png", pressed=F + "btn_recast.png"), z=3),
        dict(button("getBtn", [810, 330], [140, 60], "收取", normal=F + "btn_get.png", pressed=F + "btn_get.png"), z=3),
    ])
    bottom = panel("Bottom", [0, 0], [640, 960], [
        button("forgeBtn", [320, 138], [220, 64], "锻造", normal=F + "btn_forge.png", pressed=F + "btn_forge.png"),
        button("fuseBtn", [320, 138], [220, 64], "熔炼", normal=F + "btn_forge.png", pressed=F + "btn_forge.png",
               visible=False),
    ])
    root = panel("ForgeScene", [0, 0], [640, 960], [
        image("Bg", [320, 480], F + "forge_bg.png"),
        center, cover, top, bottom,
    ])
    timelines = {
        "EnterAni": {"tracks": [
            {"target": "Top", "property": "position", "frames": [{"t": 0, "v": [0, 160]}, {"t": 0.3, "v": [0, 0], "ease": "out"}]},
            {"target": "Center", "property": "opacity", "frames": [{"t": 0, "v": 0}, {"t": 0.3, "v": 255}]},
            {"target": "forgeBtn", "property": "scale", "frames": [{"t": 0, "v": 0}, {"t": 0.2, "v": 1.1}, {"t": 0.3, "v": 1}]},
        ]},
        "SlowRotate": {"tracks": [
            {"target": "turnPic", "property": "rotation", "frames": [{"t": 0, "v": 0}, {"t": 24, "v": 360}]}]},
        "FastRotate": {"tracks": [
            {"target": "turnPic", "property": "rotation",
             "frames": [{"t": 0, "v": 0}, {"t": 1, "v": 360, "ease": "in"}, {"t": 3, "v": 1800}, {"t": 4, "v": 2160, "ease": "out"}]}]},
    }
    return doc(root, timelines)


def stuff_item():
    return doc(panel("StuffItem", [0, 0], [62, 80], children=[
        button("item", [31, 44], [58, 58], "", normal="photo/moneyIcon/money11.png", pressed="photo/moneyIcon/money11.png"),
        dict(text("num", [50, 14], "0", 22, "#ffffff", bm="num/forgeNum.fnt"), anchor=[1, 0.5]),
    ]))


def arm_item():
    # Drawn at full size and shown at 0.3 of it, as the list's pop-in sets.
    return doc(panel("ArmItem", [0, 0], [62, 80], children=[
        button("item", [31, 42], [150, 150], "", normal="photo/itemIcon/1.png", pressed="photo/itemIcon/1.png",
               scale=0.3, children=[image("frame", [75, 75], "photo/newAssets/quality/frame1.png")]),
    ]))


def formula_layer():
    tabs = []
    for k, (name, title) in enumerate((("oneStar", "一星"), ("twoStar", "二星"), ("threeStar", "三星"), ("fourStar", "四星")), 1):
        tabs.append({"type": "CheckBox", "name": name, "tag": k, "position": [70 + (k - 1) * 120, 776], "size": [112, 54],
                     "images": {"background": F + "tab_nor.png", "cross": F + "tab_sel.png"},
                     "children": [text("Title", [56, 27], title, 24)]})
    return doc(panel("FormulaLayer", [0, 0], [640, 960], [
        image("listBg", [320, 425], F + "map_nine.png", size=[640, 615], capInsets=[20, 20, 20, 20]),
        image("topBg", [320, 776], F + "top_bg.png", size=[640, 76], capInsets=[16, 16, 16, 16]),
        *tabs,
        button("backBtn", [570, 776], [110, 54], "返回", normal=F + "btn_small.png", pressed=F + "btn_small.png"),
        {"type": "ListView", "name": "ListView", "position": [10, 130], "size": [620, 590], "itemMargin": 6},
    ]))


def formula_one():
    slots = []
    for k in range(1, 8):
        x = 166 + (k - 1) * 52
        slots.append(panel("stuff_%d" % k, [x - 24, 36], [48, 70], visible=False, children=[
            image("icon", [24, 44], "photo/moneyIcon/money11.png", scale=0.7),
            text("num", [24, 10], "X0", 18, "#ffffff"),
        ]))
    main = panel("Main", [310, 75], [620, 150], anchor=[0.5, 0.5], children=[
        image("RowBg", [310, 75], F + "row_bg.png", size=[620, 150], capInsets=[16, 16, 16, 16]),
        left(text("PlayerName", [20, 128], "", 22, GOLD)),
        dict(text("ForgeTime", [600, 128], "", 20, "#ffffff"), anchor=[1, 0.5]),
        image("ArmPic", [70, 72], "photo/itemIcon/1.png", scale=0.42),
        image("Frame", [70, 72], "photo/newAssets/quality/frame1.png", scale=0.42),
        text("ArmName", [70, 18], "", 18),
        *slots,
        button("ApplyBtn", [556, 64], [104, 54], "使用", normal=F + "btn_small.png", pressed=F + "btn_small.png"),
    ])
    return doc(panel("FormulaOne", [0, 0], [620, 150], [main]))


def main():
    write("ForgeScene/ForgeScene.json", forge_scene())
    write("ForgeScene/Stuff.json", stuff_item())
    write("ForgeScene/Arm.json", arm_item())
    write("ForgeScene/FormulaLayer.json", formula_layer())
    write("ForgeScene/FormulaOne.json", formula_one())


if __name__ == "__main__":
    main()
