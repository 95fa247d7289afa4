#!/usr/bin/env python3
"""Writes the mailbox's layouts (binary form: the screen, a mail row, the attachment panel) and the
world chat's layout into res/Json. Run from anywhere: python3 tools/art/social_layouts.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import button, doc, panel, text  # noqa: E402
from stunt_cure_layouts import image, write  # noqa: E402

M = "Json/MailLayer/"
C = "Json/chatting/chat/"


def left(w):
    return dict(w, anchor=[0, 0.5])


def mail_layer():
    return doc(panel("MailLayer", [0, 0], [640, 960], [
        panel("Panel", [0, 0], [640, 960], bgColor="#000000", bgOpacity=110, touchEnabled=True),
        image("bg_01", [320, 470], M + "bg_01.png", size=[640, 540], touchEnabled=True),
        text("Title", [320, 710], "邮 件", 30),
        left(text("CapacityTitle", [60, 668], "邮箱容量", 22)),
        image("ProgressBg", [320, 668], M + "bar_bg.png", size=[250, 22]),
        {"type": "LoadingBar", "name": "ProgressBar", "position": [320, 668], "size": [244, 16], "percent": 0,
         "images": {"bar": M + "bar.png"}},
        left(text("num_label", [462, 668], "0/20", 24, "#ffe27a")),
        image("bg_02", [320, 450], M + "bg_02.png", size=[640, 400]),
        {"type": "ListView", "name": "ListView", "position": [0, 255], "size": [640, 390],
         "direction": "vertical", "itemMargin": 6, "bounce": False},
        text("MailNull_label", [320, 450], "", 30, "#fff2cc"),
        button("AllReceive_btn", [320, 226], [200, 52], "一键领取"),
        text("quxiao", [320, 150], "点击空白处关闭", 24, "#fff2cc"),
    ]))


def mail_row():
    body = panel("Panel", [20, 0], [600, 112], touchEnabled=True,
                 images={"background": M + "row_bg.png"}, children=[
                     image("MailIcon", [56, 56], M + "mail_icon.png"),
                     left(text("TitleLabel", [106, 84], "", 24)),
                     left(text("SenderTitle", [106, 52], "发件人：", 20, "#e8d2b0")),
                     left(text("Sender", [186, 52], "", 20, "#ffe27a")),
                     left(text("timeLabel", [106, 22], "", 18, "#e8d2b0")),
                     left(text("timeupLabel", [250, 22], "", 18, "#ff9c7a")),
                 ])
    return doc(panel("MailTemplate", [0, 0], [640, 112], [
        body,
        dict(button("Receive_btn", [548, 56], [116, 50], "领取"), z=2),
    ]))


def mail_goods():
    # The count stands under the cell, clear of the icon and of a card's name on it.
    item = image("item", [0, 0], M + "item_bg.png", size=[90, 90], anchor=[0, 0], touchEnabled=True, children=[
        dict(text("count_label", [45, -2], "X0", 20, "#ffffff"), anchor=[0.5, 1], z=5)])
    return doc(panel("MailRTemplate", [0, 0], [640, 960], [
        image("PanelBg", [320, 460], M + "panel_bg.png", size=[600, 440], touchEnabled=True),
        text("PanelTitle", [320, 648], "邮件内容", 28),
        # Dark on the light paper of the panel.
        dict(text("text", [50, 616], "", 22, "#5a2c14", outline=False), anchor=[0, 1], autoSize=False,
             size=[540, 170]),
        left(text("ItemTitle", [50, 424], "附件", 22)),
        {"type": "ListView", "name": "Item_ListView", "position": [50, 268], "size": [540, 142],
         "direction": "horizontal", "itemMargin": 14, "bounce": False, "children": [item]},
        button("close_btn", [588, 650], [52, 52], "X", normal=M + "close.png", pressed=M + "close.png"),
    ]))


def colour_button(n):
    return button("Colour_%d" % n, [92 + (n - 1) * 76, 300], [64, 64], "", normal=C + "colour_%d.png" % n,
                  pressed=C + "colour_%d.png" % n, tag=10 + n)


def chatting():
    faces = ["happy", "angry", "sorrow", "glad", "logy"]
    normal = panel("NormalPanel", [0, 140], [640, 640], tag=901, children=[
        # Inside the window's border: the rows are as wide as the list.
        {"type": "ListView", "name": "ChatList", "tag": 902, "position": [16, 140], "size": [608, 500],
         "direction": "vertical", "itemMargin": 6, "bounce": False},
        image("FieldBg", [250, 92], C + "field_bg.png", size=[470, 52]),
        dict({"type": "TextField", "name": "ChatField", "tag": 1001, "position": [24, 92], "size": [440, 44],
              "placeholder": "请输入聊天内容", "maxLength": 100,
              "font": {"file": "Font/FZY4JW.TTF", "size": 24, "color": "#5a2c14"}}, anchor=[0, 0.5]),
        button("SendBtn", [560, 92], [120, 56], "发送", tag=801),
    ] + [button("Face_%d" % n, [44 + (n - 1) * 64, 32], [52, 52], "", normal=C + faces[n - 1] + ".png",
                pressed=C + faces[n - 1] + ".png", tag=700 + n) for n in range(1, 6)] + [
        button("PaletteBtn", [400, 32], [110, 48], "颜色", tag=905),
    ])
    shout = panel("ShoutPanel", [0, 140], [640, 640], tag=903, visible=False, children=[
        text("ShoutTip", [320, 340], "喊话频道暂未开放", 26, "#fff2cc")])
    palette = panel("Palette", [0, 0], [640, 960], tag=9999, bgColor="#000000", bgOpacity=120, touchEnabled=True,
                    visible=False, children=[
                        image("PaletteBg", [320, 300], C + "palette_bg.png", size=[580, 120]),
                    ] + [colour_button(n) for n in range(1, 8)])
    return doc(panel("ChatLayer", [0, 0], [640, 960], [
        panel("Mask", [0, 0], [640, 960], bgColor="#000000", bgOpacity=150, touchEnabled=True),
        image("Frame", [320, 478], C + "frame.png", size=[640, 736]),
        {"type": "CheckBox", "name": "NormalTab", "tag": 802, "position": [96, 812], "size": [150, 56],
         "images": {"background": C + "tab_nor.png", "cross": C + "tab_sel.png"},
         "children": [text("Title", [75, 28], "世界", 26)]},
        {"type": "CheckBox", "name": "ShoutTab", "tag": 803, "position": [256, 812], "size": [150, 56],
         "images": {"background": C + "tab_nor.png", "cross": C + "tab_sel.png"},
         "children": [text("Title", [75, 28], "喊话", 26)]},
        button("CloseBtn", [596, 812], [56, 56], "X", normal="Json/MailLayer/close.png",
               pressed="Json/MailLayer/close.png", tag=812),
        normal, shout, dict(palette, z=10),
    ]))


def main():
    write("MailLayer/MailLayer.csb", mail_layer(), binary=True)
    write("MailLayer/MailTemplate.csb", mail_row(), binary=True)
    write("MailLayer/MailRTemplate.csb", mail_goods(), binary=True)
    write("chatting/chatting.json", chatting())


if __name__ == "__main__":
    main()
