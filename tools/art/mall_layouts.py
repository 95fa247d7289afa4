#!/usr/bin/env python3
"""Writes the layouts of the mall (screen, voucher, tool and pack items), the month card screen and
the super value card's two pages and row (binary form) into res/Json.
Run from anywhere: python3 tools/art/mall_layouts.py."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import ROOT, box, button, doc, fade_in, panel, text  # noqa: E402
from stunt_cure_layouts import cbor, image  # noqa: E402

M = "Json/MallLayer/"
G = "Json/GiftLayer/"
N = "Json/NewMonthCard/"
BTN = dict(normal=M + "btn.png", pressed=M + "btn_p.png")


def left(w):
    w["anchor"] = [0, 0.5]
    return w


def tab(name, x, title, visible=True):
    return {"type": "CheckBox", "name": name, "position": [x, 760], "size": [140, 54], "visible": visible,
            "images": {"background": M + "tab_nor.png", "cross": M + "tab_sel.png"},
            "children": [text("Title", [70, 27], title, 26)]}


def mall():
    header = panel("Header", [5, 790], [630, 140], children=[
        image("TopBarBg", [315, 70], M + "TopBg.png", size=[630, 140]),
        image("RoleNor", [72, 76], M + "RoleNor.png"),
        image("RoleSex", [72, 76], M + "RoleSex.png", visible=False),
        panel("RoleTouch", [22, 6], [100, 134], bgColor="#000000", bgOpacity=0, touchEnabled=True),
        image("curLv", [190, 104], M + "vip0.png"),
        left(text("ChargeTip", [240, 104], "再充值", 20)),
        left(text("voucherNum", [304, 104], "0", 20, "#ffe27a")),
        left(text("ChargeTip2", [384, 104], "钻石可成为", 20)),
        image("nextLv", [520, 104], M + "vip1.png"),
        {"type": "LoadingBar", "name": "ProgressBar", "position": [330, 58], "size": [360, 22], "percent": 0,
         "images": {"bar": M + "bar.png"}, "z": 1},
        image("ProgressBg", [330, 58], M + "bar_bg.png", size=[368, 30]),
        dict(text("ProgressNum", [330, 58], "0/0", 19, "#ffffff"), z=2),
        button("ViewPriviledgeBtn", [330, 20], [150, 40], "VIP特权", **BTN),
        button("BackToChargeBtn", [330, 20], [150, 40], "返回充值", visible=False, **BTN),
        image("Dialog", [180, 16], M + "zimu.png", visible=False, z=3),
    ])
    goods = {"type": "ListView", "name": "goodsList", "position": [20, 150], "size": [600, 580], "itemMargin": 8}
    page = panel("Page_1", [0, 0], [580, 560], children=[
        image("VipNum", [290, 500], M + "vip1.png", scale=1.3),
        {"type": "ListView", "name": "ListView", "position": [30, 20], "size": [520, 430], "itemMargin": 6,
         "touchEnabled": False},
    ])
    privilege = panel("Privilege", [20, 150], [600, 630], visible=False, children=[
        image("PrivilegeBg", [300, 315], M + "frame.png", size=[600, 630]),
        {"type": "PageView", "name": "PageView", "position": [10, 80], "size": [580, 540], "children": [page]},
        button("LastPageBtn", [120, 40], [150, 56], "上一页", **BTN),
        button("NextPageBtn", [480, 40], [150, 56], "下一页", **BTN),
    ])
    verify = panel("buyVerify", [0, 0], [640, 1136], visible=False, z=50, bgColor="#000000", bgOpacity=150,
                   touchEnabled=True, children=[
        image("VerifyBg", [320, 560], M + "verify_bg.png", size=[460, 360]),
        text("VerifyTitle", [320, 705], "购买确认", 28),
        image("goodsIcon", [200, 590], "photo/shopIcon/3000.png", size=[110, 110]),
        left(text("NumTitle", [290, 625], "数量", 24)),
        left(text("buyNum", [370, 625], "1", 24, "#ffffff")),
        left(text("MoneyTitle", [290, 565], "总价", 24)),
        image("moneyIcon", [376, 565], M + "yuan.png"),
        left(text("money", [400, 565], "0", 24, "#ffe27a")),
        button("cancelBtn", [220, 440], [150, 60], "取消", **BTN),
        button("buyBtn", [420, 440], [150, 60], "购买", **BTN),
    ])
    root = panel("MallLayer", [0, 0], [640, 1136], [
        panel("Panel_Anim", [0, 0], [640, 1136], [
            image("Backdrop", [320, 540], M + "mall_bg.png", size=[630, 800]),
            header,
            tab("voucherBtn", 95, "钻石"), tab("toolBtn", 245, "道具"), tab("stuffBtn", 395, "材料", False),
            tab("limitBtn", 545, "限购", False), tab("valuableBtn", 545, "超值", True),
            goods, privilege,
        ]),
        verify,
    ])
    return doc(root, fade_in("Panel_Anim"))


def goods_item(name, pic):
    return doc(panel(name, [0, 0], [600, 118], children=[
        image("ItemBg", [300, 59], M + "item_bg.png", size=[600, 118]),
        image("pic", [70, 59], pic, size=[96, 96]),
        image("first", [40, 92], M + "first.png", z=2),
        left(text("name", [135, 82], "", 26)),
        left(text("describe", [135, 40], "", 20, "#ffe27a")),
        left(text("price", [380, 59], "", 24, "#ffffff")),
        button("buyBtn", [520, 59], [130, 56], "购买", **BTN),
    ]))


def holiday_item():
    gifts = [left(text("gift_%d" % k, [135 + (k - 1) % 2 * 170, 62 - (k - 1) // 2 * 26], "", 18, "#ffffff"))
             for k in range(1, 5)]
    return doc(panel("Holiday", [0, 0], [600, 140], children=[
        image("ItemBg", [300, 70], M + "item_bg.png", size=[600, 140]),
        image("pic", [70, 70], M + "baoxiang.png", size=[96, 96]),
        left(text("name", [135, 112], "", 26)),
        left(text("time", [135, 88], "", 18, "#ffe27a")),
    ] + gifts + [
        left(text("price", [400, 112], "", 22, "#ffffff")),
        button("buyBtn", [520, 50], [130, 56], "购买", **BTN),
    ]))


def month_card():
    nums = []
    for k, (x, money) in enumerate([(190, 3), (320, 2), (450, 41)], start=1):
        nums.append(image("GiftItem%d" % k, [x, 620], "photo/moneyIcon/money%d.png" % money))
        nums.append({"type": "TextBMFont", "name": "GiftItemNumBMFont%d" % k, "position": [x, 565], "text": "X0",
                     "font": {"file": "num/itemNum.fnt"}})
    card = panel("CardPanel", [70, 300], [500, 520], touchEnabled=True, children=[
        image("CardBg", [250, 260], G + "monthCard/card_bg.png", size=[500, 520]),
        text("CardTitle", [250, 480], "月卡", 34),
        text("CardDesc", [250, 430], "每日登录领取以下奖励", 22),
        left(text("ValidTitle", [140, 170], "剩余天数", 24)),
        {"type": "TextBMFont", "name": "ValidDayNum", "position": [320, 170], "text": "0",
         "font": {"file": "num/signInItemNum.fnt"}},
        # Its 110-point stamp inside the card's top corner, not across the card's edge.
        image("BuyFlag", [425, 440], G + "weigoumai.png"),
        button("BuyBtn", [250, 70], [200, 66], "购买", **BTN),
        button("RewardBtn", [250, 70], [200, 66], "领取", visible=False, **BTN),
    ] + [dict(w, position=[w["position"][0] - 70, w["position"][1] - 300]) for w in nums])
    root = panel("MonthCardGift", [0, 0], [640, 1136], [
        panel("Panel_Center", [0, 0], [640, 1136], bgColor="#000000", bgOpacity=150, touchEnabled=True),
        card,
        text("CloseTip", [320, 270], "点击空白处返回", 20, "#d8c8b0"),
    ])
    return doc(root)


def super_buy():
    gifts = []
    for k in range(1, 4):
        # Three rows above the one-off reward, clear of it (its label stands at 153 to 117).
        y = 670 - (k - 1) * 95
        gifts += [image("gift_%d" % k, [150, y], "photo/moneyIcon/money3.png"),
                  left(text("Label_%d" % k, [215, y + 18], "", 22)),
                  left(text("num_%d" % k, [215, y - 18], "X0", 22, "#ffe27a"))]
    card = panel("BuyPanel", [60, 250], [520, 600], touchEnabled=True, children=[
        image("BuyBg", [260, 300], N + "buy_bg.png", size=[520, 600]),
        text("Title", [260, 560], "超值卡", 36),
        text("Tip", [260, 515], "每日可领取", 22),
    ] + [dict(w, position=[w["position"][0] - 60, w["position"][1] - 250]) for w in gifts] + [
        image("gift_4", [180, 135], "photo/moneyIcon/money3.png"),
        left(text("BuyGet", [230, 153], "购买立得", 22)),
        left(text("numlabel", [230, 117], "X0", 26, "#ffe27a")),
        button("Btn_buy", [260, 44], [200, 64], "购买", **BTN),
    ])
    return doc(panel("NewMonthCard", [0, 0], [640, 1136], [
        panel("Panel_Center", [0, 0], [640, 1136], bgColor="#000000", bgOpacity=150, touchEnabled=True),
        card,
    ]))


def super_reward():
    days = [{"type": "Text", "name": "day_%d" % k, "position": [420 + (k - 1) * 40, 40], "text": "0",
             "font": {"file": "Font/FZY4JW.TTF", "size": 34, "color": "#ffe27a"},
             "outline": {"color": [90, 40, 20, 255], "width": 2}} for k in range(1, 4)]
    return doc(panel("NewReward", [0, 0], [640, 1136], [
        panel("Panel_14", [0, 0], [640, 1136], bgColor="#000000", bgOpacity=150, touchEnabled=True),
        panel("bg", [5, 200], [630, 630], touchEnabled=True, children=[
            text("Title", [315, 600], "超值卡", 34),
            {"type": "ListView", "name": "ListView", "position": [15, 110], "size": [600, 460], "itemMargin": 8},
            left(text("DayTitle", [250, 40], "剩余天数", 24)),
        ] + days + [
            left(text("DayUnit", [540, 40], "天", 24)),
            button("Buy_btn", [130, 40], [160, 56], "续费", **BTN),
        ]),
    ]))


def super_item():
    slots = []
    for k in range(1, 4):
        x = 90 + (k - 1) * 130
        slots += [image("Item_%d" % k, [x, 62], "photo/moneyIcon/money3.png"),
                  text("Label_%d" % k, [x, 14], "", 19, "#ffffff")]
    return doc(panel("NewItem", [0, 0], [600, 150], children=[
        image("RowBg", [300, 75], N + "row_bg.png", size=[600, 150]),
        left(text("header_label", [20, 130], "", 22)),
        left(text("blo_label", [330, 130], "", 19, "#ffe27a")),
    ] + slots + [
        image("Already", [520, 62], N + "yilingqu.png"),
        button("Button", [520, 62], [120, 56], "领取", normal=N + "button.png", pressed=N + "button-nor.png"),
    ]))


def main():
    out = {
        M + "MallLayer.json": mall(), M + "Diamond.json": goods_item("Diamond", "photo/shopIcon/3000.png"),
        M + "Stuff.json": goods_item("Stuff", "photo/moneyIcon/money7.png"), M + "Holiday.json": holiday_item(),
        G + "MonthCardGift.json": month_card(),
    }
    for path, d in out.items():
        full = os.path.join(ROOT, path[len("Json/"):])
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            json.dump(d, f, ensure_ascii=False, indent=1)
            f.write("\n")
    for path, d in {N + "NewMonthCard.csb": super_buy(), N + "NewReward.csb": super_reward(),
                    N + "NewItem.csb": super_item()}.items():
        full = os.path.join(ROOT, path[len("Json/"):])
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(cbor(d))


if __name__ == "__main__":
    main()
