#!/usr/bin/env python3
"""Writes the layouts of the stunt training tab (binary form), the healing screen, its cure slot
and the cure slot picker into res/Json. Run from anywhere: python3 tools/art/stunt_cure_layouts.py."""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import ROOT, bar, box, button, doc, panel, text  # noqa: E402

S = "Json/GameBaseLayer/Stunt/"
T = "Json/TreatScene/"


def cbor(v):
    """The value as CBOR, as the layout loader reads the binary twin."""
    def head(major, n):
        if n < 24:
            return bytes([major << 5 | n])
        for ai, size in ((24, 1), (25, 2), (26, 4), (27, 8)):
            if n < 1 << (8 * size):
                return bytes([major << 5 | ai]) + n.to_bytes(size, "big")
        raise ValueError(n)
    if v is None:
        return b"\xf6"
    if v is True:
        return b"\xf5"
    if v is False:
        return b"\xf4"
    if isinstance(v, int):
        return head(0, v) if v >= 0 else head(1, -1 - v)
    if isinstance(v, float):
        return b"\xfb" + struct.pack(">d", v)
    if isinstance(v, str):
        b = v.encode("utf-8")
        return head(3, len(b)) + b
    if isinstance(v, (list, tuple)):
        return head(4, len(v)) + b"".join(cbor(x) for x in v)
    if isinstance(v, dict):
        return head(5, len(v)) + b"".join(cbor(k) + cbor(x) for k, x in v.items())
    raise TypeError(type(v))


def image(name, pos, path, **extra):
    w = {"type": "ImageView", "name": name, "position": pos, "images": {"image": path}}
    w.update(extra)
    return w


def cost(k, pos, icon, shown=True):
    """A price: its money mark and amount; the diamond alternative shows only when crystal is short."""
    return [image("costItem_%d" % k, pos, S + icon, scale=0.8, visible=shown),
            dict(text("costTxt_%d" % k, [pos[0] + 26, pos[1]], "0", 22, "#ffffff"), anchor=[0, 0.5], visible=shown)]


def stunt():
    board = []
    for p in range(1, 22):
        row, col = (p - 1) // 7, (p - 1) % 7
        x, y = 50 + col * 90, 390 - row * 90
        board.append(image("pos_%d" % p, [x, y], S + "low%d.png" % p, opacity=110))
        board.append(panel("area_%d" % p, [x, y], [76, 88], anchor=[0.5, 0.5], bgColor="#000000", bgOpacity=0))
        board.append(image("ablitity_%d" % p, [x, y], S + "type_1.png", scale=0.78, visible=False, children=[
            image("StuntMark", [48, 48], S + "low%d.png" % p, scale=0.9),
            image("Lock", [78, 22], S + "lock.png", visible=False)]))
    # The two panels leave a strip above the board for the coin count: drawn at the board's top it
    # sat on the board's frame.
    normal = panel("normalPanel", [300, 630], [320, 140], children=[
        image("Bg", [160, 70], S + "panel_bg.png"),
        text("Title", [160, 118], "普通训练", 24),
        *cost(1, [24, 80], "shuijing.png"),
        *cost(2, [170, 80], "zuanshi.png", shown=False),
        button("trainButton", [160, 32], [170, 56], "训练"),
    ])
    power = panel("powerPanel", [300, 484], [320, 140], children=[
        image("Bg", [160, 70], S + "panel_bg.png"),
        text("Title", [160, 118], "强力训练", 24),
        *cost(1, [18, 80], "shuijing.png"),
        *cost(2, [136, 80], "xunlianbi.png"),
        *cost(3, [214, 80], "zuanshi.png", shown=False),
        button("trainButton", [160, 32], [170, 56], "训练"),
    ])
    root = panel("StuntLayer", [0, 0], [640, 960], [
        image("BoardBg", [320, 300], S + "board_bg.png"),
        # The hint lies under the portrait: a chosen card covers it.
        box("RoleBg", [20, 460], [270, 305], "#2b1a12", 150, [text("Tip", [135, 24], "点击选择卡牌", 22)]),
        panel("Panel_Role", [20, 460], [270, 305], bgColor="#000000", bgOpacity=0, children=[
            image("RoleImgShadow", [128, 160], "Json/GameBaseLayer/default.png", visible=False),
            image("RoleImg", [138, 150], "Json/GameBaseLayer/default.png", visible=False),
            # The name picture is set at 0.6 of its size: its holder enlarges it to a readable plate.
            panel("NameHolder", [135, 282], [0, 0], scale=1.5, children=[
                image("CardName", [0, 0], "Json/GameBaseLayer/default.png", visible=False)]),
        ]),
        panel("TouchPanel", [20, 460], [270, 305], bgColor="#000000", bgOpacity=0),
        normal, power,
        image("coinIcon", [470, 467], S + "xunlianbi.png", scale=0.7),
        dict(text("CoinTitle", [455, 467], "训练币", 20), anchor=[1, 0.5]),
        dict(text("trainCoinNum", [492, 467], "0", 22, "#ffe27a"), anchor=[0, 0.5]),
    ] + board)
    return doc(root)


