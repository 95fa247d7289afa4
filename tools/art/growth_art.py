#!/usr/bin/env python3
"""Draws the growth tabs' simple art: the material picker's confirm button and the two training
scroll icons. Run from the repository root: python3 tools/art/growth_art.py (standard library)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas  # noqa: E402

BROWN = (138, 65, 44, 255)


def confirm(path, top, bottom):
    c = Canvas(96, 56)
    c.rounded(0, 0, 96, 56, 16, BROWN)
    c.vgradient(4, 4, 92, 52, top, bottom)
    # a tick
    c.polygon([(26, 28), (34, 20), (44, 30), (66, 10), (74, 18), (44, 46)], (255, 250, 230, 255))
    c.save(path)


def scroll(path, paper, rod):
    c = Canvas(40, 40)
    c.rounded(6, 8, 28, 24, 4, paper, BROWN, 2)
    c.rounded(2, 4, 36, 6, 3, rod)
    c.rounded(2, 30, 36, 6, 3, rod)
    c.save(path)


def main():
    d = "res/Json/GameBaseLayer/StrenCardUI/Choosecard/"
    os.makedirs(d, exist_ok=True)
    confirm(d + "btn_right_nor.png", (110, 200, 90, 255), (40, 130, 40, 255))
    confirm(d + "btn_right_pre.png", (70, 150, 60, 255), (30, 100, 30, 255))
    t = "res/Json/GameBaseLayer/trainUI/"
    os.makedirs(t, exist_ok=True)
    scroll(t + "dijijuanzhou.png", (240, 225, 180, 255), (120, 80, 40, 255))
    scroll(t + "gaojijuanzhou.png", (200, 170, 240, 255), (90, 50, 140, 255))
    return 0


if __name__ == "__main__":
    sys.exit(main())
