#!/usr/bin/env python3
"""Writes the divine-weapon tab's layouts into res/Json: the tab (weapon panel, board, guard
panel) and its rule panel. Its seal list uses the growth tabs' material list (CheckMaterial)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import ROOT, bar, box, button, doc, panel, text  # noqa: E402

IMG = "Json/GameBaseLayer/WeaponLayer/"
ADD = "Json/GameBaseLayer/add.png"


def left(w):
    w["anchor"] = [0, 0.5]
    return w


def image(name, pos, size, path, **extra):
    w = {"type": "ImageView", "name": name, "position": pos, "size": size, "images": {"image": path}}
    w.update(extra)
    return w


def node_pos(n):
    """Nodes on the board (470 x 450, centre 235, 225): the eight trigrams on the outer ring, each
    beast between its two trigrams, the two yin-yang nodes near the centre."""
    cx, cy = 235, 225
    if n <= 8:
        a, r = math.radians(112.5 - (n - 1) * 45), 178
    elif n <= 12:
        a, r = math.radians(90 - (n - 9) * 90), 100
    else:
        a, r = math.radians(45 if n == 13 else 225), 52
    return [round(cx + r * math.cos(a)), round(cy + r * math.sin(a))]


def board():
    nodes = []
    for n in range(1, 15):
        x, y = node_pos(n)
        size = [72, 72] if n <= 8 else [84, 84]
        nodes.append({"type": "Button", "name": "Btn_%d" % n, "position": [x, y], "size": size, "z": 2,
                      "images": {"normal": IMG + "%d1.png" % n, "pressed": IMG + "%d1.png" % n}})
        if n <= 12:
            nodes.append(dict(bar("Bar_%d" % n, [x, y - (42 if n <= 8 else 38)], [56, 8], IMG + "bar.png", z=3),
                              percent=100, visible=False))
    cost = box("xiaohaobg", [8, 6], [332, 58], "#2b1a12", 190, [
        text("Label_xh", [36, 29], "消耗：", 20),
        image("coin_sp", [88, 29], [40, 40], IMG + "xiaoyuan.png"),
        left(text("Label_xhNum", [112, 29], "", 20, "#ffffff")),
        image("coin_sp_1", [222, 29], [40, 40], "photo/moneyIcon2/money1.png", visible=False),
        left(text("Label_xhNum_1", [240, 29], "", 20, "#ffffff")),
    ])
    return panel("Panel_bgrl", [160, 110], [470, 680], visible=False, children=[
        image("bgdb", [235, 455], [470, 450], IMG + "board_bg.png", touchEnabled=False, children=nodes),
        box("InfoBg", [0, 0], [470, 226], "#1e120c", 170, [
            text("label_tj", [235, 206], "", 24, "#ffe27a"),
            left(text("label_tj_1", [14, 172], "", 20)),
            left(text("label_tj_2", [14, 140], "", 20)),
            left(text("label_tj_3", [14, 108], "", 20, "#ffffff")),
            left(text("label_tj_4", [14, 78], "", 20, "#ffffff")),
            cost,
            button("Button_Xq", [404, 36], [120, 56], "激活", normal=IMG + "button2.png", pressed=IMG + "button2.png"),
            button("Button_Yl", [404, 110], [120, 56], "预览", visible=False),
        ]),
        button("Button_Back", [428, 652], [76, 42], "返回"),
    ])


def weapon_panel():
    return panel("Panel_wqxx", [160, 110], [470, 680], children=[
        image("WeaponBg", [235, 505], [460, 350], IMG + "weapon_bg.png"),
        panel("weaponPanel", [10, 330], [450, 350], children=[
            text("Label_bqname", [225, 322], "", 28, "#ffe27a"),
            image("weaponImg", [225, 160], [230, 230], "photo/weaponIcon/0_0.png", z=2),
        ]),
        {"type": "ListView", "name": "attrListView", "position": [12, 10], "size": [446, 312], "direction": "vertical",
         "itemMargin": 0, "bgColor": "#1e120c", "bgOpacity": 170, "children": []},
    ])


def guard_panel():
    items = []
    for s in range(1, 4):
        items.append(image("item_%d" % s, [0, 0], [450, 56], IMG + "sxwjh_bg.png", anchor=[0, 0],
                           children=[text("Label_sx", [225, 28], "", 20)]))
    for s in range(4, 7):
        stars = [image("Star%d" % k, [136 + k * 24, 96], [22, 22], IMG + "star.png") for k in range(1, 6)]
        items.append(panel("item_%d" % s, [0, 0], [450, 150], bgColor="#2b1a12", bgOpacity=200, children=[
            image("SlotFrame", [70, 75], [120, 120], IMG + "guard_slot.png"),
            panel("Panel_card", [14, 19], [112, 112], visible=False, touchEnabled=True, children=[
                image("cardImg", [56, 56], [84, 84], "photo/smallicon/normal/1.png")]),
            button("Button_adddn", [70, 75], [90, 90], "", normal=ADD, pressed=ADD),
            left(text("label_name", [160, 126], "", 22)),
            text("Attrsm", [390, 126], "", 19),
            left(text("Attr_1", [160, 62], "", 19, "#ffffff")),
            left(text("Attr_2", [310, 62], "", 19, "#ffffff")),
            left(text("Attr_3", [160, 30], "", 19, "#ffffff")),
        ] + stars))
    return panel("Panel_hwdn", [160, 110], [470, 680], visible=False, children=[
        {"type": "ListView", "name": "hwdn_ListView", "position": [10, 64], "size": [450, 610], "direction": "vertical",
         "itemMargin": 6, "children": items},
        button("Button_jt", [235, 32], [64, 44], "", normal=IMG + "arrow.png", pressed=IMG + "arrow.png"),
        button("Button_ShBack", [416, 32], [84, 44], "返回"),
    ])


def tab():
    side = [
        box("CardBg", [12, 424], [146, 300], "#2b1a12", 160),
        panel("Panel_Card", [35, 441], [101, 266], visible=False),
        button("AddStrenCardBtn", [85, 574], [100, 100], "", normal=ADD, pressed=ADD,
               children=[text("TargetTip", [50, -36], "选择神将", 20)]),
        button("Button_bgrl", [85, 382], [134, 54], "神器阵"),
        button("Button_hwdn", [85, 318], [134, 54], "护法"),
        button("lookBtn", [85, 254], [134, 54], "印记"),
        button("Button_Sm", [85, 190], [134, 54], "说明"),
    ]
    return doc(panel("WeaponLayer", [0, 0], [640, 960], side + [weapon_panel(), board(), guard_panel()]))


def overlay(name, box_pos, box_size, title, children, frame="frame.png"):
    return doc(panel(name, [0, 0], [640, 960], bgColor="#000000", bgOpacity=150, touchEnabled=True, children=[
        image("Frame", [box_pos[0] + box_size[0] / 2, box_pos[1] + box_size[1] / 2], box_size, IMG + frame),
        text("Title", [320, box_pos[1] + box_size[1] - 34], title, 28, "#ffe27a"),
    ] + children))


def rules():
    note = text("noteText", [320, 520], "", 19, "#5a2814", outline=False)
    note.update({"autoSize": False, "size": [360, 200], "align": {"h": "left", "v": "top"}})
    return overlay("WeaponPlayLayer", [110, 300], [420, 380], "神器说明",
                   [note, button("close_Btn", [320, 346], [140, 54], "关闭")], frame="rule_bg.png")


def main():
    import json
    out = {
        "GameBaseLayer/WeaponLayer.json": tab(),
        "GameBaseLayer/WeaponPlayLayer.json": rules(),
    }
    for rel, d in out.items():
        path = os.path.join(ROOT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(d, f, ensure_ascii=False, indent=1)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