def treat():
    main = panel("Panel_Main", [0, 0], [640, 1136], [
        image("Backdrop", [320, 538], T + "map_nine.png", size=[630, 791], capInsets=[20, 20, 20, 20]),
        image("TitleBg", [320, 950], T + "title_bg.png"),
        text("Title", [320, 952], "治疗", 30),
        image("QCureIcon", [468, 905], T + "qcure.png"),
        dict(text("QCureTitle", [440, 905], "快速治疗", 22), anchor=[1, 0.5]),
        dict(text("num", [494, 905], "0/50", 24, "#ffe27a"), anchor=[0, 0.5]),
        {"type": "ListView", "name": "slotList", "position": [5, 148], "size": [630, 771 - 20],
         "direction": "vertical", "itemMargin": 2, "bounce": False},
    ])
    return doc(panel("TreatLayer", [0, 0], [640, 1136], [main]), {
        "UIAniIn": {"tracks": [{"target": "Panel_Main", "property": "opacity",
                                "frames": [{"t": 0, "v": 0}, {"t": 0.25, "v": 255}]}]},
        "UIAniOut": {"tracks": [{"target": "Panel_Main", "property": "opacity",
                                 "frames": [{"t": 0, "v": 255}, {"t": 0.2, "v": 0}]}]}})


def cure_slot():
    going = panel("GoingState", [0, 0], [620, 120], visible=False, children=[
        image("Border", [64, 60], T + "border.png", z=1),
        image("Role", [64, 60], "Json/GameBaseLayer/default.png"),
        image("LvBg", [34, 24], T + "lv_bg.png", z=2),
        dict({"type": "TextBMFont", "name": "LvFNT", "position": [34, 24], "text": "1",
              "font": {"file": "num/lvNum2.fnt"}}, z=3),
        dict(text("Name", [132, 96], "", 22), anchor=[0, 0.5]),
        image("HpBg", [210, 68], T + "bar_bg.png", size=[160, 14], capInsets=[6, 6, 6, 6]),
        dict(bar("HpBar", [210, 68], [156, 10], T + "greenblood.png"), z=1),
        dict(text("HpNum", [300, 68], "0/0", 19, "#ffffff"), anchor=[0, 0.5]),
        image("TimeIcon", [290, 96], T + "clock.png"),
        dict(text("Time", [308, 96], "00:00:00", 22, "#9cf0ff"), anchor=[0, 0.5]),
        image("CureBg", [358, 32], T + "bar_bg.png", size=[454, 22], capInsets=[6, 6, 6, 6]),
        dict(bar("CureBar", [358, 32], [450, 18], T + "cure_bar.png"), z=1),
        button("FastCureBtn", [540, 84], [130, 46], "快速治疗", normal=T + "btn_fast.png", pressed=T + "btn_fast.png"),
    ])
    empty = panel("EmptyState", [0, 0], [620, 120], visible=False, children=[
        image("EmptyMark", [64, 60], T + "cross.png"),
        dict(text("EmptyText", [132, 60], "空闲的治疗位", 24), anchor=[0, 0.5]),
        button("CureBtn", [520, 60], [150, 60], "治疗", normal=T + "btn_cure.png", pressed=T + "btn_cure.png"),
    ])
    closed = panel("CloseState", [0, 0], [620, 120], visible=False, children=[
        image("LockMark", [64, 60], T + "lock.png"),
        dict(text("CloseText", [132, 60], "未开启的治疗位", 24, "#c8b8a8"), anchor=[0, 0.5]),
        button("OpenBtn", [520, 60], [150, 60], "开启", normal=T + "btn_open.png", pressed=T + "btn_open.png"),
    ])
    container = panel("container", [0, 0], [620, 122], children=[
        image("SlotBg", [310, 61], T + "slot_bg.png"), going, empty, closed])
    return doc(panel("CureSlot", [0, 0], [620, 124], [container]))


def cure_picker():
    b = "Json/GameBaseLayer/CardSelUI/"
    root = panel("CardCureSelLayer", [0, 0], [640, 1136], [
        image("TopBar", [320, 905], b + "map_topbar.png", size=[640, 170]),
        button("BackBtn", [70, 945], [110, 50], "返回", normal=b + "btn_back.png", pressed=b + "btn_back.png"),
        text("TitleLabel", [320, 945], "选择治疗卡牌", 28),
        button("ShowTypeBtn", [65, 872], [110, 48], "筛选", normal=b + "btn_type.png", pressed=b + "btn_type.png"),
        text("RoleTypeLabel", [175, 872], "全部", 22),
        button("RankBtn", [285, 872], [110, 48], "排序", normal=b + "btn_type.png", pressed=b + "btn_type.png"),
        text("RankLabel", [405, 872], "", 22),
        image("ListBg", [320, 500], "Json/TaskScene/map_nine.png", size=[640, 620], capInsets=[14, 14, 14, 14]),
    ])
    return doc(root)


def write(rel, d, binary=False):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if binary:
        with open(path, "wb") as f:
            f.write(cbor(d))
        return
    with open(path, "w", encoding="utf-8") as f:
        json.dump(d, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    write("GameBaseLayer/StuntLayer.csb", stunt(), binary=True)
    write("TreatScene/TreatLayer.json", treat())
    write("TreatScene/CureSlot.json", cure_slot())
    write("GameBaseLayer/CardCureSelLayer.json", cure_picker())
    return 0


if __name__ == "__main__":
    sys.exit(main())
