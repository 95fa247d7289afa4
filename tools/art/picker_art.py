#!/usr/bin/env python3
"""Draws the card picker's simple art: the screen's frame and top bar, the leave slot and its
button, the list's nine-slice backdrop, the filter and sort buttons and their pop-up panels.

Run from the repository root: python3 tools/art/picker_art.py. Only the standard library is used.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas  # noqa: E402

G = "res/Json/GameBaseLayer/CardSelUI/"
BROWN = (138, 65, 44, 255)
GOLD = (230, 190, 110, 255)


def box(path, w, h, r, fill, border=None, bw=0):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, r, fill, border, bw)
    c.save(path)


def button(path, w, h, top, bottom):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, h // 3, BROWN)
    inner = Canvas(w - 6, h - 6)
    inner.vgradient(0, 0, w - 6, h - 6, top, bottom)
    for y in range(h - 6):
        for x in range(w - 6):
            i = (y * (w - 6) + x) * 4
            c.blend(x + 3, y + 3, tuple(inner.px[i:i + 4]), 1.0 if (3 < x < w - 10 or 3 < y < h - 10) else 0.6)
    c.rounded(6, 4, w - 12, (h - 8) // 2, h // 5, (255, 255, 255, 50))
    c.save(path)


def leave_slot(path):
    c = Canvas(95, 204)
    c.rounded(0, 0, 95, 204, 8, (40, 30, 28, 200), GOLD, 2)
    for k in range(6):  # a dashed inner edge
        c.rounded(8, 10 + k * 32, 2, 18, 1, (230, 190, 110, 140))
        c.rounded(85, 10 + k * 32, 2, 18, 1, (230, 190, 110, 140))
    # an arrow leaving the slot
    c.polygon([(30, 60), (60, 60), (60, 46), (80, 70), (60, 94), (60, 80), (30, 80)], (230, 190, 110, 220))
    c.save(path)


def main():
    os.makedirs(G, exist_ok=True)
    leave_slot(G + "map_out.png")
    button(G + "btn_outteam_nor.png", 98, 42, (235, 110, 80, 255), (170, 50, 40, 255))
    button(G + "btn_outteam_pre.png", 98, 42, (170, 60, 45, 255), (120, 30, 25, 255))
    button(G + "btn_type.png", 150, 54, (250, 210, 120, 255), (200, 130, 50, 255))
    button(G + "btn_back.png", 110, 54, (120, 170, 220, 255), (50, 90, 160, 255))
    button(G + "btn_pick.png", 170, 58, (250, 220, 150, 255), (210, 150, 70, 255))
    box("res/Json/TaskScene/map_nine.png", 48, 48, 12, (52, 36, 30, 255), GOLD, 2)
    top = Canvas(640, 230)
    top.vgradient(0, 0, 640, 230, (110, 70, 50, 255), (60, 36, 28, 255))
    top.rounded(6, 6, 628, 218, 14, (0, 0, 0, 0), GOLD, 3)
    top.save(G + "map_topbar.png")
    box(G + "map_popup.png", 440, 560, 20, (70, 46, 36, 245), GOLD, 4)
    box(G + "map_label.png", 150, 40, 10, (30, 20, 18, 200), (180, 140, 80, 255), 1)


if __name__ == "__main__":
    main()
