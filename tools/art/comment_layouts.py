#!/usr/bin/env python3
"""Writes the comment panel's layouts into res/Json/Comment: the main page, a comment row and the
editor. Run from anywhere: python3 tools/art/comment_layouts.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import button, doc, panel, text  # noqa: E402
from stunt_cure_layouts import image, write  # noqa: E402

C = "Json/Comment/"


def left(w):
    return dict(w, anchor=[0, 0.5])


def main_panel():
    page = image("CommentBg", [320, 480], C + "panel_bg.png", size=[600, 780], touchEnabled=True, children=[
        image("TitleNode", [300, 740], C + "commentTitle.png"),
        image("ListBg", [300, 410], C + "list_bg.png", size=[560, 600]),
        {"type": "ListView", "name": "ListView", "position": [20, 112], "size": [560, 596],
         "direction": "vertical", "itemMargin": 6, "bounce": False},
        button("AddCommentBtn", [180, 62], [190, 60], "写评论", normal=C + "btn.png", pressed=C + "btn_p.png"),
        {"type": "CheckBox", "name": "BarrageBtn", "position": [370, 62], "size": [44, 44],
         "images": {"background": C + "check_bg.png", "cross": C + "check_on.png"}},
        left(text("BarrageTip", [400, 62], "关闭弹幕", 24)),
        button("CloseBtn", [574, 754], [56, 56], "", normal=C + "close.png", pressed=C + "close.png"),
    ])
    return doc(panel("CommentMainPanel", [0, 0], [640, 960], [
        panel("Mask", [0, 0], [640, 960], bgColor="#000000", bgOpacity=150, touchEnabled=True),
        page,
        dict(panel("Panel_0", [0, 0], [640, 960]), z=5),
    ]))


def row():
    return doc(panel("ViewTextGrid", [0, 0], [560, 132], images={"background": C + "row_bg.png"}, children=[
        left(text("PlayerName", [22, 108], "", 22, "#ffe27a")),
        dict(text("NiceNum", [470, 108], "0", 22, "#ffffff"), anchor=[1, 0.5]),
        button("DoZanBtn", [512, 108], [48, 44], "", normal=C + "zan.png", pressed=C + "zan_p.png"),
    ]))


def editor():
    return doc(panel("CommentEditPanel", [0, 0], [640, 960], [
        panel("EditMask", [0, 0], [640, 960], bgColor="#000000", bgOpacity=80, touchEnabled=True),
        image("EditBg", [320, 500], C + "panel_bg.png", size=[580, 420], touchEnabled=True, children=[
            text("EditTitle", [290, 380], "发表评论", 28),
            image("TextFieldBg", [290, 240], C + "field_bg.png", size=[520, 150]),
            text("LeftWords", [290, 140], "", 22, "#fff2cc"),
            button("AddCommentBtn", [170, 66], [170, 60], "发 表", normal=C + "btn.png", pressed=C + "btn_p.png"),
            button("Close", [410, 66], [170, 60], "返 回", normal=C + "btn.png", pressed=C + "btn_p.png"),
        ]),
    ]))


def main():
    write("Comment/CommentMainPanel.json", main_panel())
    write("Comment/ViewTextGrid.json", row())
    write("Comment/CommentEditPanel.json", editor())


if __name__ == "__main__":
    main()
