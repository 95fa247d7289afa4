#!/usr/bin/env python3
"""Writes the legion's donation and shop layouts into res/Json/LegionScene: the donation screen
with its three donations, bar and chests, the shop with its two tabs and confirmation panel, and
the shop's goods row (binary form). Run from anywhere: python3 tools/art/legion_shop_layouts.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import box, button, doc, panel, text  # noqa: E402
from stunt_cure_layouts import image, write  # noqa: E402

L = "Json/LegionScene/"
D = L + "DonationLayer/"
TAB_N, TAB_S = "Json/GameBaseLayer/tab_nor.png", "Json/GameBaseLayer/tab_sel.png"
# The chests sit over the bar where their thresholds fall (700, 1350, 2100 of 2300).
BAR_X, BAR_W = 80, 500


def label(name, pos, s, size=22, color="#fff2cc", anchor=(0, 0.5)):
    return dict(text(name, pos, s, size, color), anchor=list(anchor))


def shade():
    """Dims the buildings behind the screen and keeps their buttons from taking its touches."""
    return panel("shade", [0, 0], [640, 960], bgColor="#000000", bgOpacity=120, touchEnabled=True)


# The legion scene rolls its war marquee in a strip 210 px below the top of the screen, above every
# screen of the scene: these screens sit lower, so their title row stays readable under it.
BELOW_MARQUEE = 48


def lowered(widgets):
    for w in widgets:
        w["position"] = [w["position"][0], w["position"][1] - BELOW_MARQUEE]
    return widgets


def tab(name, pos, title, selected=False):
    return {"type": "CheckBox", "name": name, "position": pos, "size": [150, 56], "selected": selected,
            "images": {"background": TAB_N, "cross": TAB_S}, "children": [text("Title", [75, 28], title, 26)]}


def donation_column(i, kind, x, title, money):
    gains = []
    for j in (1, 2, 3):
        y = 318 - (j - 1) * 32
        gains += [label("%sText_%d" % (kind, j), [x - 85, y], "", 20, "#e8d2b0"),
                  label("%sVal_%d" % (kind, j), [x + 85, y], "", 20, "#9cff7a", anchor=(1, 0.5))]
    face = button(kind + "Donation", [x, 440], [180, 150], "", normal=D + "donate_btn.png", pressed=D + "donate_btn_p.png",
                  children=[
                      text("title", [90, 122], title, 24),
                      image("icon", [90, 72], "photo/moneyIcon/money%d.png" % money),
                      image("numBg", [90, 24], D + "num_bg.png"),
                      text(kind + "Num", [90, 24], "", 22, "#ffe27a"),
                  ])
    return [face, *gains, text("leftTimes_%d" % i, [x, 205], "", 20, "#fff2cc")]


def donation():
    chests = []
    for i, need in ((1, 700), (2, 1350), (3, 2100)):
        x = BAR_X + BAR_W * need / 2300.0
        chests.append(image("box_%d" % i, [round(x), 655], D + "chesticon%02d_close.png" % i, touchEnabled=True))
        chests.append(text("need_%d" % i, [round(x), 612], str(need), 19, "#ffe27a"))
    root = panel("Donation", [0, 0], [640, 960], [shade()] + lowered([
        image("bg", [320, 462], D + "bg.png", size=[620, 720]),
        text("title", [320, 792], "许愿池", 32),
        image("role", [105, 712], "photo/imgs/normal/408.png"),
        label("contributionTitle", [220, 760], "我的贡献", 22, "#e8d2b0"),
        image("contributionIcon", [330, 760], "photo/moneyIcon2/money34.png", scale=0.5),
        label("contributionVal", [350, 760], "0", 24, "#ffe27a"),
        label("txtTip", [220, 722], "", 22, "#e8d2b0"),
        label("txtContribution", [400, 722], "", 22, "#9cff7a"),
        image("barBg", [BAR_X + BAR_W // 2, 590], D + "bar_bg.png", size=[BAR_W + 8, 28]),
        {"type": "LoadingBar", "name": "ProgressBar", "position": [BAR_X + BAR_W // 2, 590], "size": [BAR_W, 20],
         "percent": 0, "images": {"bar": D + "bar.png"}},
        *chests,
        text("resetTips", [320, 545], "捐献次数与宝箱每日重置", 20, "#d8c6a8"),
        *donation_column(1, "coin", 115, "金币捐献", 1),
        *donation_column(2, "crystal", 320, "水晶捐献", 2),
        *donation_column(3, "diamond", 525, "钻石捐献", 3),
        button("closeBtn", [570, 792], [100, 52], "返回"),
    ]))
    return doc(root)


def army_shop():
    verify = panel("buyVerify", [0, 0], [640, 960], bgColor="#000000", bgOpacity=160, touchEnabled=True, visible=False, children=[
        image("verifyBg", [320, 480], D + "bg.png", size=[420, 330]),
        text("verifyTitle", [320, 610], "购买确认", 28),
        image("goodsBg", [220, 500], L + "shop/icon_bg.png"),
        image("goodsIcon", [220, 500], "photo/moneyIcon/money1.png"),
        label("numTitle", [300, 530], "数量", 22, "#e8d2b0"),
        label("buyNum", [370, 530], "1", 24),
        label("priceTitle", [300, 480], "总价", 22, "#e8d2b0"),
        image("diamond", [380, 480], "photo/moneyIcon2/money34.png", scale=0.4),
        label("money", [400, 480], "0", 24, "#ffe27a"),
        button("buyBtn", [230, 375], [140, 56], "购买"),
        button("cancelBtn", [410, 375], [140, 56], "取消"),
    ])
    root = panel("ArmyShop", [0, 0], [640, 960], [shade()] + lowered([
        image("minBg", [320, 445], L + "nine.png", size=[620, 690]),
        tab("shopBtn", [100, 795], "军团商店", True),
        tab("limitBtn", [260, 795], "限时商店"),
        button("returnBtn", [570, 795], [100, 52], "返回"),
        {"type": "ListView", "name": "itemList", "position": [15, 170], "size": [610, 585], "itemMargin": 6},
        label("donationTitle", [40, 132], "我的贡献", 22, "#e8d2b0"),
        image("iconImg", [160, 132], "photo/moneyIcon2/money34.png"),
        label("labelNum", [185, 132], "0", 24, "#ffe27a"),
    ]) + [verify])
    return doc(root)


def shop_one():
    root = panel("ShopOne", [0, 0], [610, 126], [
        image("rowBg", [305, 63], L + "shop/row_bg.png", size=[606, 122]),
        image("iconBg", [70, 63], L + "shop/icon_bg.png"),
        image("itemPic", [70, 63], "photo/moneyIcon/money1.png", children=[image("frame", [40, 40], "border/s_greenkuang.png")]),
        panel("itemTouch", [28, 21], [85, 85]),
        label("name", [135, 98], "", 24),
        label("itemNum", [135, 64], "", 20, "#ffe27a"),
        label("describe", [135, 28], "", 20, "#9cff7a"),
        image("costPic", [445, 98], "photo/moneyIcon2/money34.png", scale=0.5),
        label("price", [465, 98], "", 22, "#ffe27a"),
        label("descNum", [335, 28], "", 20, "#fff2cc"),
        button("buyBtn", [540, 48], [120, 50], "购买"),
    ])
    return doc(root)


def main():
    write("LegionScene/Donation.json", donation())
    write("LegionScene/ArmyShop.json", army_shop())
    write("LegionScene/ShopOne.csb", shop_one(), binary=True)


if __name__ == "__main__":
    main()
