#!/usr/bin/env python3
"""Writes the lucky wheel's layouts (wheel, box popup, result popup) and the task screen's
layouts (screen and task bar) into res/Json. Run from anywhere: python3 tools/art/wheel_task_layouts.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gift_layouts import image, write  # noqa: E402
from growth_layouts import button, doc, fade_in, panel, text  # noqa: E402

W = "Json/WheelSurf/"
T = "Json/TaskScene/"
DIAMOND = "photo/moneyIcon2/money3.png"

# The twelve cells round the centre, clockwise from the top left: (column, row) of a 4 x 4 grid.
RING = [(0, 0), (1, 0), (2, 0), (3, 0), (3, 1), (3, 2), (3, 3), (2, 3), (1, 3), (0, 3), (0, 2), (0, 1)]
COLS = [95, 245, 395, 545]
ROWS = [470, 335, 200, 65]
BOX_X = [104, 212, 320, 428, 536]


def label(name, pos, s, size=22, color="#fff2cc", anchor=None, **extra):
    w = text(name, pos, s, size, color)
    if anchor:
        w["anchor"] = anchor
    w.update(extra)
    return w


def reward_item(w=100, h=130):
    return panel("itemPanel", [0, 10], [w, h], [
        image("slotBg", [w / 2, 80], W + "item_slot.png"),
        image("frameImg", [w / 2, 80], "border/s_greenkuang.png", visible=False, z=2),
        image("itemImg", [w / 2, 80], "photo/moneyIcon/money1.png", z=1),
        label("nameTxt", [w / 2, 14], "", 16),
    ])


def wheel():
    cells = []
    for i, (c, r) in enumerate(RING, 1):
        cx, cy = COLS[c], ROWS[r]
        cells.append(panel("rewardPanel_%d" % i, [cx - 65, cy - 60], [130, 120], [
            image("cellBg", [65, 60], W + "cell_bg.png"),
            image("frameImg", [65, 70], "border/s_greenkuang.png", visible=False, z=2),
            image("itemImg", [65, 70], "photo/moneyIcon/money1.png", z=1),
            label("nameTxt", [65, 14], "", 17, z=3),
        ], touchEnabled=True))
    centre = [
        image("centreBg", [320, 268], W + "centre_bg.png"),
        label("titleTxt", [320, 150], "幸运转盘", 30, "#ffe27a"),
        label("freeDescTxt", [320, 392], "", 20),
        label("freeTimeTxt", [320, 362], "00:00:00", 24, "#9dff8a"),
        label("freeTxt", [320, 376], "", 30, "#9dff8a"),
        button("oneButton", [245, 280], [140, 70], "", normal=W + "btn_one.png", pressed=W + "btn_one_p.png"),
        button("fiveButton", [395, 280], [140, 70], "", normal=W + "btn_five.png", pressed=W + "btn_five_p.png"),
        image("oneCostImg", [215, 214], DIAMOND, scale=0.6),
        label("oneCostTxt", [236, 214], "540", 22, anchor=[0, 0.5]),
        image("fiveCostImg", [365, 214], DIAMOND, scale=0.6),
        label("fiveCostTxt", [386, 214], "2500", 22, anchor=[0, 0.5]),
    ]
    boxes = []
    for i, x in enumerate(BOX_X, 1):
        boxes.append(panel("boxPanel_%d" % i, [x - 48, 0], [96, 88], [
            image("boxBgImg", [48, 44], W + "baoxiangkuangkeling.png"),
            button("boxBtn", [48, 44], [76, 70], "", normal=W + "box%d.png" % i, pressed=W + "box%d.png" % i, z=1),
            label("boxTimes", [48, 4], "", 16, z=2),
        ]))
    locks = [image("lockImage_%d" % i, [x, 20], W + "bisuo.png", z=2) for i, x in enumerate(BOX_X, 1)]
    root = panel("WheelSurfLayer", [0, 0], [640, 960], [
        image("bg", [320, 467], W + "wheel_bg.png"),
        panel("upPanel", [0, 740], [640, 88], boxes),
        panel("progPanel", [0, 698], [640, 40], [
            image("progBg", [320, 20], W + "prog_bg.png"),
            {"type": "LoadingBar", "name": "progressBar", "position": [320, 20], "size": [540, 18], "percent": 0,
             "z": 1, "images": {"bar": W + "prog_bar.png"}},
        ] + locks),
        label("timesCaption", [40, 670], "累计转动次数：", 20, anchor=[0, 0.5]),
        label("weekTimesTxt", [180, 670], "0", 22, "#ffe27a", anchor=[0, 0.5]),
        label("resetDescTxt", [604, 670], "", 18, anchor=[1, 0.5]),
        panel("wheelPanel", [0, 110], [640, 540], centre + cells),
        button("closeButton", [606, 790], [56, 56], "", normal=W + "close.png", pressed=W + "close_p.png"),
    ])
    return doc(root, fade_in(""))


def popup(root_name, title, body, ok_image, spin_image, size=(520, 420)):
    w, h = size
    return doc(panel(root_name, [0, 0], [640, 960], [
        panel("Panel", [0, 0], [640, 960], touchEnabled=True, bgColor="#000000", bgOpacity=150),
        panel("popPanel", [320, 480], [w, h], [
            image("popBg", [w / 2, h / 2], W + "popup_bg.png", size=[w, h], capInsets=[30, 30, 30, 30]),
            label("titleTxt", [w / 2, h - 36], title, 30, "#ffe27a"),
            {"type": "ScrollView", "name": "scrollView", "position": [20, 150], "size": [w - 40, 150],
             "direction": "horizontal", "innerSize": [w - 40, 150], "children": [reward_item()]},
            button("okBtn", [w / 2 - 110, 62], [160, 64], "", normal=W + ok_image + "_nor.png",
                   pressed=W + ok_image + "_click.png"),
            button("wheelBtn", [w / 2 + 110, 62], [160, 64], "", normal=W + spin_image + "_nor.png",
                   pressed=W + spin_image + "_click.png"),
            image("costImg", [w / 2 + 88, 118], DIAMOND, scale=0.5),
            label("costTxt", [w / 2 + 106, 118], "", 20, anchor=[0, 0.5]),
        ] + body, anchor=[0.5, 0.5], touchEnabled=True),
    ]))


def box_popup():
    return popup("BoxReward", "宝箱奖励", [
        label("timesCaption", [250, 334], "转动次数：", 22, anchor=[1, 0.5]),
        label("timesTxt", [256, 334], "0/10", 22, "#ffe27a", anchor=[0, 0.5]),
    ], "lingqu", "zhuan1")


def reward_popup():
    return popup("WheelReward", "恭喜获得", [], "queding", "zhuan1", (540, 400))


TABS = [("allBtn", "全部"), ("mainBtn", "主线"), ("dailyBtn", "日常"), ("weeklyBtn", "周常")]


def task_scene():
    boxes = []
    for tag, (name, title) in enumerate(TABS):
        boxes.append({"type": "CheckBox", "name": name, "tag": tag, "position": [90 + 153 * tag, 765], "size": [144, 56],
                      "images": {"background": T + "tab_nor.png", "cross": T + "tab_sel.png"},
                      "children": [text("Title", [72, 28], title, 26),
                                   image("tips_%d" % tag, [134, 50], T + "tips.png", visible=False, z=2, children=[
                                       label("num", [15, 15], "0", 18, "#ffffff")])]})
    root = panel("TaskScene", [0, 0], [640, 960], [
        panel("topBg", [0, 110], [640, 615]),
        {"type": "ListView", "name": "taskList", "position": [0, 115], "size": [640, 605], "direction": "vertical",
         "itemMargin": 6, "bounce": False},
    ] + boxes)
    return doc(root, fade_in(""))


def task_bar():
    def reward(n, x):
        # The frame is wider than the 48-point icon it holds: an icon as wide as its frame covered the frame's edge.
        return [panel("icon_%d" % n, [x - 24, 11], [48, 48], [image("slot", [24, 24], T + "reward_slot.png", z=-1)]),
                {"type": "TextBMFont", "name": "num_%d" % n, "position": [x + 36, 35], "anchor": [0, 0.5], "text": "X0",
                 "font": {"file": "Json/Manor/Font/manorFont.fnt"}}]
    body = panel("taskBtn", [320, 75], [620, 142], [
        image("barBg", [310, 71], T + "bar_bg.png", size=[620, 142], capInsets=[24, 24, 24, 24]),
        image("iconBg", [70, 71], T + "icon_frame.png"),
        image("icon", [70, 71], "photo/taskIcon/2.png", z=1),
        label("name", [135, 114], "", 26, "#ffe27a", anchor=[0, 0.5]),
        label("details", [135, 80], "", 20, "#fff2cc", anchor=[0, 0.5]),
        label("schedule", [540, 114], "", 20, "#9dff8a"),
        button("goBtn", [540, 58], [124, 58], "前往", normal=T + "go_btn.png", pressed=T + "go_btn_p.png"),
        button("finishBtn", [540, 58], [124, 58], "领取", normal=T + "finish_btn.png", pressed=T + "finish_btn_p.png",
               visible=False),
    ] + reward(1, 160) + reward(2, 330), anchor=[0.5, 0.5])
    return doc(panel("TaskBar", [0, 0], [640, 150], [body]))


def main():
    write("WheelSurf/WheelSurf.json", wheel())
    write("WheelSurf/BoxReward.json", box_popup())
    write("WheelSurf/WheelReward.json", reward_popup())
    write("TaskScene/TaskScene.json", task_scene())
    write("TaskScene/TaskBar.json", task_bar())


if __name__ == "__main__":
    main()
