#!/usr/bin/env python3
"""Draws the section choosers' pictures that carry a text: the chapter titles, the section name
plates (normal, elite and daily sections share them by section number) and the pass stamp.

Run from the repository root with Pillow (Debian: python3-pil): python3 tools/art/chooser_labels.py.
The texts use the system CJK font (fonts-wqy-zenhei).
"""
import os
import sys

from PIL import ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, face, save  # noqa: E402

D = "res/photo/sectionDes/"
NUMBERS = "一二三四五六七八九十"


def labelled(w, h, r, fill, border, bw, text, size, colour):
    img = face(w, h, r, fill, border, bw)
    ImageDraw.Draw(img).text((w / 2, h / 2), text, font=ImageFont.truetype(FONT, size), fill=colour, anchor="mm")
    return img


def main():
    gold = (255, 230, 170, 255)
    for c in range(1, 4):
        save(labelled(420, 80, 22, (90, 40, 24, 240), (240, 200, 120, 255), 3, "第%s章" % NUMBERS[c - 1], 40, gold),
             D + "chapter%d.png" % c)
        for k in range(1, 5):
            save(labelled(180, 34, 12, (30, 20, 10, 220), (230, 190, 110, 255), 2, "第%d章 第%d节" % (c, k), 22, gold),
                 D + "inf%d.png" % (c * 10 + k))
    for k in range(1, 5):
        save(labelled(180, 34, 12, (30, 20, 10, 220), (230, 190, 110, 255), 2, "日常第%d节" % k, 22, gold),
             D + "inf%d.png" % (3000 + k))
    save(labelled(64, 40, 10, (200, 40, 30, 230), (255, 220, 180, 255), 3, "通关", 22, (255, 245, 230, 255)),
         "res/Json/SectionSel/pass.png")


if __name__ == "__main__":
    main()
