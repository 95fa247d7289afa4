#!/usr/bin/env python3
"""Writes the manor's layouts into res/Json/Manor: the manor screen (building buttons, the five
detail panels, the yield and level-up pop-ups, the ranking panel), the studio's product row, the
official-rank window and its rank row. Run from anywhere: python3 tools/art/manor_layouts.py.

The screen's centre panel is drawn for a 640 x 1136 screen and scaled to the window's height; the
toolbar covers its top and bottom, so everything sits between y 130 and 980."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import bar, box, button, doc, panel, text  # noqa: E402
from stunt_cure_layouts import image, write  # noqa: E402

M = "Json/Manor/"
GOLD = "#ffd76a"
WHITE = "#ffffff"
BTN, BTN_P, BTN_G = M + "btn.png", M + "btn_p.png", M + "btn_grey.png"


def left(w):
    w["anchor"] = [0, 0.5]
    return w


def label(name, pos, s, size=24, color="#fff2cc"):
    return left(text(name, pos, s, size, color))


def btn(name, pos, title, size=(150, 64), **extra):
    w = button(name, pos, list(size), title, normal=BTN, pressed=BTN_P, **extra)
    w["images"]["disabled"] = BTN_G
    return w


def close(pos=(566, 586)):
    return button("Button_Close", list(pos), [56, 56], "", normal=M + "close.png", pressed=M + "close.png")


def frame(title, children):
    return [image("PanelBg", [300, 310], M + "panel_bg.png", size=[600, 620], capInsets=[24, 24, 24, 24]),
            image("TitleBg", [300, 586], M + "title_bg.png"),
            text("Title", [260, 588], title, 30, GOLD),
            label("CurLv2", [380, 588], "LV.0", 26, WHITE),
            close()] + children


def level_up_cost(y):
    """The level-up cost (three slots), its duration and the running countdown."""
    out = [label("CostTitle", [30, y + 50], "升级消耗", 22)]
    for k in range(1, 4):
        x = 70 + (k - 1) * 180
        out.append(image("Icon_Item%d" % k, [x, y], "photo/moneyIcon2/money1.png", scale=0.9))
        out.append(label("NeedItemNum%d" % k, [x + 32, y], "0", 24, WHITE))
    out += [label("NeedTimeTitle", [30, y - 56], "升级时间", 22), label("NeedTime", [140, y - 56], "00:00:00", 24, WHITE),
            image("TimeTickBg", [470, y - 56], M + "tick_bg.png", visible=False,
                  children=[text("TimeTick", [100, 22], "00:00:00", 24, "#7cff7c")])]
    return out


def levy_panel(name, title, yield_title, collect):
    """The castle and the mine: the next yield, this level's and the next's, free levies left."""
    return panel(name, [20, 140], [600, 620], visible=False, children=frame(title, [
        label("CurLv", [30, 520], "当前等级：0", 24),
        label("NextLv", [320, 520], "下一等级：0", 24),
        label("CreatNum", [30, 470], "0/次", 24, WHITE),
        label("NextLvCreatNum", [320, 470], "0/次", 24, "#7cff7c"),
        label("GatherTitle", [30, 410], yield_title, 22),
        label("AbleGatherNum", [150, 410], "0", 24, GOLD),
        label("FreeTitle", [320, 410], "免费次数", 22),
        label("AlreadyCollectNum", [425, 410], "0", 24, GOLD),
        label("TotalCollectNum", [455, 410], "/0", 24, WHITE),
        *level_up_cost(290),
        btn("Button_Collect", [110, 70], collect),
        btn("Button_LvUp", [300, 70], "升级"),
        btn("Button_CD", [490, 70], "加速", visible=False),
    ]))


def studio_panel():
    forge = panel("Panel_Forge", [30, 100], [300, 240], visible=False, children=[
        image("ForgeBg", [150, 120], M + "slot_bg.png", size=[300, 240], capInsets=[16, 16, 16, 16]),
        {"type": "CheckBox", "name": "ShowCheckBox_Item", "position": [110, 150], "size": [100, 100],
         "images": {"background": M + "item_frame.png", "cross": M + "item_frame_sel.png"}, "touchEnabled": False},
        image("Icon_ForgeStudioItem", [110, 150], "photo/moneyIcon2/money11.png", scale=1.4),
        left(text("ForgeItemName", [175, 170], "", 24, WHITE)),
        left(text("ForgeStudioItemNum", [175, 130], "X0", 22, GOLD)),
        image("FinishForgeFlag", [150, 212], M + "finished.png", visible=False),
        image("ForgeTimeTickBg", [150, 40], M + "tick_bg.png", visible=False,
              children=[text("ForgeTimeTick", [100, 22], "00:00:00", 24, "#7cff7c")]),
    ])
    products = {"type": "ListView", "name": "ListView", "position": [30, 100], "size": [300, 240], "itemMargin": 6,
                "bounce": False}
    return panel("Panel_Studio", [20, 140], [600, 620], visible=False, children=frame("工坊", [
        *level_up_cost(470),
        label("ProductTitle", [30, 360], "可生产", 22),
        products,
        forge,
        label("ForgeCostTitle", [350, 320], "生产消耗", 22),
        image("ForgeItemIcon1", [380, 270], "photo/moneyIcon2/money1.png", scale=0.9, visible=False),
        label("ForgeNeedItemNum1", [412, 270], "", 24, WHITE),
        image("ForgeItemIcon2", [380, 215], "photo/moneyIcon2/money1.png", scale=0.9, visible=False),
        label("ForgeNeedItemNum2", [412, 215], "", 24, WHITE),
        label("ForgeTimeTitle", [350, 160], "生产时间", 22),
        label("ForgeNeedTime", [460, 160], "00:00:00", 24, WHITE),
        btn("Button_LvUp", [90, 60], "升级", (130, 60)),
        btn("Button_CD", [230, 60], "加速", (130, 60), visible=False),
        btn("Button_Forge", [375, 60], "生产", (130, 60)),
        btn("Button_GetForgeItem", [515, 60], "领取", (130, 60), visible=False),
    ]))


def command_panel():
    lineups = []
    for k in range(1, 6):
        x = 80 + (k - 1) * 110
        lineups.append({"type": "CheckBox", "name": "CheckBox_LineUp0%d" % k, "tag": k, "position": [x, 310],
                        "size": [96, 96], "images": {"background": M + "command_btn_lineup0%d_nor.png" % k,
                                                     "cross": M + "lineup_sel.png"}})
        lineups.append(text("LineUpLv%d" % k, [x, 245], "LV.0", 22, WHITE))
    return panel("Panel_Command", [20, 140], [600, 620], visible=False, children=frame("统帅府", [
        *level_up_cost(470),
        label("LineUpTitle", [30, 375], "阵法", 22),
        *lineups,
        label("PromoteTitle", [30, 175], "晋升消耗", 22),
        image("LineUp_Item1", [180, 175], "photo/moneyIcon2/money1.png", scale=0.9),
        label("NeedLineUpItemNum1", [212, 175], "0", 24, WHITE),
        image("LineUp_Item2", [380, 175], "photo/moneyIcon2/money2.png", scale=0.9),
        label("NeedLineUpItemNum2", [412, 175], "0", 24, WHITE),
        btn("Button_LvUp", [110, 70], "升级"),
        btn("Button_CD", [300, 70], "加速", visible=False),
        btn("Button_Promote", [490, 70], "晋升"),
    ]))


def official_panel():
    salary = []
    for k, money in enumerate((3, 2, 19), start=1):
        x = 70 + (k - 1) * 180
        salary.append(image("SalaryIcon%d" % k, [x, 340], "photo/moneyIcon2/money%d.png" % money, scale=0.9))
        salary.append(label("ItemNum%d" % k, [x + 32, 340], "0", 24, WHITE))
    return panel("Panel_Official", [20, 140], [600, 620], visible=False, children=[
        image("PanelBg", [300, 310], M + "panel_bg.png", size=[600, 620], capInsets=[24, 24, 24, 24]),
        image("TitleBg", [300, 586], M + "title_bg.png"),
        text("Title", [300, 588], "官印", 30, GOLD),
        close(),
        label("ChopTitle", [30, 520], "当前官职", 22),
        label("curChopLabel", [150, 520], "", 26, GOLD),
        label("ExploitTitle", [30, 460], "当前功勋", 22),
        label("curElabel", [150, 460], "0", 26, WHITE),
        label("SalaryTitle", [30, 400], "每日俸禄", 22),
        *salary,
        label("TimeTitle", [30, 270], "俸禄领取", 22),
        label("Timelabel", [150, 270], "", 24, "#7cff7c"),
        btn("Button_Salaries", [110, 70], "领取俸禄"),
        btn("Button_OfficeSeal", [300, 70], "官职"),
        btn("Button_Rank", [490, 70], "排行榜"),
    ])


def rank_panel():
    return panel("Panel_Rank", [0, 0], [640, 1136], visible=False, z=30, touchEnabled=True, bgColor="#000000",
                 bgOpacity=150, children=[
        panel("RankBox", [20, 160], [600, 780], children=[
            image("RankBg", [300, 390], M + "panel_bg.png", size=[600, 780], capInsets=[24, 24, 24, 24]),
            image("TitleBg", [300, 746], M + "title_bg.png"),
            text("Title", [300, 748], "极限挑战排行", 30, GOLD),
            close((566, 746)),
            text("NameHead", [120, 680], "玩家", 22, GOLD),
            text("SectionHead", [240, 680], "关卡", 22, GOLD),
            text("TimeHead", [370, 680], "时间", 22, GOLD),
            text("OfficerHead", [490, 680], "官职", 22, GOLD),
            {"type": "ListView", "name": "RankListView", "position": [50, 30], "size": [500, 620], "itemMargin": 4},
        ]),
    ])


def building(name, pos, face, title):
    return button(name, pos, [120, 100], "", normal=M + face + "_nor.png", pressed=M + face + "_nor.png",
                  children=[text("Name", [60, 12], title, 22, WHITE)])


def manor():
    popups = [
        panel("Panel_ShowAward", [170, 500], [300, 140], visible=False, z=40, children=[
            image("AwardBg", [150, 70], M + "award_bg.png", size=[300, 140], capInsets=[20, 20, 20, 20]),
            image("AwardIcon", [100, 70], "photo/moneyIcon2/money1.png", scale=1.3),
            left(text("AwardNum", [140, 70], "X0", 32, GOLD)),
        ]),
        panel("Panel_ShowLvUp", [170, 420], [300, 300], visible=False, z=41, children=[
            image("LvUpBg", [150, 150], M + "lvup_bg.png"),
            image("Building", [150, 150], M + "castle_btn_nor.png", scale=1.4),
            text("LvUpText", [150, 30], "升级成功", 30, GOLD),
        ]),
    ]
    center = panel("Panel_Center", [0, 0], [640, 1136], [
        image("Role", [125, 860], M + "map_housemaid.png"),
        image("Bubble", [125, 950], M + "bubble.png", opacity=0, children=[
            text("BubbleText", [90, 30], "主人，欢迎回来！", 20, "#5a3414", outline=False)]),
        building("Button_Castle", [300, 925], "castle_btn", "主城"),
        building("Button_Studio", [425, 925], "studio_btn", "工坊"),
        building("Button_Command", [550, 925], "command_btn", "统帅府"),
        building("Button_Stope", [300, 815], "stope_btn", "矿场"),
        building("Button_Official", [425, 815], "official_btn", "官印"),
        building("Button_Train", [550, 815], "train_btn", "训练场"),
        dict(button("Button_Back", [60, 960], [90, 50], ""), visible=False),
        panel("Panel_Detail", [0, 0], [640, 1136], [levy_panel("Panel_Castle", "主城", "征收金币", "征收"),
                                                   studio_panel(), command_panel(),
                                                   levy_panel("Panel_Stope", "矿场", "开采水晶", "开采"),
                                                   official_panel()]),
        *popups,
        rank_panel(),
    ])
    root = panel("Manor", [0, 0], [640, 960], [image("ManorBg", [320, 480], M + "manorBg.png"), center])
    timelines = {
        "ShowBubble": {"tracks": [{"target": "Bubble", "property": "opacity", "frames": [{"t": 0, "v": 0}, {"t": 0.4, "v": 255}]},
                                  {"target": "Bubble", "property": "scale",
                                   "frames": [{"t": 0, "v": 0.3}, {"t": 0.4, "v": 1.0, "ease": "out"}]}]},
        "BubbleMove": {"tracks": [{"target": "Bubble", "property": "position",
                                   "frames": [{"t": 0, "v": [125, 950]}, {"t": 1.0, "v": [125, 956], "ease": "inOut"},
                                              {"t": 2.0, "v": [125, 950], "ease": "inOut"}]}]},
        "ShowAwardAnim": {"tracks": [{"target": "Panel_ShowAward", "property": "position",
                                      "frames": [{"t": 0, "v": [170, 480]}, {"t": 1.2, "v": [170, 560], "ease": "out"}]},
                                     {"target": "Panel_ShowAward", "property": "opacity",
                                      "frames": [{"t": 0, "v": 0}, {"t": 0.2, "v": 255}, {"t": 1.0, "v": 255},
                                                 {"t": 1.2, "v": 0}]}]},
        "ShowLvUpAnim": {"tracks": [{"target": "Panel_ShowLvUp", "property": "scale",
                                     "frames": [{"t": 0, "v": 0.4}, {"t": 0.3, "v": 1.0, "ease": "out"}]},
                                    {"target": "Panel_ShowLvUp", "property": "opacity",
                                     "frames": [{"t": 0, "v": 0}, {"t": 0.3, "v": 255}]}]},
    }
    return doc(root, timelines)


def studio_res():
    return doc(panel("StudioRes", [0, 0], [300, 84], [
        image("ItemBg", [150, 42], M + "row_bg.png", size=[300, 84], capInsets=[12, 12, 12, 12]),
        {"type": "CheckBox", "name": "CheckBox_Item", "position": [46, 42], "size": [72, 72],
         "images": {"background": M + "item_frame.png", "cross": M + "item_frame_sel.png"}},
        image("Icon_StudioItem", [46, 42], "photo/moneyIcon2/money11.png", touchEnabled=False),
        label("ItemName", [96, 56], "", 22, WHITE),
        label("StudioItemNum", [96, 24], "X0", 20, GOLD),
    ]))


def chop_item():
    return doc(panel("ChopItem", [0, 0], [540, 90], [
        image("ItemBg", [270, 45], M + "row_bg.png", size=[540, 90], capInsets=[12, 12, 12, 12]),
        label("chopLabel", [20, 45], "", 26, GOLD),
        label("RequireTitle", [180, 60], "需要功勋", 20),
        label("requireLabel", [180, 28], "0", 22, WHITE),
        image("DiamondIcon", [310, 45], "photo/moneyIcon2/money3.png", scale=0.7),
        label("consumeLabel", [330, 45], "X0", 24, WHITE),
        btn("Button_Buy", [470, 45], "购买", (120, 56)),
    ]))


def buy_official():
    buy = panel("Panel_BuyOff", [40, 125], [560, 560], children=[
        label("CurTitle", [20, 530], "当前官职", 22),
        label("ChopLvlabel", [130, 530], "", 26, GOLD),
        label("NextTitle", [300, 530], "下一官职", 22),
        label("ChopLvUplabel", [410, 530], "", 26, GOLD),
        label("NeedTitle", [20, 482], "还需功勋", 22),
        label("needNumlabel", [130, 482], "0", 24, WHITE),
        image("ProgressBg", [380, 482], M + "bar_bg.png", size=[300, 26], capInsets=[8, 8, 8, 8]),
        dict(bar("ProgressBar", [380, 482], [294, 20], M + "bar.png"), z=1),
        dict(text("prolabel", [380, 482], "0/0", 20, WHITE), z=2),
        {"type": "ListView", "name": "ListView", "position": [10, 5], "size": [540, 445], "itemMargin": 6},
    ])
    page = panel("Page_1", [0, 0], [440, 540], children=[
        {"type": "ListView", "name": "labelListView", "position": [20, 10], "size": [400, 520], "itemMargin": 10,
         "bounce": False}])
    privilege = panel("Panel_privilege", [40, 125], [560, 560], visible=False, children=[
        {"type": "PageView", "name": "PageView", "position": [60, 10], "size": [440, 540], "children": [page]},
        button("Button_left", [30, 290], [50, 80], "", normal=M + "arrow_left.png", pressed=M + "arrow_left.png"),
        button("Button_right", [530, 290], [50, 80], "", normal=M + "arrow_right.png", pressed=M + "arrow_right.png"),
    ])
    root = panel("BuyOfficial", [0, 0], [640, 960], bgColor="#000000", bgOpacity=150, touchEnabled=True, children=[
        image("WinBg", [320, 460], M + "panel_bg.png", size=[600, 700], capInsets=[24, 24, 24, 24]),
        image("WinName", [320, 780], M + "guanyin.png"),
        button("Button_Close", [586, 780], [56, 56], "", normal=M + "close.png", pressed=M + "close.png"),
        btn("Button_BuyOfficial", [200, 720], "购买官职", (170, 56)),
        btn("Button_Privilege", [440, 720], "官职特权", (170, 56)),
        buy,
        privilege,
    ])
    return doc(root)


def main():
    write("Manor/Manor.json", manor())
    write("Manor/StudioRes.json", studio_res())
    write("Manor/ChopItem.json", chop_item())
    write("Manor/BuyOfficial.json", buy_official())


if __name__ == "__main__":
    main()
