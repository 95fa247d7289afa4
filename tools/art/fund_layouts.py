#!/usr/bin/env python3
"""Writes the layouts of the month fund, the growth fund and the holiday web event into res/Json.
Run from anywhere: python3 tools/art/fund_layouts.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import button, doc, fade_in, panel, write  # noqa: E402
from growth_layouts import text as plain_text  # noqa: E402

MF = "Json/MonthFund/"
FL = "Json/FundLayer/"
DE = "Json/DoubleElevenLayer/"
MANOR_FONT = "Json/Manor/Font/manorFont.fnt"


def text(name, pos, s, size=24, color="#fff2cc", **extra):
    w = plain_text(name, pos, s, size, color)
    w.update(extra)
    return w


def image(name, pos, path, **extra):
    w = {"type": "ImageView", "name": name, "position": pos, "images": {"image": path}}
    w.update(extra)
    return w


def tab(name, pos, title, normal, selected, red=None, size=(170, 58)):
    children = [text("Title", [size[0] / 2, size[1] / 2], title, 24)]
    if red:
        children.append(image(red, [size[0] - 12, size[1] - 8], red_path(red), z=3))
    return {"type": "CheckBox", "name": name, "position": pos, "size": list(size),
            "images": {"background": normal, "cross": selected}, "children": children}


def red_path(name):
    return DE + "red.png" if name == "Image_Tips" else MF + "red.png"


def wrap(name, pos, s, size, box, color="#fff2cc", anchor=(0, 1)):
    w = text(name, pos, s, size, color)
    w.update({"autoSize": False, "size": list(box), "anchor": list(anchor), "align": {"h": "left", "v": "top"}})
    return w


def month_fund():
    tabs = [tab(n, [x, 700], t, MF + "tab_nor.png", MF + "tab_sel.png", red)
            for n, x, t, red in [("leftBtn", 110, "98元基金", "leftRed"), ("midBtn", 320, "198元基金", "midRed"),
                                  ("rightBtn", 530, "328元基金", "rightRed")]]
    buttons = [button(n, [320, 392], [200, 60], t, normal=MF + img + ".png", pressed=MF + img + "_p.png", **extra)
               for n, t, img, extra in [("sensitizeBtn", "激活月卡", "btn_green", {}),
                                         ("btnBuy", "前往购买", "btn_gold", {"visible": False}),
                                         ("btnReceive", "领取奖励", "btn_gold", {"visible": False})]]
    return doc(panel("MonthFund", [0, 0], [640, 960], [
        panel("viewBg", [0, 104], [640, 260]),
        image("title", [320, 790], MF + "title.png"),
        image("explain", [320, 588], MF + "98describe.png"),
        text("openLabel", [320, 478], "", 22),
        text("stopLabel", [320, 446], "", 22, "#ff5a4a"),
        {"type": "ScrollView", "name": "ScrollView", "position": [20, 114], "size": [600, 180],
         "direction": "vertical", "bounce": False},
    ] + tabs + buttons), fade_in("MonthFund"))


def fund_layer():
    digits = [panel("digitBox%d" % k, [80 + 92 * (k - 1), 30], [80, 96], [
        image("digitBg", [40, 48], FL + "digit.png"),
        text("digit_%d" % k, [40, 48], "0", 52, "#ffe07a")]) for k in range(1, 5)]
    return doc(panel("FundLayer", [0, 0], [640, 960], [
        panel("9scale", [0, 104], [640, 542]),
        image("title", [250, 790], FL + "title.png"),
        button("rechargeBtn", [540, 790], [150, 56], "充值", normal=FL + "btn_red.png", pressed=FL + "btn_red_p.png"),
        tab("fundBtn", [110, 712], "开服基金", FL + "tab_nor.png", FL + "tab_sel.png", size=(200, 58)),
        tab("wealBtn", [330, 712], "全民福利", FL + "tab_nor.png", FL + "tab_sel.png", size=(200, 58)),
        panel("fundTop", [0, 490], [640, 210], [
            image("topBg", [320, 105], FL + "top_bg.png"),
            text("viplvTip", [150, 160], "", 24),
            image("curVipLv", [280, 160], "Json/MallLayer/vip0.png"),
            wrap("explainTxt", [40, 126], "购买开服基金后，等级达到要求即可领取大量钻石，最高返还十倍！", 22, [560, 60]),
            text("numTip", [200, 40], "", 24, "#9ff07a"),
            button("fundBuy", [500, 42], [170, 60], "购买基金", normal=FL + "btn_gold.png", pressed=FL + "btn_gold_p.png"),
        ]),
        panel("wealTop", [0, 490], [640, 210], [
            image("topBg", [320, 105], FL + "top_bg.png"),
            text("wealTitle", [320, 176], "全服已购买人数", 26, "#ffe9a8"),
        ] + digits + [
            button("wealBuy", [540, 78], [130, 56], "购买", normal=FL + "btn_gold.png", pressed=FL + "btn_gold_p.png"),
        ], visible=False),
        {"type": "ListView", "name": "FundList", "position": [0, 114], "size": [640, 370], "direction": "vertical",
         "itemMargin": 6, "bounce": False},
        {"type": "ListView", "name": "WealList", "position": [0, 114], "size": [640, 370], "direction": "vertical",
         "itemMargin": 6, "bounce": False, "visible": False},
    ]), fade_in("FundLayer"))


def fund_slot(name):
    return doc(panel(name, [0, 0], [637, 140], [
        image("slotBg", [318, 70], FL + "slot.png"),
        image("goods", [80, 70], "photo/moneyIcon/money3.png"),
        text("detail", [130, 96], "", 26, "#ffe9a8", anchor=[0, 0.5]),
        panel("one", [0, 0], [637, 140], [panel("num", [130, 40], [10, 10])]),
        button("getBtn", [540, 70], [130, 58], "领取", normal=FL + "btn_gold.png", pressed=FL + "btn_gold_p.png",
               visible=False),
        image("yet", [540, 70], FL + "yet.png", visible=False),
        image("none", [540, 70], FL + "none.png"),
    ]))


def double_eleven():
    tabs = [tab("CheckBox_%d" % k, [10 + 155 * (k - 1) + 75, 540], t, DE + n + "_nor.png", DE + n + "_pre.png",
                "Image_Tips", size=(150, 58))
            for k, t, n in [(1, "每日任务", "btn_daily"), (2, "限时抢购", "btn_rush"), (3, "积分商店", "btn_point"),
                            (4, "", "btn_rebate")]]  # the rebate tab's picture carries its word
    for t in tabs:
        t["anchor"] = [0.5, 0]
    verify = panel("buyVerify", [120, 330], [400, 300], [
        image("verifyBg", [200, 150], DE + "verify_bg.png"),
        text("verifyTitle", [200, 270], "购买礼包", 28, "#ffe9a8"),
        image("goodsIcon", [110, 180], "photo/moneyIcon/money3.png"),
        text("buyNumTip", [230, 200], "数量：", 24),
        text("buyNum", [300, 200], "1", 24),
        panel("diamond", [200, 130], [40, 40], [image("yuanIcon", [20, 20], DE + "yuan.png"),
                                                image("diamondIcon", [20, 20], "photo/moneyIcon/money3.png",
                                                      visible=False)]),
        text("money", [290, 150], "0", 26, "#ffe07a"),
        button("buyBtn", [110, 50], [140, 56], "购买", normal=DE + "btn_gold.png", pressed=DE + "btn_gold_p.png"),
        button("cancelBtn", [290, 50], [140, 56], "取消", normal=DE + "btn_grey.png", pressed=DE + "btn_grey_p.png"),
    ], visible=False, z=10)
    return doc(panel("DoubleElevenLayer", [0, 0], [640, 960], [
        panel("bg", [0, 104], [640, 420]),
        image("DoubleEleven", [320, 786], DE + "title.png"),
        text("endTimeTips", [30, 738], "", 22, anchor=[0, 0.5]),
        text("actEndTime", [150, 738], "", 22, "#9ff07a", anchor=[0, 0.5]),
        text("activityTime", [30, 738], "", 22, visible=False, anchor=[0, 0.5]),
        text("consume", [380, 738], "", 22, anchor=[0, 0.5]),
        image("moneyType_1", [520, 738], "photo/moneyIcon2/money33.png", scale=0.6),
        text("integral_1", [550, 738], "0", 24, "#ffe07a", anchor=[0, 0.5]),
        image("moneyType_2", [520, 706], "photo/moneyIcon2/money40.png", scale=0.6, visible=False),
        text("integral_2", [550, 706], "0", 24, "#ffe07a", visible=False, anchor=[0, 0.5]),
        text("explain", [30, 704], "", 22, anchor=[0, 0.5]),
        wrap("expLabel", [30, 688], "", 20, [580, 92]),
    ] + tabs + [
        {"type": "ListView", "name": "ListView_Gifts", "position": [0, 114], "size": [640, 400],
         "direction": "vertical", "itemMargin": 6, "bounce": False},
        {"type": "ListView", "name": "ListView_Half", "position": [0, 114], "size": [640, 400],
         "direction": "vertical", "itemMargin": 6, "bounce": False, "visible": False},
        verify,
    ]))


def gift_item():
    places = [image("Image_Item%d" % k, [60 + 98 * (k - 1), 62], DE + "slot.png", children=[
        text("Label_ItemName", [42, -2], "", 16),
        {"type": "TextBMFont", "name": "BMLabel_Num", "position": [62, 14], "text": "", "font": {"file": MANOR_FONT},
         "scale": 0.7, "z": 3}]) for k in range(1, 4)]
    tips = wrap("Label_Tips", [20, 138], "", 22, [420, 56])
    return doc(panel("GiftItem", [0, 0], [620, 150], [
        image("rowBg", [310, 75], DE + "row.png"),
        tips,
        text("Label_Tips_p", [20, 86], "", 20, "#ffe07a", anchor=[0, 0.5], visible=False),
        text("tips", [530, 128], "", 18, "#9ff07a"),
        image("Image_NotFinish", [530, 70], DE + "notfinish.png"),
        image("Image_Finish", [530, 70], DE + "finish.png", visible=False),
        image("Image_Over", [530, 70], DE + "over.png", visible=False),
        button("Button_Get", [530, 70], [130, 58], "领取", normal=DE + "btn_gold.png", pressed=DE + "btn_gold_p.png",
               visible=False),
        button("rechargeBtn", [530, 70], [130, 58], "充值", normal=DE + "btn_red.png", pressed=DE + "btn_red_p.png",
               visible=False),
    ] + places))


def shop_item():
    return doc(panel("ShopItem", [0, 0], [620, 150], [
        image("rowBg", [310, 75], DE + "row.png"),
        image("frame", [70, 75], DE + "slot.png"),
        image("goods", [70, 75], "photo/moneyIcon/money3.png", z=2),
        image("frame2", [170, 75], DE + "slot.png", visible=False),
        image("goods2", [170, 75], "photo/moneyIcon/money3.png", visible=False, z=2),
        wrap("title", [230, 136], "", 22, [236, 56]),
        text("moneyType", [230, 40], "", 20, anchor=[0, 0.5]),
        image("moneyIcon", [330, 40], "photo/moneyIcon2/money3.png", scale=0.5),
        text("discount", [356, 40], "", 24, "#ffe07a", anchor=[0, 0.5]),
        text("timelabel", [230, 28], "", 18, visible=False, anchor=[0, 0.5]),
        text("tips", [606, 126], "", 18, "#9ff07a", anchor=[1, 0.5]),
        text("surplus", [606, 22], "", 18, "#ffd27a", anchor=[1, 0.5]),
        button("buyBtn", [530, 72], [130, 58], "购买", normal=DE + "btn_gold.png", pressed=DE + "btn_gold_p.png"),
    ]))


def main():
    write({
        "MonthFund/MonthFund.json": month_fund(),
        "FundLayer/FundLayer.json": fund_layer(),
        "FundLayer/FundSlot.json": fund_slot("FundSlot"),
        "FundLayer/WealSlot.json": fund_slot("WealSlot"),
        "DoubleElevenLayer/DoubleEleven.json": double_eleven(),
        "DoubleElevenLayer/GiftItem.json": gift_item(),
        "DoubleElevenLayer/ShopItem.json": shop_item(),
    })
    return 0


if __name__ == "__main__":
    sys.exit(main())
