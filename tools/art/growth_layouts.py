#!/usr/bin/env python3
"""Writes the growth hub's layouts (hub, strengthen, training, break-through) into res/Json."""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res", "Json")
FONT = "Font/FZY4JW.TTF"
TITLE_FONT = "Font/FZDHTJW.TTF"


def text(name, pos, s, size=24, color="#fff2cc", outline=True, bm=None):
    w = {"type": "Text", "name": name, "position": pos, "text": s,
         "font": {"file": FONT, "size": size, "color": color}}
    if bm:
        w = {"type": "TextBMFont", "name": name, "position": pos, "text": s, "font": {"file": bm}}
    elif outline:
        w["outline"] = {"color": [90, 40, 20, 255], "width": 2}
    return w


def panel(name, pos, size, children=(), **extra):
    w = {"type": "Panel", "name": name, "position": pos, "size": size, "children": list(children)}
    w.update(extra)
    return w


def box(name, pos, size, color, alpha=200, children=()):
    return {"type": "Panel", "name": name, "position": pos, "size": size, "bgColor": color, "bgOpacity": alpha,
            "children": list(children)}


def button(name, pos, size, title, normal="Json/Execution/buyBtn.png", pressed="Json/Execution/buyBtn_p.png", **extra):
    w = {"type": "Button", "name": name, "position": pos, "size": size, "pressZoom": True,
         "images": {"normal": normal, "pressed": pressed}, "text": title,
         "font": {"file": TITLE_FONT, "size": 26, "color": "#fff5dc"}}
    w.update(extra)
    return w


def bar(name, pos, size, image, z=0):
    return {"type": "LoadingBar", "name": name, "position": pos, "size": size, "percent": 0, "z": z,
            "images": {"bar": image}}


def doc(root, timelines=None):
    d = {"version": 1, "designSize": [640, 960], "root": root}
    if timelines:
        d["timelines"] = timelines
    return d


def fade_in(target):
    return {"UIAniIn": {"tracks": [{"target": target, "property": "opacity",
                                    "frames": [{"t": 0, "v": 0}, {"t": 0.25, "v": 255}]}]},
            "UIAniOut": {"tracks": [{"target": target, "property": "opacity",
                                     "frames": [{"t": 0, "v": 255}, {"t": 0.2, "v": 0}]}]}}


TABS = [("CheckBox_Stren", "Panel_Stren", "强化"), ("CheckBox_Stunt", "Panel_Stunt", "特技"),
        ("CheckBox_Break", "Panel_Break", "突破"), ("CheckBox_Train", "Panel_Train", "训练"),
        ("CheckBox_StrenChg", "Panel_StrenChg", "进化"), ("CheckBox_Weapon", "Panel_Weapon", "神器")]


def hub():
    boxes = []
    for i, (cb, _, title) in enumerate(TABS):
        boxes.append({"type": "CheckBox", "name": cb, "tag": i + 1, "size": [120, 56],
                      "images": {"background": "Json/GameBaseLayer/tab_nor.png",
                                 "cross": "Json/GameBaseLayer/tab_sel.png"},
                      "children": [text("Title", [60, 28], title, 26)]})
    panels = [panel(p, [0, 0], [640, 960], visible=(i == 0)) for i, (_, p, _) in enumerate(TABS)]
    anim = panel("Panel_Anim", [0, 0], [640, 960], [
        {"type": "ImageView", "name": "Bg", "position": [320, 470], "size": [630, 730],
         "images": {"image": "Json/GameBaseLayer/team_bg.png"}},
        {"type": "ListView", "name": "top_ListView", "position": [74, 800], "size": [492, 60],
         "direction": "horizontal", "itemMargin": 4, "children": boxes},
        button("zjiantou", [26, 830], [40, 56], "<", normal="Json/GameBaseLayer/tab_nor.png",
               pressed="Json/GameBaseLayer/tab_sel.png"),
        button("yjiantou", [614, 830], [40, 56], ">", normal="Json/GameBaseLayer/tab_nor.png",
               pressed="Json/GameBaseLayer/tab_sel.png"),
    ] + panels)
    return doc(panel("StrenLayer", [0, 0], [640, 960], [anim]), fade_in("Panel_Anim"))


TRACKS = [("Wuli", "武力"), ("Zhili", "智力"), ("Fangyu", "防御")]


