#!/usr/bin/env python3
"""Writes the layouts of the registration activities screen (screen, task, half-price and rebate
rows) and of the dimension altar (board, ranking and its row) into res/Json. Run from anywhere:
python3 tools/art/regaltar_layouts.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gift_layouts import image, write  # noqa: E402
from growth_layouts import button, doc, fade_in, panel, text  # noqa: E402

R = "Json/RegActivityLayer/"
A = "Json/DimensionAltar/"
NUM = "Json/Manor/Font/manorFont.fnt"
LINE_GAP = 86  # the board's line spacing; DimensionAltar::kLineGap


def left(w):
    w["anchor"] = [0, 0.5]
    return w


def right(w):
    w["anchor"] = [1, 0.5]
    return w


def check(name, pos, size, nor, sel, children=(), **extra):
    w = {"type": "CheckBox", "name": name, "position": pos, "size": size,
         "images": {"background": nor, "cross": sel}, "children": list(children)}
    w.update(extra)
    return w


def bm(name, pos, s="0", **extra):
    w = {"type": "TextBMFont", "name": name, "position": pos, "text": s, "font": {"file": NUM}}
    w.update(extra)
    return w


KINDS = [("SevenDay", 1, "discountShop", "七日狂欢"), ("FourteenDay", 8, "halfPriceShop", "半月庆典"),
         ("MonthCelebrate", 36, "halfPriceShop", "月度庆典")]


def day_panel(name, first, store, title):
    days = []
    for i in range(7):
        d = first + i
        days.append(check("day%d" % d, [52 + 76 * i, 44], [70, 62], R + "day_nor.png", R + "day_sel.png", [
            text("dayTxt", [35, 31], "第%d天" % d, 19, "#fff2cc", outline=False),
            # Inside the tab's corner: past its edge the dot lay on the next day's tab.
            image("hint", [58, 50], R + "hint.png", visible=False, z=2)]))
    return panel(name, [0, 660], [640, 150], [
        text("Title", [320, 136], title, 30, "#ffe9a8"),
        button(store, [592, 44], [84, 62], "", normal=R + "store_btn.png", pressed=R + "store_btn_p.png"),
    ] + days)


def reg_activity():
    tabs = []
    faces = [("daily", "每日福利"), ("major", "成长目标"), (None, ""), ("store", "折扣抢购")]
    for i, (stem, _) in enumerate(faces):
        n = i + 1
        nor = R + ("%s_nor.png" % stem if stem else "tab_blank_nor.png")
        sel = R + ("%s_pre.png" % stem if stem else "tab_blank_pre.png")
        kids = [image("Image_Tips", [136, 42], R + "hint.png", visible=False, z=3)]
        if n == 3:
            kids.insert(0, image("Image_Desc", [75, 27], R + "btn_shenbin_nor.png", z=2))
        tabs.append(check("CheckBox_%d" % n, [85 + 157 * i, 622], [150, 54], nor, sel, kids))
    discount = panel("discountPanel", [20, 118], [600, 468], [
        image("Bg", [300, 234], R + "discount_bg.png"),
        text("Caption", [300, 420], "今日折扣", 30, "#ffe9a8"),
        panel("Image_DiscountItem", [240, 230], [120, 120]),
        left(text("OriTitle", [150, 130], "原价", 22)),
        left(text("Label_oriPrice", [210, 130], "0", 24, "#cccccc")),
        image("Strike", [250, 130], R + "strike.png", z=2),
        left(text("CurTitle", [340, 130], "现价", 22)),
        left(text("Label_curPrice", [400, 130], "0", 26, "#7dff7a")),
        button("Button_Buy", [300, 55], [170, 64], "购买", normal=R + "buy_btn.png", pressed=R + "buy_btn_p.png"),
    ], visible=False)
    verify = panel("buyVerify", [0, 0], [640, 960], [
        image("Box", [320, 480], R + "verify_bg.png"),
        text("Caption", [320, 590], "确认购买", 30, "#ffe9a8"),
        left(text("NumTitle", [200, 530], "购买数量：", 22)),
        left(text("buyNum", [320, 530], "1", 24)),
        image("goodsIcon", [196, 470], "photo/moneyIcon/money3.png", scale=0.8),
        left(text("MoneyTitle", [226, 470], "共需：￥", 22)),
        left(text("money", [360, 470], "0", 24, "#7dff7a")),
        button("cancelBtn", [230, 390], [150, 60], "取消", normal=R + "grey_btn.png", pressed=R + "grey_btn_p.png"),
        button("buyBtn", [410, 390], [150, 60], "购买", normal=R + "buy_btn.png", pressed=R + "buy_btn_p.png"),
    ], visible=False, bgColor="#000000", bgOpacity=150, touchEnabled=True, z=20)
    lists = [{"type": "ListView", "name": n, "position": [20, 118], "size": [600, 468], "direction": "vertical",
              "itemMargin": 6, "bounce": False, "visible": n == "ListView_Gifts"}
             for n in ("ListView_Gifts", "ListView_Half", "ListView_Charge")]
    return doc(panel("RegActivity", [0, 0], [640, 960], [
        image("bg", [320, 466], R + "bg.png"),
        text("actEndTime", [320, 762], "", 20, "#fff2cc"),
    ] + [day_panel(*k) for k in KINDS] + tabs + lists + [discount, verify]))


def gift_item():
    cells = []
    for n in (1, 2):
        cells.append(image("Image_Item%d" % n, [56 + 190 * (n - 1), 50], R + "slot.png", size=[72, 72], children=[
            left(text("Label_ItemName", [80, 48], "", 19, "#fff2cc")),
            left(bm("BMLabel_Num", [80, 18], "X0"))]))
    return doc(panel("GiftItem", [0, 0], [600, 130], [
        image("RowBg", [300, 65], R + "row_bg.png"),
        left(text("Label_Tips", [20, 108], "", 20, "#ffe9a8")),
        button("Button_Get", [520, 52], [120, 56], "领取", normal=R + "get_btn.png", pressed=R + "get_btn_p.png"),
        image("Image_NotFinish", [520, 52], R + "notfinish.png", visible=False),
        image("Image_Finish", [520, 52], R + "finish.png", visible=False),
        image("Image_Over", [520, 52], R + "over.png", visible=False),
    ] + cells))


def shop_item():
    return doc(panel("ShopItem", [0, 0], [600, 130], [
        image("RowBg", [300, 65], R + "row_bg.png"),
        image("goods", [62, 65], R + "slot.png", size=[80, 80]),
        left(text("title", [120, 104], "", 22, "#ffe9a8")),
        left(text("PriceTitle", [120, 64], "原价", 19)),
        image("moneyIcon", [180, 64], "photo/moneyIcon2/money3.png", scale=0.6),
        left(text("price", [198, 64], "0", 20, "#cccccc")),
        image("Strike", [222, 64], R + "strike.png", scale=0.5, z=2),
        left(text("DiscountTitle", [270, 64], "现价", 19)),
        image("moneyIcon2", [330, 64], "photo/moneyIcon2/money3.png", scale=0.6),
        left(text("discount", [348, 64], "0", 22, "#7dff7a")),
        left(text("SurplusTitle", [120, 26], "剩余次数：", 19)),
        left(text("surplus", [210, 26], "0", 19, "#7dff7a")),
        button("buyBtn", [520, 60], [120, 56], "购买", normal=R + "buy_btn.png", pressed=R + "buy_btn_p.png"),
        image("soldOut", [520, 60], R + "buy_normal.png", visible=False, z=3),
    ]))


def charge_item():
    cells = []
    for n in (1, 2, 3):
        cells.append(image("Item%d" % n, [56 + 120 * (n - 1), 62], R + "slot.png", size=[72, 72], children=[
            text("Name", [36, -12], "", 19, "#fff2cc"),
            right(bm("Num", [70, 12], "0", z=2))]))
    return doc(panel("ChargeItem", [0, 0], [600, 150], [
        image("RowBg", [300, 75], R + "row_bg.png", size=[600, 150]),
        left(text("Describe", [20, 130], "", 22, "#ffe9a8")),
        right(text("Price", [580, 130], "", 20, "#7dff7a")),
        button("ChargeBtn", [520, 60], [120, 56], "购买", normal=R + "buy_btn.png", pressed=R + "buy_btn_p.png"),
    ] + cells))


def cost_box(name, pos, size, icon=None):
    kids = [image("Bg", [size[0] / 2, size[1] / 2], A + "cost_bg.png", size=size)]
    if icon:
        kids.append(image("Icon", [22, size[1] / 2], icon, scale=0.6))
        kids.append(left(text("costTxt", [42, size[1] / 2], "x 0", 20)))
        kids.append(left(text("costNameTxt", [120, size[1] / 2], "", 19)))
    else:
        kids.append(left(text("costNameTxt", [10, size[1] / 2], "", 19, "#ffe9a8")))
        kids.append(right(text("costTxt", [size[0] - 10, size[1] / 2], "0", 20, "#ffffff")))
    return panel(name, [pos[0] - size[0] / 2, pos[1] - size[1] / 2], size, kids)


def altar():
    board = panel("board", [0, 0], [640, 960], [
        image("yuandian", [52, 300], A + "wyuandian.png", children=[text("cengLabel", [38, 38], "第1层", 19)]),
        image("RewardItem", [574, 300], A + "cell.png", size=[68, 68]),
    ] + [image("LineBar%d" % k, [330, 300 + LINE_GAP * (k - 1)], A + "line_bar.png", z=-1) for k in range(1, 7)])
    # The way in and out fades a panel under the root: a timeline holds its targets.
    return doc(panel("DimensionAltar", [0, 0], [640, 960], [panel("Panel_Anim", [0, 0], [640, 960], [
        image("bg", [320, 466], A + "bg.png"),
        board,
        left(text("acTxt", [24, 802], "活动时间：", 20, "#ffe9a8")),
        left(text("activityTimeTxt", [124, 802], "", 20)),
        button("Rank_btn", [390, 800], [90, 50], "排行", normal=A + "small_btn.png", pressed=A + "small_btn_p.png"),
        button("helpBtn", [488, 800], [90, 50], "规则", normal=A + "small_btn.png", pressed=A + "small_btn_p.png"),
        button("Button_back", [586, 800], [90, 50], "返回", normal=A + "small_btn.png", pressed=A + "small_btn_p.png"),
        cost_box("costBg_2", [130, 214], [170, 40], "photo/moneyIcon/money60.png"),
        cost_box("costBg_1", [320, 214], [170, 40], "photo/moneyIcon/money3.png"),
        cost_box("costBg_3", [520, 234], [200, 34]),
        cost_box("costBg_4", [520, 196], [200, 34]),
        button("btn1", [130, 150], [160, 64], "上一层", normal=A + "btn_up.png", pressed=A + "btn_up_p.png"),
        button("btn2", [320, 150], [160, 64], "前进", normal=A + "btn_go.png", pressed=A + "btn_go_p.png"),
        button("btn3", [520, 150], [160, 64], "重置", normal=A + "btn_reset.png", pressed=A + "btn_reset_p.png"),
    ])]), fade_in("Panel_Anim"))


def rank_ui():
    return doc(panel("RankUI", [0, 0], [640, 960], [panel("Panel_Anim", [0, 0], [640, 960], [
        image("bg", [320, 466], A + "bg.png"),
        text("Title", [320, 790], "消耗排行榜", 32, "#ffe9a8"),
        button("backBtn", [586, 790], [90, 50], "返回", normal=A + "small_btn.png", pressed=A + "small_btn_p.png"),
        {"type": "ListView", "name": "rankList", "position": [20, 196], "size": [600, 560], "direction": "vertical",
         "itemMargin": 6, "bounce": False},
        button("refreshBtn", [320, 148], [180, 62], "刷新", normal=A + "btn_go.png", pressed=A + "btn_go_p.png"),
        button("getBtn", [320, 148], [180, 62], "领取奖励", normal=A + "btn_up.png", pressed=A + "btn_up_p.png",
               visible=False),
    ])]), fade_in("Panel_Anim"))


def rank_cell():
    return doc(panel("RankCell", [0, 0], [600, 100], [
        image("bg", [300, 50], A + "RankRes/bg_n.png"),
        {"type": "TextBMFont", "name": "RankFNT", "position": [50, 50], "text": "",
         "font": {"file": "num/rankNum.fnt"}, "z": 2},
        image("Icon", [130, 50], "photo/smallicon/normal/1.png", scale=0.8, z=2),
        image("IconFrame", [130, 50], "border/s_greenkuang.png", scale=0.8, z=3),
        {"type": "TextBMFont", "name": "LvFNT", "position": [150, 20], "text": "1",
         "font": {"file": "num/lvNum2.fnt"}, "z": 4},
        left(text("roleName", [190, 70], "", 22, "#ffe9a8")),
        left(text("costTxt", [190, 32], "消耗", 19)),
        left(text("costNumTxt", [240, 32], "0/0", 19, "#7dff7a")),
        panel("medalPic", [490, 10], [80, 80], z=2),
    ]))


def main():
    write("RegActivityLayer/RegActivity.json", reg_activity())
    write("RegActivityLayer/GiftItem.json", gift_item())
    write("RegActivityLayer/ShopItem.json", shop_item())
    write("RegActivityLayer/ChargeItem.json", charge_item())
    write("DimensionAltar/DimensionAltar.json", altar())
    write("DimensionAltar/RankUI.json", rank_ui())
    write("DimensionAltar/RankCell.json", rank_cell())


if __name__ == "__main__":
    main()
