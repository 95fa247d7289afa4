#!/usr/bin/env python3
"""Writes the evolve and fly-up tab's layouts into res/Json: the tab (shared card area, bar and
texts over its three views), the material check list and its row."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import TITLE_FONT, bar, box, button, doc, panel, text, write  # noqa: E402

D = "Json/GameBaseLayer/StrenChg/"
CARD = [180, 560]  # the card picture's place in every view


def image(name, pos, path, size=None, **extra):
    w = {"type": "ImageView", "name": name, "position": pos, "images": {"image": path}}
    if size:
        w["size"] = size
    w.update(extra)
    return w


def wrapped(name, pos, size, s=""):
    w = text(name, pos, s, 20, "#ffffff", outline=False)
    w.update({"size": size, "autoSize": False, "align": {"h": "left", "v": "top"}})
    return w


def value(name, pos, s="", color="#ffe27a", size=24):
    """A value label: the title font with a brown outline."""
    w = text(name, pos, s, size, color)
    w["font"]["file"] = TITLE_FONT
    return w


def pictures(suffix):
    """The card picture and its shadow of one view."""
    return [image("RoleShadowPic" + suffix, [CARD[0] - 10, CARD[1] + 10], "Json/GameBaseLayer/default.png",
                  opacity=110, color=[40, 30, 60], visible=False),
            image("RolePic" + suffix, CARD, "Json/GameBaseLayer/default.png", visible=False)]


def money(name, pos, path):
    return image(name, pos, path, [40, 40])


# Segment i of the bar: left end and width; the "+1" labels float in BarSlot, 80 px to the right.
SEG_X0, SEG_STEP, SEG_W, BAR_Y = 34, 58, 52, 290


def seg_x(i):
    return SEG_X0 + (i - 1) * SEG_STEP


def back():
    """The boxes under the three views."""
    return panel("BackLayer", [0, 0], [640, 960], [
        box("RoleBg", [30, 330], [300, 450], "#2b1a12", 150),
        box("InfoBg", [345, 330], [270, 450], "#3a2418", 170),
        box("BarBack", [14, 262], [612, 56], "#20140c", 160),
    ])


def base_info():
    """The card's name, the buttons, texts, bar and effects over every view."""
    segs = []
    for i in range(1, 11):
        segs.append(image("BarBg_%d" % i, [seg_x(i) + SEG_W / 2, BAR_Y], D + "bar_bg.png", [SEG_W + 4, 20]))
        b = bar("ExpBar_%d" % i, [seg_x(i), BAR_Y], [SEG_W, 14], D + "bar_fill.png", z=1)
        b["anchor"] = [0, 0.5]
        segs.append(b)
    marks = []
    for lv in (5, 8, 10):
        x = seg_x(lv) + SEG_W + 3
        marks.append(image("ChgLock%d" % lv, [x, BAR_Y], D + "mark_lock.png", [30, 30], z=2))
        marks.append(image("ChgOpen%d" % lv, [x, BAR_Y], D + "mark_open.png", [30, 30], z=3, visible=False))
        marks.append(text("MarkLv%d" % lv, [x, BAR_Y - 28], str(lv), 19, "#ffe27a"))
    return panel("BaseInfoLayer", [0, 0], [640, 960], [
        image("RolePicBig", CARD, "Json/GameBaseLayer/default.png", opacity=0, z=4),
        image("NamePic", [210, 745], "Json/GameBaseLayer/default.png", opacity=0, scale=0.9, z=5),
        text("ChgRoleBtnTips", [180, 560], "点击“选择卡牌”\n挑选要进化的卡牌", 22),
        button("ChgRoleBtn", [180, 365], [180, 56], "选择卡牌", z=5),
        button("RoleFinalDisplayBtn", [75, 745], [80, 44], "预览", z=5),
        text("Tips1", [480, 750], "", 24, "#ffe27a"),
        wrapped("TipsContent1", [480, 680], [240, 100]),
        text("Tips2", [480, 610], "", 24, "#ffe27a"),
        wrapped("TipsContent2", [480, 540], [240, 100]),
        button("lookBtn", [480, 370], [170, 50], "查看材料"),
    ] + segs + marks + [panel("BarSlot", [80, 262], [480, 56])])