def stren():
    rows = []
    for i, (t, title) in enumerate(TRACKS):
        y = 700 - i * 86
        rows.append(box("Row_" + t, [262, y], [350, 76], "#3a2418", 170, [
            text("Title_" + t, [44, 52], title, 22),
            text("Label_" + t, [120, 52], "0", 22, "#ffffff"),
            text(t + "Lv", [210, 52], "0", 22, "#ffe27a"),
            text("Label_" + t + "Add", [300, 52], "+0", 22, "#7cff7c"),
            bar(t + "BlueBar", [175, 20], [320, 14], "Json/GameBaseLayer/cardUI/bar_yellow.png"),
            bar(t + "Bar", [175, 20], [320, 14], "Json/GameBaseLayer/cardUI/bar_green.png", z=1),
        ]))
    slots = []
    for i in range(20):
        slots.append(panel("CardSlot_%d" % (i + 1), [60 + i * 110, 140], [101, 266], anchor=[0.5, 0.5],
                           children=[{"type": "ImageView", "name": "SlotFrame", "position": [50, 133],
                                      "size": [101, 266], "images": {"image": "Json/GameBaseLayer/slot.png"}}]))
    slots.append(panel("AddResPanel", [60, 140], [101, 266], anchor=[0.5, 0.5], z=5, children=[
        button("AddResButton", [50, 133], [90, 90], "", normal="Json/GameBaseLayer/add.png",
               pressed="Json/GameBaseLayer/add.png")]))
    effect = panel("Panel_Effect", [0, 0], [640, 960],
                   [panel("EffectNode_%d" % (i + 1), [80 + i * 110, 290], [2, 2]) for i in range(5)] +
                   [panel("EffectDest", [140, 600], [2, 2])])
    root = panel("CombineCardLayer", [0, 0], [640, 960], [
        box("CardBg", [30, 440], [220, 320], "#2b1a12", 150),
        panel("Panel_Card", [40, 450], [200, 300], visible=False),
        button("AddStrenCardBtn", [140, 600], [120, 120], "", normal="Json/GameBaseLayer/add.png",
               pressed="Json/GameBaseLayer/add.png", children=[text("TargetTip", [60, -70], "选择强化卡牌", 22)]),
    ] + rows + [
        button("Button_ClearAllResCard", [330, 470], [150, 60], "清空"),
        button("StartStrenCardBtn", [510, 470], [170, 64], "强化"),
        {"type": "ScrollView", "name": "ScrollView", "position": [20, 150], "size": [600, 280],
         "direction": "horizontal", "innerSize": [2220, 280], "bounce": False, "bgColor": "#20140c",
         "bgOpacity": 150, "children": slots},
        {"type": "Slider", "name": "SliderBar", "position": [320, 135], "size": [560, 12], "percent": 100,
         "images": {"track": "Json/GameBaseLayer/cardUI/bar_red.png",
                    "progress": "Json/GameBaseLayer/cardUI/bar_yellow.png"}},
        effect,
    ])
    return doc(root)


def train():
    root = panel("TrainLayer", [0, 0], [640, 960], [
        box("RoleBg", [30, 300], [300, 460], "#2b1a12", 150),
        {"type": "ImageView", "name": "Shadow", "position": [170, 540], "opacity": 120, "visible": False,
         "images": {"image": "Json/GameBaseLayer/default.png"}},
        {"type": "ImageView", "name": "Image", "position": [180, 530], "visible": False,
         "images": {"image": "Json/GameBaseLayer/default.png"}},
        {"type": "ImageView", "name": "Name", "position": [180, 730], "visible": False,
         "images": {"image": "Json/GameBaseLayer/default.png"}},
        button("ChgRoleBtn", [180, 340], [180, 60], "选择卡牌"),
        box("InfoBg", [345, 300], [270, 460], "#3a2418", 170, [
            text("LvTitle", [60, 420], "等级", 22),
            text("lvlNum", [170, 420], "0", 26, "#ffe27a"),
            # The bar's trough, so an almost empty bar still shows how far it has to go.
            {"type": "ImageView", "name": "ExpTrack", "position": [135, 370], "size": [236, 22],
             "images": {"image": "Json/MainFrame/bar_bg.png"}, "capInsets": [9, 8, 9, 8]},
            bar("ExpProgress", [135, 370], [230, 16], "Json/GameBaseLayer/cardUI/bar_green.png", z=1),
            text("expNum", [135, 340], "0/0", 20, "#ffffff"),
            text("Reel1Title", [80, 290], "普通卷轴", 20),
            text("reelNum_1", [200, 290], "0", 22, "#ffffff"),
            text("Reel2Title", [80, 250], "高级卷轴", 20),
            text("reelNum_2", [200, 250], "0", 22, "#ffffff"),
            {"type": "CheckBox", "name": "Normal", "tag": 1, "position": [70, 190], "size": [110, 50],
             "images": {"background": "Json/GameBaseLayer/tab_nor.png", "cross": "Json/GameBaseLayer/tab_sel.png"},
             "children": [text("T", [55, 25], "普通", 22)]},
            {"type": "CheckBox", "name": "Expert", "tag": 2, "position": [200, 190], "size": [110, 50],
             "images": {"background": "Json/GameBaseLayer/tab_nor.png", "cross": "Json/GameBaseLayer/tab_sel.png"},
             "children": [text("T", [55, 25], "高级", 22)]},
            {"type": "ImageView", "name": "reel", "position": [50, 120], "size": [40, 40],
             "images": {"image": "Json/GameBaseLayer/trainUI/dijijuanzhou.png"}},
            text("reelNum", [95, 120], "1", 22, "#ffffff"),
            {"type": "ImageView", "name": "goldIcon", "position": [150, 120], "size": [36, 36],
             "images": {"image": "Json/Execution/gold.png"}},
            text("goldNum", [215, 120], "0", 22, "#ffe27a"),
            button("trainBtn", [135, 50], [180, 64], "训练"),
        ]),
        dict(text("expAdd", [180, 360], "EXP +0", 34, "#7cff7c"), visible=False),
    ])
    return doc(root)


