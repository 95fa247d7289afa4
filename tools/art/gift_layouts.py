#!/usr/bin/env python3
"""Writes the gift centre's layouts (scene, first-charge tab, list tabs and their row) and the
sign-in calendar's layouts into res/Json. Run from anywhere: python3 tools/art/gift_layouts.py."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import ROOT, TITLE_FONT, button, doc, panel, text  # noqa: E402

G = "Json/GiftLayer/"
S = "Json/SignIn/"
BM = "num/signInItemNum.fnt"


def image(name, pos, path, **extra):
    w = {"type": "ImageView", "name": name, "position": pos, "images": {"image": path}}
    w.update(extra)
    return w


def outlined(name, pos, s, size, color, outline, width, **extra):
    w = {"type": "Text", "name": name, "position": pos, "text": s,
         "font": {"file": TITLE_FONT, "size": size, "color": color}, "outline": {"color": outline, "width": width}}
    w.update(extra)
    return w


def bm(name, pos, s="0", font=BM, **extra):
    w = {"type": "TextBMFont", "name": name, "position": pos, "text": s, "font": {"file": font}}
    w.update(extra)
    return w


TABS = [("CheckBox_FirstCharge", "Panel_FirstChargeGift", "首充礼包"), ("CheckBox_Boss", "Panel_CutBoss", "斩杀礼包"),
        ("CheckBox_LvUp", "Panel_LvUp", "等级礼包"), ("CheckBox_OH", "Panel_OHRecruit", "招募礼包")]


def gift_scene():
    boxes = []
    for i, (cb, _, title) in enumerate(TABS):
        boxes.append({"type": "CheckBox", "name": cb, "tag": i, "position": [85 + 155 * i, 790], "size": [148, 56],
                      "images": {"background": G + "tab_nor.png", "cross": G + "tab_sel.png"},
                      "children": [text("Title", [74, 28], title, 24),
                                   # Inside the tab's corner, clear of the next tab.
                                   image("RedTips", [133, 43], G + "redtips.png", visible=False, z=2)]})
    panels = [panel(p, [0, 104], [640, 650]) for _, p, _ in TABS]
    return doc(panel("GiftLayer", [0, 0], [640, 960], [image("bg", [320, 452], G + "gift_bg.png")] + boxes + panels))


def list_tab(name, title):
    return doc(panel(name, [0, 0], [640, 650], [
        image("TitlePic", [320, 612], title),
        {"type": "ListView", "name": "ListView", "position": [10, 8], "size": [620, 566], "direction": "vertical",
         "itemMargin": 6, "bounce": False},
    ]))


def gift_item():
    slots = []
    for n in range(1, 6):
        slots.append(image("Item_%d" % n, [62 + 90 * (n - 1), 56], G + "slot.png", size=[84, 84], children=[
            bm("ItemNum", [80, 14], "1", z=2, anchor=[1, 0.5])]))
    return doc(panel("OHGiftItem", [0, 0], [620, 150], [
        image("RowBg", [310, 75], G + "row_bg.png", size=[620, 150], capInsets=[24, 24, 24, 24]),
        outlined("titleTxt", [22, 124], "", 24, "#ffe9a8", [138, 65, 44, 255], 2, anchor=[0, 0.5]),
        outlined("detailTxt", [598, 124], "", 20, "#ffffff", [115, 122, 227, 255], 1, anchor=[1, 0.5]),
        button("GetBtn", [540, 58], [124, 58], "领取", normal=G + "getbtn.png", pressed=G + "getbtn_p.png"),
        image("UnAableGetBtn", [540, 58], G + "unable.png", visible=False, z=2),
        image("AlreadyGetIcon", [540, 58], G + "already.png", visible=False, z=2),
    ] + slots))


def first_charge():
    items = []
    for k in range(1, 6):
        # A card's name goes under its frame, not across its portrait.
        items.append(panel("Item_%d" % k, [0, 0], [108, 120], children=[
            image("Frame", [54, 68], G + "slot.png", size=[90, 90], z=-2),
            bm("Num", [78, 32], "X1", "num/itemNum.fnt", z=2),
            dict(text("Name", [54, 10], "", 19, "#fff2cc"), visible=False)]))
    return doc(panel("FirstChargeGiftLayer", [0, 0], [640, 650], [
        image("Banner", [320, 500], G + "firstCharge/banner.png"),
        image("ItemsBg", [320, 300], G + "row_bg.png", size=[610, 160], capInsets=[24, 24, 24, 24]),
        {"type": "ListView", "name": "ListView", "position": [33, 240], "size": [574, 120], "direction": "horizontal",
         "itemMargin": 8, "bounce": False, "children": items},
        text("Hint", [320, 190], "首次充值任意金额即可领取以上全部奖励", 22, "#fff2cc"),
        button("ChargeBtn", [320, 100], [220, 72], "", normal=G + "firstCharge/chongzhi.png",
               pressed=G + "firstCharge/chongzhi_p.png"),
    ]))


def sign_in():
    slots = []
    for i in range(1, 32):
        row, col = (i - 1) // 7, (i - 1) % 7
        # Seven 80-wide days 84 apart, centred on the 600-wide board (90 apart ran past its sides).
        slots.append(panel("Item_%d" % i, [68 + col * 84, 652 - row * 100], [80, 92], anchor=[0.5, 0.5]))
    board = panel("Panel_Board", [20, 150], [600, 670], touchEnabled=True, children=[
        image("Board", [300, 335], S + "board.png"),
        outlined("Title", [300, 632], "每月签到", 30, "#ffe9a8", [138, 65, 44, 255], 2),
        dict(text("CountTitle", [292, 590], "本月已签到", 22), anchor=[1, 0.5]),
        dict(text("Label_Count", [300, 590], "0", 24, "#7dff7a"), anchor=[0, 0.5]),
        dict(text("CountDays", [340, 590], "天", 22), anchor=[0, 0.5]),
        text("Hint", [300, 20], "每日首次打开自动签到，VIP达到要求奖励翻倍", 19, "#fff2cc", outline=False),
    ])
    for s in slots:
        s["position"] = [s["position"][0] - 20, s["position"][1] - 150]
    board["children"] += slots
    return doc(panel("SignIn", [0, 0], [640, 960], [
        panel("Panel_SignCenter", [0, 0], [640, 960], bgColor="#000000", bgOpacity=120),
        board,
        text("CloseHint", [320, 126], "点击空白处关闭", 20, "#fff2cc"),
    ]))


def sign_in_node():
    return doc(panel("SignInNode", [0, 0], [80, 92], anchor=[0.5, 0.5], children=[
        image("SignBg", [40, 46], S + "day_bg.png", touchEnabled=True),
        {"type": "Node", "name": "ItemIcon", "position": [40, 50], "z": 1},
        bm("Label_ItemNum", [76, 16], "0", z=2, anchor=[1, 0.5]),
        image("VipIcon", [20, 78], S + "v1.png", visible=False, z=2),
        image("CanSignBg", [40, 46], S + "can_sign.png", visible=False, z=3),
        image("SignOverIcon", [40, 46], S + "sign_over.png", visible=False, z=4),
    ]))


def write(rel, d):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(d, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    write("GiftLayer/GiftLayer.json", gift_scene())
    write("GiftLayer/OHGiftLayer.json", list_tab("OHGiftLayer", G + "oh/zhaomutitle.png"))
    write("GiftLayer/LvUpGift.json", list_tab("LvUpGift", G + "lvup/lvtitle.png"))
    write("GiftLayer/OHGiftItem.json", gift_item())
    write("GiftLayer/FirstChargeGiftLayer.json", first_charge())
    write("SignIn/SignIn.json", sign_in())
    write("SignIn/SignInNode.json", sign_in_node())


if __name__ == "__main__":
    main()
