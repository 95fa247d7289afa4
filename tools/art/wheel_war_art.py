#!/usr/bin/env python3
"""Draws the wheel-war screens' pictures into the build's resource folder: panel and list item
backgrounds, buttons and tabs, card slots with their add mark, the portrait frame and an empty
head, a star, the title plate and the backgrounds of ranks 1 to 3 (the search caption is the arena's).

Usage: wheel_war_art.py OUT_DIR TABLE_DIR (Pillow).
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import face, save  # noqa: E402

GOLD = (230, 190, 110, 255)
BROWN = (110, 60, 30, 255)


def star(path):
    img = Image.new("RGBA", (80, 80), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    import math
    pts = []
    for k in range(10):
        r = 38 if k % 2 == 0 else 16
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((40 + r * math.cos(a), 40 + r * math.sin(a)))
    d.polygon(pts, fill=(255, 210, 60, 255), outline=(160, 100, 20, 255))
    save(img.resize((20, 20), Image.LANCZOS), path)


def add_mark(path):
    img = face(64, 64, 32, (60, 40, 25, 200), GOLD, 3, shine=False)
    d = ImageDraw.Draw(img)
    d.rectangle((29, 14, 35, 50), fill=GOLD)
    d.rectangle((14, 29, 50, 35), fill=GOLD)
    save(img, path)


def head(path):
    img = face(80, 80, 8, (70, 80, 95, 255), None, 0, shine=False)
    d = ImageDraw.Draw(img)
    d.ellipse((26, 12, 54, 40), fill=(150, 160, 175, 255))
    d.pieslice((14, 40, 66, 96), 180, 360, fill=(150, 160, 175, 255))
    save(img, path)


def rank_bg(path, fill, border):
    img = face(576, 106, 14, fill, border, 4)
    save(img, path)


def main(out):
    b = os.path.join(out, "Json", "BattleAmongScene")
    save(face(610, 600, 20, (58, 36, 24, 255), GOLD, 3, shine=False), os.path.join(b, "panel_bg.png"))
    save(face(576, 106, 14, (92, 60, 38, 235), (170, 130, 80, 255), 2, shine=False), os.path.join(b, "item_bg.png"))
    save(face(118, 60, 14, (176, 74, 40, 255), (255, 214, 140, 255), 3), os.path.join(b, "btn.png"))
    save(face(118, 60, 14, (130, 52, 28, 255), (255, 214, 140, 255), 3, shine=False), os.path.join(b, "btn_p.png"))
    save(face(150, 52, 12, (80, 56, 40, 255), (160, 120, 80, 255), 2, shine=False), os.path.join(b, "tab_nor.png"))
    save(face(150, 52, 12, (196, 120, 40, 255), (255, 226, 150, 255), 3), os.path.join(b, "tab_sel.png"))
    save(face(88, 110, 10, (40, 28, 20, 200), (150, 110, 70, 255), 2, shine=False), os.path.join(b, "slot.png"))
    save(face(80, 80, 8, (0, 0, 0, 0), GOLD, 4, shine=False), os.path.join(b, "head_frame.png"))
    save(face(300, 56, 20, (120, 40, 30, 235), GOLD, 3), os.path.join(b, "title_bg.png"))
    add_mark(os.path.join(b, "add.png"))
    head(os.path.join(b, "head.png"))
    star(os.path.join(b, "star.png"))
    rank_bg(os.path.join(b, "bg_Rank1.png"), (200, 150, 40, 255), (255, 236, 150, 255))
    rank_bg(os.path.join(b, "bg_Rank2.png"), (150, 156, 170, 255), (235, 240, 250, 255))
    rank_bg(os.path.join(b, "bg_Rank3.png"), (160, 96, 50, 255), (240, 190, 140, 255))


if __name__ == "__main__":
    main(sys.argv[1])