def cost_box(name, children, visible=True):
    w = box(name, [20, 120], [440, 130], "#3a2418", 190, children)
    w["visible"] = visible
    return w


def train_view():
    return panel("TrainLayer", [0, 0], [640, 960], pictures("") + [
        cost_box("CostBg", [
            text("CostTitle", [70, 95], "消耗", 22),
            money("CostGoldPic", [60, 45], "photo/moneyIcon2/money1.png"),
            value("Label_CostNum1", [150, 45], "0"),
            money("CostCrystalPic", [250, 45], "photo/moneyIcon2/money2.png"),
            value("Label_CostNum2", [340, 45], "0", "#9be7ff"),
        ]),
        button("TrainBtn", [545, 185], [160, 64], "进化"),
    ])


def chg_view():
    return panel("ChgLayer", [0, 0], [640, 960], pictures("Chg") + [
        cost_box("ChgCostBg", [
            text("ChgTitle", [70, 95], "突破材料", 22),
            image("CostItemPic", [60, 45], "photo/moneyIcon2/money26.png", visible=False),
            text("ItemName", [170, 45], "", 22),
            value("ItemNum", [330, 45]),
        ]),
        button("ChgBtn", [545, 185], [160, 64], "进阶"),
    ], visible=False)


def fly_view():
    return panel("FlyLayer", [0, 0], [640, 960], [
        image("FlyForeBg", [180, 555], D + "pannel_transformtion.png", [300, 450]),
        image("RolePicBigFly", CARD, "Json/GameBaseLayer/default.png", opacity=0, z=4),
    ] + pictures("Fly") + [
        cost_box("Image_ItemFlyBg", [
            image("FlyItemPic", [45, 95], "photo/moneyIcon2/money35.png"),
            text("FlyItemName", [140, 95], "", 22),
            value("FlyItemNum", [330, 95]),
            image("FlyItemPic_1", [45, 38], "Json/GameBaseLayer/default.png"),
            value("FlyItemNum_1", [220, 38], "", "#ff0000", 22),
        ]),
        cost_box("Image_ItemFlyCDBg", [
            image("FlyCDItemPic_1", [60, 95], "photo/moneyIcon2/money1.png", [40, 40]),
            value("FlyCDItemName_1", [170, 95]),
            image("FlyCDItemPic_2", [60, 38], "photo/moneyIcon2/money2.png", [40, 40]),
            value("FlyCDItemName_2", [170, 38], "", "#9be7ff"),
        ], visible=False),
        dict(value("Timelable", [480, 460], "", "#7cff7c", 22), visible=False),
        button("FlyBtn", [545, 205], [150, 64], "", normal=D + "btn_choose_nor.png", pressed=D + "btn_choose_pre.png",
               tag=3),
        button("changeBtn", [545, 140], [150, 48], "重选", tag=3),
    ], visible=False)


def stren_chg():
    return doc(panel("StrenChgLayer", [0, 0], [640, 960], [back(), train_view(), chg_view(), fly_view(), base_info()]))


def check_material():
    root = panel("CheckMaterial", [0, 0], [640, 960], [
        box("Mask", [0, 0], [640, 960], "#000000", 150),
        box("Frame", [90, 200], [460, 560], "#3a2418", 240, [
            text("Title", [230, 525], "进化材料", 28, "#ffe27a"),
            {"type": "ListView", "name": "MaterialListView", "position": [20, 80], "size": [420, 420],
             "direction": "vertical", "itemMargin": 4},
            button("close_Btn", [230, 40], [150, 52], "关闭"),
        ]),
    ])
    root["touchEnabled"] = True
    return doc(root)


def material_row():
    return doc(box("MaterialItem", [0, 0], [420, 38], "#5a3a20", 200, [
        image("ess_pic", [30, 19], "photo/moneyIcon2/money26.png"),
        text("ess_name", [150, 19], "", 20),
        value("ess_num", [350, 19], "0", size=20),
    ]))


def main():
    out = {
        "GameBaseLayer/StrenChg.json": stren_chg(),
        "GameBaseLayer/CheckMaterial.json": check_material(),
        "GameBaseLayer/MaterialListTemplate.json": material_row(),
    }
    write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
