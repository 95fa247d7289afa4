#!/usr/bin/env python3
"""Writes the gift-code box's layout into res/Json. Run from anywhere: python3 tools/art/cdkey_layouts.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import FONT, button, doc, panel, text  # noqa: E402
from stunt_cure_layouts import image, write  # noqa: E402

K = "Json/CDKeyLayer/"


def cdkey_layer():
    field = {"type": "TextField", "name": "EditBox", "position": [40, 10], "size": [340, 46], "anchor": [0, 0],
             "placeholder": "请输入兑换码", "maxLength": 64, "font": {"file": FONT, "size": 26, "color": "#5a2e14"}}
    box = image("bg", [320, 500], K + "bg.png", size=[540, 340], touchEnabled=True, children=[
        image("gift", [92, 272], K + "gift.png"),
        text("Title", [270, 290], "礼包兑换", 34),
        text("Hint", [270, 226], "输入兑换码，领取专属礼包", 22, "#ffe6b0", outline=False),
        image("field", [270, 164], K + "field.png", size=[420, 66], children=[field]),
        button("GetBtn", [270, 86], [200, 64], "兑 换", normal=K + "btn.png", pressed=K + "btn_p.png"),
        text("Close", [270, 30], "点击空白处关闭", 20, "#e8d2b0", outline=False),
    ])
    return doc(panel("CDKeyLayer", [0, 0], [640, 960], [
        panel("Panel_Center", [0, 0], [640, 960], bgColor="#000000", bgOpacity=170, touchEnabled=True),
        box,
    ]))


def main():
    write("CDKeyLayer/CDKeyLayer.json", cdkey_layer())


if __name__ == "__main__":
    main()
