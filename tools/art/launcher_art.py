#!/usr/bin/env python3
"""Draws the update scene's simple art (background, logo, loading bar and its frame, the retry box).

Run from the repository root: python3 tools/art/launcher_art.py. Only the standard library is used.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import box, button  # noqa: E402
import math  # noqa: E402

from login_art import clamp, gradient, png  # noqa: E402


def logo(w, h, rgb):
    """The update scene's emblem: a glowing disc in a ring, fading into the background around it."""
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.36
    def px(x, y):
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        glow = max(0.0, 1.0 - d / (r * 1.6)) ** 2
        ring = max(0.0, 1.0 - abs(d - r) / 5.0)
        core = max(0.0, 1.0 - d / r) ** 0.6 if d < r else 0.0
        body = 1.0 if d < r else 0.0
        col = [rgb[i] * (0.55 + 0.6 * core) + 255 * 0.8 * ring for i in range(3)]
        return (clamp(col[0]), clamp(col[1]), clamp(col[2]), clamp(255 * max(body, ring, 0.7 * glow)))
    return px


def main():
    png("res/bg/updateBg.png", 640, 960, gradient(640, 960, (24, 30, 64), (6, 8, 18)))
    png("res/Json/LoginScene/logo.png", 400, 200, logo(400, 200, (230, 180, 60)))
    g = "res/gameloading/"
    box(g + "loadingtiao.png", 560, 36, 16, (16, 14, 28, 230), (200, 170, 110, 255), 3)
    box(g + "loading.png", 552, 28, 12, (70, 190, 90, 255))
    m = "res/Json/MessageBox/"
    box(m + "changguikuang.png", 520, 300, 22, (245, 230, 200, 255), (170, 120, 70, 255), 4)
    # Cancel is grey, retry green.
    button(m + "bt_quxiao_normal.png", m + "bt_quxiao_click.png", 180, 70, 20, (150, 150, 150, 255), (255, 255, 255, 200), 3)
    button(m + "bt_queding_normal.png", m + "bt_queding_click.png", 180, 70, 20, (60, 170, 80, 255), (255, 255, 255, 200), 3)


if __name__ == "__main__":
    main()