def assist():
    skills = []
    for k in range(1, 4):
        x = 120 + (k - 1) * 200
        skills.append(panel("skill_%d" % k, [x, 300], [150, 150], anchor=[0.5, 0.5], children=[
            box("SkillBg", [0, 0], [150, 150], "#5a3a20", 200),
            text("SkillNo", [75, 100], "突破%d" % k, 24),
            dict(box("closed_%d" % k, [0, 0], [150, 150], "#000000", 150,
                     [text("ClosedText", [75, 75], "未激活", 22, "#cccccc")])),
            dict(box("ImgState_%d" % k, [-6, -6], [162, 8], "#ffd24a", 255), visible=False),
        ]))
        skills.append(text("Label_%d" % k, [x, 205], "", 19, "#ffffff"))
    root = panel("AssistFight", [0, 0], [640, 960], [
        box("RoleBg", [170, 400], [300, 360], "#2b1a12", 150),
        panel("TouchPanel", [170, 400], [300, 360]),
        panel("Panel_Role", [170, 400], [300, 360], children=[
            {"type": "ImageView", "name": "RoleImgShadow", "position": [140, 190],
             "images": {"image": "Json/GameBaseLayer/default.png"}},
            {"type": "ImageView", "name": "RoleImg", "position": [150, 180],
             "images": {"image": "Json/GameBaseLayer/default.png"}},
            # The name picture is set at 0.6 of its size: its holder enlarges it to a readable plate.
            panel("NameHolder", [150, 330], [0, 0], [
                {"type": "ImageView", "name": "CardName", "position": [0, 0],
                 "images": {"image": "Json/GameBaseLayer/default.png"}}], scale=1.5),
            text("RoleNameLabel", [150, 30], "点击选择卡牌", 24),
        ]),
        panel("Panel_Main", [0, 0], [640, 960], children=skills + [
            {"type": "ImageView", "name": "goldIcon", "position": [230, 150], "size": [36, 36],
             "images": {"image": "Json/Execution/gold.png"}},
            text("GoldNum", [300, 150], "0", 24, "#ffe27a"),
            button("ActivateBtn", [470, 150], [170, 64], "突破"),
        ]),
    ])
    return doc(root)


