#!/usr/bin/env python3
"""Writes the explore layouts (the explore screen, the point purchase popup, the venture layer and
its five slot faces) into res/Json/Explore. Run from anywhere: python3 tools/art/explore_layouts.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import button, doc, text  # noqa: E402
from growth_layouts import panel as drawn_panel  # noqa: E402
from stunt_cure_layouts import image, write  # noqa: E402

E = "Json/Explore/"
OUT = "Explore/"
I = "photo/eventIcon/"
V = "photo/ventureIcon/"
GOLD = "#ffd86a"
W, H = 640, 1136


def panel(name, pos, size, children=(), **extra):
    """A holder: a plain node that draws nothing, or a panel where it clips its children."""
    if extra.get("clip"):
        extra.setdefault("bgColor", "#000000")
        extra.setdefault("bgOpacity", 0)
        return drawn_panel(name, pos, size, children, **extra)
    w = drawn_panel(name, pos, size, children, **extra)
    w["type"] = "Node"
    return w


def btn(name, pos, size, title, face="btn.png", size_font=24, **extra):
    b = button(name, pos, size, title, normal=E + face, pressed=E + face.replace(".png", "_p.png"), **extra)
    b["font"]["size"] = size_font
    return b


def left(w):
    w["anchor"] = [0, 0.5]
    return w


def bm(name, pos, s, size=28):
    w = text(name, pos, s, size, GOLD)
    w["type"] = "TextBMFont"
    w["font"] = {"file": "num/CoinNum.fnt", "size": size, "color": GOLD}
    return w


def check(name, pos, tag, label):
    return {"type": "CheckBox", "name": name, "tag": tag, "position": pos, "size": [44, 44],
            "images": {"background": E + "check_bg.png", "cross": E + "check_on.png"},
            "children": [left(text(name + "Txt", [54, 22], label, 22))]}


def award_tip(pos):
    return panel("awardTips", pos, [260, 90], anchor=[0.5, 0.5], z=60, children=[
        image("TipBg", [130, 45], E + "tip_bg.png", size=[260, 90]),
        image("awardPic", [70, 45], "photo/moneyIcon/money1.png", scale=0.8),
        left(bm("awardNum", [120, 45], "0")),
    ])


def slot(k, x):
    return image("event_%d" % k, [x, 78], I + "small_1.png", size=[100, 100], children=[
        button("eventIcon", [50, 50], [80, 80], "", normal=I + "200.png", pressed=I + "200.png"),
        text("desLabel", [50, -10], "", 20, "#ffffff"),
    ])


def explore():
    pages = []
    for p in range(1, 7):
        slots = [slot((p - 1) * 5 + i, 55 + 110 * (i - 1)) for i in range(1, 6)]
        pages.append(panel("subLib_%d" % p, [(p - 1) * 550, 0], [550, 150], slots))
    bar = panel("eventBar", [0, 850], [640, 200], z=2, children=[
        image("BarBg", [320, 100], E + "bar_bg.png", size=[636, 200]),
        panel("eventLibrary", [45, 22], [550, 150], clip=True, children=pages),
        btn("rightBtn", [24, 98], [40, 80], "", face="arrow_l.png"),
        btn("leftBtn", [616, 98], [40, 80], "", face="arrow_r.png"),
        left(text("LibTitle", [40, 180], "事件库", 22)),
        left(text("eventLabel", [130, 180], "0/0", 22, "#ffffff")),
        btn("addBtn", [590, 180], [44, 36], "", face="add.png"),
    ])
    cells = [image("pic_%d" % c, [2.5 + 5 * (c - 1), 12], I + "grid_1.png", size=[5, 22], visible=False)
             for c in range(1, 71)]
    top = panel("TopBar", [0, 1056], [640, 80], z=5, children=[
        image("TopBg", [320, 40], E + "top_bg.png", size=[640, 80]),
        btn("backBtn", [60, 40], [100, 54], "返回"),
        image("TiliIcon", [160, 40], "photo/moneyIcon/money21.png", scale=0.55),
        left(text("tiliLabel", [186, 40], "0/0", 22, "#ffffff")),
        btn("addTiliBtn", [300, 40], [40, 40], "", face="add.png"),
        image("ReelIcon", [380, 40], "photo/moneyIcon/money20.png", scale=0.55),
        left(text("qreelLabel", [406, 40], "0", 22, "#ffffff")),
        btn("addQreelBtn", [480, 40], [40, 40], "", face="add.png"),
        text("Title", [580, 40], "探索", 28, GOLD),
    ])
    actions = []
    for k in range(1, 4):
        x = 140 + 180 * (k - 1)
        actions.append(button("action_%d" % k, [x, 300], [150, 150], "", normal=I + "big_1.png", pressed=I + "big_1.png",
                              tag=k, children=[image("textPic", [75, 75], I + "explore_%d.png" % k)]))
        actions.append(image("back_%d" % k, [x, 300], I + "big_1.png", size=[150, 150], visible=False, z=3))
    running = panel("Running", [320, 560], [360, 150], anchor=[0.5, 0.5], visible=False, z=4, children=[
        image("RunBg", [180, 75], E + "run_bg.png", size=[360, 150]),
        text("RunTitle", [180, 122], "事件进行中", 24, GOLD),
        text("countDown", [180, 80], "00:00:00", 30, "#ffffff"),
        btn("speedUpBtn", [180, 30], [150, 46], "加速", size_font=22),
    ])
    dialog = panel("Dialog", [0, 60], [640, 480], visible=False, z=52, children=[
        panel("roleAside", [20, 30], [420, 140], children=[
            image("RoleBox", [210, 70], E + "say_bg.png", size=[420, 140]),
            {**text("roleLabel", [210, 70], "", 22, "#fff5dc"), "autoSize": False, "size": [380, 110],
             "align": {"h": "left", "v": "center"}},
        ]),
        # Beside the boss's portrait, where the role's (faded out by then) stood.
        panel("bossAside", [20, 430], [350, 140], visible=False, children=[
            image("BossBox", [175, 70], E + "boss_say_bg.png", size=[350, 140]),
            {**text("bossLabel", [175, 70], "", 22, "#fff5dc"), "autoSize": False, "size": [310, 110],
             "align": {"h": "left", "v": "center"}},
        ]),
        btn("confirmBtn", [540, 130], [150, 56], "前往"),
        btn("cancelBtn", [540, 60], [150, 56], "取消"),
    ])
    root = panel("ExploreLayer", [0, 0], [W, H], [
        # The screen moves the scenery onto itself at the picture's own size.
        image("backImg", [320, 568], "bg/baitian/3.png", z=-2),
        image("frontImg", [320, 568], "bg/baitian/3.png", z=-1),
        bar,
        top,
        btn("showBtn", [590, 822], [64, 44], "", face="collapse.png", z=3, children=[
            image("redDot", [58, 40], E + "red_dot.png", visible=False)]),
        panel("DepthPanel", [0, 790], [520, 60], z=3, children=[
            image("DepthBg", [270, 28], E + "depth_bg.png", size=[500, 50]),
            left(text("DepthTitle", [30, 28], "深度", 22, GOLD)),
            panel("Depth", [88, 16], [350, 24], children=cells),
            text("deepLabel", [480, 28], "0", 22, "#ffffff"),
        ]),
        *actions,
        running,
        btn("resetBtn", [90, 120], [140, 56], "重置", z=3),
        dict(text("resetTime", [200, 64], "", 20, "#ffffff"), z=3, visible=False),
        btn("ventureBtn", [550, 120], [140, 56], "冒险", z=3),
        award_tip([320, 700]),
        {"type": "Panel", "name": "maskLayer", "position": [0, 0], "size": [W, H], "bgColor": "#000000",
         "bgOpacity": 150, "touchEnabled": True, "visible": False, "z": 50},
        image("roleImg", [150, 560], "Json/GameBaseLayer/default.png", size=[220, 308], visible=False, z=51),
        image("bossImg", [490, 560], "Json/GameBaseLayer/default.png", size=[220, 308], visible=False, z=51),
        dialog,
    ])
    return doc(root)


def frame(name, title, children, visible=True):
    return panel(name, [20, 150], [600, 860], visible=visible, children=[
        image(name + "Bg", [300, 430], E + "frame_bg.png", size=[600, 860]),
        text(name + "Title", [300, 820], title, 30, GOLD),
        image("InforIcon", [60, 770], "photo/moneyIcon/money21.png", scale=0.55),
        left(text("inforLabel", [86, 770], "0/0", 22, "#ffffff")),
        btn("inforBtn", [200, 770], [40, 40], "", face="add.png"),
        image("ReelIcon", [330, 770], "photo/moneyIcon/money20.png", scale=0.55),
        left(text("reelLabel", [356, 770], "0", 22, "#ffffff")),
        btn("reelBtn", [430, 770], [40, 40], "", face="add.png"),
        btn("backBtn", [300, 50], [160, 56], "返回"),
    ] + children)


def venture():
    teams = [panel("Team_%d" % k, [20, 610 - 126 * (k - 1)], [560, 124]) for k in range(1, 6)]
    scheme_names = ["金币水晶", "训练卷轴", "锻造材料", "稀有材料"]
    create = [text("SchemeTitle", [300, 700], "冒险方案", 24, GOLD)]
    for s in range(1, 5):
        create.append(check("Choice_%d" % s, [60 + 280 * ((s - 1) % 2), 640 - 70 * ((s - 1) // 2)], s, scheme_names[s - 1]))
    create.append(text("TimeTitle", [300, 470], "冒险时长", 24, GOLD))
    for c, label in enumerate(["60分钟", "120分钟", "240分钟"], 1):
        create.append(check("time_%d" % c, [40 + 190 * (c - 1), 410], c, label))
    create += [
        text("AwardTitle", [300, 330], "可能获得", 24, GOLD),
        *[image("award_%d" % k, [150 + 100 * (k - 1), 260], "photo/moneyIcon/money1.png", scale=0.7) for k in range(1, 5)],
        left(text("CostTitle", [80, 180], "消耗", 22)),
        image("CostInfor", [160, 180], "photo/moneyIcon/money21.png", scale=0.5),
        left(text("useInfor", [186, 180], "0", 22)),
        image("CostReel", [300, 180], "photo/moneyIcon/money20.png", scale=0.5),
        left(text("useReel", [326, 180], "0", 22)),
        btn("createBtn", [300, 120], [180, 56], "出发"),
    ]
    root = {"type": "Panel", "name": "VentureLayer", "position": [0, 0], "size": [W, H], "bgColor": "#000000",
            "bgOpacity": 200, "children": [
                frame("Panel_Venture", "冒险", [panel("TeamList", [0, 0], [600, 740], teams)]),
                frame("Panel_Create", "派遣冒险队", create, visible=False),
                award_tip([320, 568]),
            ]}
    return doc(root)


def slot_face(name, children):
    return doc(panel(name, [0, 0], [560, 124], [
        image("SlotBg", [280, 62], E + "team_bg.png", size=[560, 124])] + children))


def detail():
    return panel("schemeDetail", [330, 62], [220, 110], anchor=[0.5, 0.5], visible=False, z=5, children=[
        image("DetailBg", [110, 55], E + "detail_bg.png", size=[220, 110]),
        image("scheme", [50, 80], V + "scheme_1.png"),
        image("time", [160, 80], V + "time_1.png"),
        *[image("award_%d" % k, [35 + 50 * (k - 1), 28], "photo/moneyIcon/money1.png", scale=0.4) for k in range(1, 5)],
    ])


def slots():
    team = {"type": "Panel", "name": "Team", "position": [0, 0], "size": [560, 124], "touchEnabled": True,
            "bgColor": "#000000", "bgOpacity": 0}
    return {
        "Free": slot_face("FreeSlot", [left(text("State", [30, 62], "空闲队伍", 24)),
                                       btn("btnGroup", [450, 62], [160, 56], "派遣")]),
        "Going": slot_face("GoingSlot", [team, image("statusPic", [70, 62], V + "seek_1.png"),
                                         left(text("State", [140, 84], "冒险中", 24, "#8cff8c")),
                                         left(text("surplusTime", [140, 40], "", 22, "#ffffff")), detail()]),
        "Finish": slot_face("FinishSlot", [left(text("State", [30, 62], "冒险归来", 24, GOLD)),
                                           btn("btnGroup", [450, 62], [160, 56], "领取")]),
        "Wait": slot_face("WaitSlot", [team, left(text("State", [30, 62], "等待出发", 24, "#c8c8ff")), detail()]),
        "Add": slot_face("AddSlot", [btn("btnGroup", [280, 62], [240, 60], "增加队伍")]),
    }


def buy():
    floor = panel("BuyFloor", [320, 568], [500, 440], anchor=[0.5, 0.5], children=[
        image("FloorBg", [250, 220], E + "floor_bg.png", size=[500, 440]),
        text("BuyTitle", [250, 400], "购买探索值", 28, GOLD),
        check("tsValCheckBtn", [50, 330], 1, "探索值（5个/5钻石）"),
        check("tsMaxCheckBtn", [50, 270], 2, "上限+5（100钻石）"),
        btn("minusOneBtn", [90, 200], [70, 50], "－1"),
        image("NumBg", [220, 200], E + "num_bg.png", size=[150, 50]),
        text("buyNum", [220, 200], "5", 26, "#ffffff"),
        btn("addOneBtn", [350, 200], [70, 50], "+1"),
        btn("addTenBtn", [430, 200], [70, 50], "+10"),
        left(text("CostTitle", [120, 130], "消耗钻石", 22)),
        image("DiamondIcon", [250, 130], "photo/moneyIcon/money3.png", scale=0.5),
        left(text("useDiamond", [276, 130], "5", 24, GOLD)),
        btn("buyBtn", [150, 55], [150, 56], "购买"),
        btn("cancelBtn", [350, 55], [150, 56], "取消"),
    ])
    return doc({"type": "Panel", "name": "InforBuyLayer", "position": [0, 0], "size": [W, H], "bgColor": "#000000",
                "bgOpacity": 140, "children": [floor]})


def main():
    write(OUT + "Explore.json", explore())
    write(OUT + "InforBuy.json", buy())
    write(OUT + "Venture.json", venture())
    for name, d in slots().items():
        write(OUT + name + ".json", d)


if __name__ == "__main__":
    main()