def target():
    """The strengthen target picker: four team pages of six slots, an all-cards page, totals."""
    titles = ["队伍一", "队伍二", "队伍三", "队伍四", "全部"]
    tabs = []
    for i, t in enumerate(titles):
        tabs.append({"type": "CheckBox", "name": "Page_%d" % (i + 1), "tag": i + 1, "position": [70 + i * 125, 860],
                     "size": [110, 50], "images": {"background": "Json/GameBaseLayer/team_nor.png",
                                                   "cross": "Json/GameBaseLayer/team_sel.png"},
                     "children": [text("Title", [55, 25], t, 24, "#ffffff")]})
    pages = []
    for p in range(4):
        slots = []
        for s in range(6):
            slots.append({"type": "ImageView", "name": "Image_Slot%d" % (s + 1), "position": [58 + s * 104, 170],
                          "size": [98, 275], "images": {"image": "Json/GameBaseLayer/slot.png"},
                          "children": [{"type": "Button", "name": "Button_AddCard", "position": [49, 137],
                                        "size": [60, 60], "images": {"normal": "Json/GameBaseLayer/add.png"}}]})
        pages.append(panel("TeamPage_%d" % (p + 1), [0, 0], [640, 340], slots))
    totals = box("TotalsBg", [40, 150], [560, 120], "#2a1a14", 240, [
        text("TotalLvTitle", [40, 88], "总等级", 24, "#ffe08a", outline=False),
        text("Label_TotalLv", [150, 88], "0", 26, "#ffffff"),
        text("TotalSpyTitle", [300, 88], "总侦查", 24, "#ffe08a", outline=False),
        text("Label_TotalSpy", [410, 88], "0", 26, "#ffffff"),
        text("TotalExeTitle", [40, 34], "出战消耗体力", 24, "#ffe08a", outline=False),
        text("Label_TotalExe", [200, 34], "0", 26, "#ffffff"),
    ])
    for w in totals["children"]:
        w["anchor"] = [0, 0.5]
    root = panel("CombineTargetCardLayer", [0, 0], [640, 1136], [
        {"type": "ImageView", "name": "TopBar", "position": [320, 905], "size": [640, 170], "capInsets": [20, 20, 20, 20],
         "images": {"image": "Json/GameBaseLayer/CardSelUI/map_topbar.png"}},
        button("BackBtn", [70, 945], [110, 50], "返回", normal="Json/GameBaseLayer/CardSelUI/btn_back.png",
               pressed="Json/GameBaseLayer/CardSelUI/btn_back.png"),
        text("TitleLabel", [320, 945], "选择强化卡牌", 32),
    ] + tabs + [
        # Opaque and down past the totals: the strengthen tab beneath must not show through or below.
        box("PagesBg", [10, 140], [620, 696], "#24170f", 255),
        {"type": "PageView", "name": "PageView", "position": [0, 470], "size": [640, 340], "children": pages},
        box("Panel_Down", [0, 276], [640, 560], "#1c120c", 255),
        panel("TopBg2", [0, 830], [640, 4]),
        totals,
        button("BackBtn2", [570, 945], [110, 50], "关闭", normal="Json/GameBaseLayer/CardSelUI/btn_back.png",
               pressed="Json/GameBaseLayer/CardSelUI/btn_back.png"),
    ])
    return doc(root)


def material():
    """One material tile of the strengthen strip: portrait, name, level, stars, grade and career."""
    def image(name, pos, size, path):
        return {"type": "ImageView", "name": name, "position": pos, "size": size, "images": {"image": path}}
    stars = [{"type": "Node", "name": "Star%d" % (i + 1), "position": [15 + i * 17, 72], "size": [18, 18]}
             for i in range(5)]
    root = panel("Panel_Card", [0, 0], [98, 260], [
        image("Image_Frame", [49, 130], [98, 260], "Json/GameBaseLayer/card_frame.png"),
        image("RoleBg", [49, 168], [90, 180], "Json/cardTemplate/typeBorder/map_greenbg.png"),
        image("RoleIcon", [49, 160], [86, 150], "photo/icon/normal/1.png"),
        image("CardBorder", [49, 167], [96, 186], "Json/cardTemplate/typeBorder/map_cardframe_green.png"),
        image("GradePic", [17, 238], [24, 24], "Json/EditCard/cardUI/grade/grade_1.png"),
        image("CareerPic", [17, 214], [22, 22], "Json/EditCard/cardUI/career/carrer_h1.png"),
        {"type": "Text", "name": "LvLabel", "position": [78, 242], "text": "1",
         "font": {"file": FONT, "size": 20, "color": "#ffffff"}, "outline": {"color": [0, 0, 0, 255], "width": 2}},
    ] + stars + [
        {"type": "Text", "name": "RoleName", "position": [49, 40], "text": "",
         "font": {"file": FONT, "size": 19, "color": "#ffffff"}},
    ])
    return {"version": 1, "designSize": [98, 260], "root": root}


def main():
    out = {
        "GameBaseLayer/StrenLayer.json": hub(),
        "GameBaseLayer/CombineCardLayer.json": stren(),
        "GameBaseLayer/CombineTargetCardLayer.json": target(),
        "GameBaseLayer/CombineResLayer.json": material(),
        "GameBaseLayer/TrainLayer.json": train(),
        "EditCard/AssistFight.json": assist(),
    }
    write(out)
    return 0


def write(out):
    """Writes each layout of {path under res/Json: document}."""
    for rel, d in out.items():
        path = os.path.join(ROOT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(d, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    sys.exit(main())
