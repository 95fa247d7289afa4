#!/usr/bin/env python3
"""Draws the home screens' simple art: the home background, the toolbar, the home buttons, the
settings and rename dialogs and the team screen's frames.

Run from the repository root: python3 tools/art/home_art.py. Only the standard library is used.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas, box, clamp  # noqa: E402

M = "res/Json/MainFrame/"
S = "res/Json/SettingLayer/"
G = "res/Json/GameBaseLayer/"
E = "res/Json/EditCard/ui/"


def round_button(path, size, rgb, ring=(255, 226, 150, 255)):
    c = Canvas(size, size)
    r = size / 2
    c.disc(r, r + 2, r - 2, (0, 0, 0, 110))
    c.disc(r, r, r - 3, rgb + (255,), ring, 4, shade=0.45)
    c.save(path)


def home_background(path, w=640, h=1136):
    rnd = random.Random(7)
    c = Canvas(w, h, (0, 0, 0, 255))
    c.vgradient(0, 0, w, int(h * 0.62), (22, 18, 58), (150, 80, 90))
    c.vgradient(0, int(h * 0.62), w, h, (60, 40, 50), (24, 18, 22))
    for _ in range(90):
        x, y = rnd.randrange(w), rnd.randrange(int(h * 0.45))
        c.blend(x, y, (255, 250, 220, 255), rnd.uniform(0.3, 1.0))
    c.disc(500, 170, 46, (255, 236, 190, 255), shade=0.15)
    # far hills, then a palace on the near ridge
    for layer, (base, amp, col) in enumerate(((700, 60, (70, 48, 84, 255)), (760, 40, (48, 32, 58, 255)))):
        pts = [(0, h)]
        for x in range(0, w + 40, 40):
            pts.append((x, base - amp * math.sin(x / (90 + 40 * layer) + layer)))
        pts.append((w, h))
        c.polygon(pts, col)
    dark = (30, 20, 34, 255)
    c.polygon([(150, 790), (490, 790), (460, 720), (180, 720)], dark)
    c.polygon([(120, 725), (520, 725), (320, 640)], (40, 26, 40, 255))
    c.polygon([(250, 650), (390, 650), (320, 590)], (46, 30, 44, 255))
    for x in (200, 260, 380, 440):
        c.rounded(x - 9, 735, 18, 36, 6, (255, 200, 110, 230))
    c.vgradient(0, 790, w, h, (36, 24, 30), (14, 10, 14))
    c.save(path)


def portrait(path, w, h, rgb):
    """A faceless figure in a cloak, for a card without its own picture."""
    c = Canvas(w, h)
    cx = w / 2
    c.polygon([(cx - w * 0.42, h), (cx - w * 0.3, h * 0.45), (cx + w * 0.3, h * 0.45), (cx + w * 0.42, h)],
              tuple(clamp(v * 0.7) for v in rgb) + (255,))
    c.polygon([(cx - w * 0.18, h * 0.5), (cx + w * 0.18, h * 0.5), (cx, h * 0.95)], rgb + (255,))
    c.disc(cx, h * 0.3, w * 0.17, (235, 205, 180, 255), shade=0.3)
    c.polygon([(cx - w * 0.2, h * 0.26), (cx + w * 0.2, h * 0.26), (cx + w * 0.14, h * 0.12), (cx - w * 0.14, h * 0.12)],
              (40, 30, 30, 255))
    c.save(path)


def main():
    home_background(M + "zmainBg.png")
    home_background(M + "bg_entrance.png")

    # toolbar
    c = Canvas(640, 130)
    # Opaque: the backdrop's moon must not show through the role summary.
    c.vgradient(0, 0, 640, 124, (40, 28, 24, 255), (70, 46, 34, 255))
    c.vgradient(0, 120, 640, 130, (230, 190, 110, 255), (150, 100, 50, 255))
    c.save(M + "topbar.png")
    c = Canvas(640, 104)
    c.vgradient(0, 0, 640, 6, (150, 100, 50, 255), (230, 190, 110, 255))
    c.vgradient(0, 6, 640, 104, (70, 46, 34, 255), (34, 22, 18, 255))
    c.save(M + "bottombar.png")
    box(M + "tab_nor.png", 86, 88, 14, (96, 66, 48, 255), (170, 130, 80, 255), 3)
    box(M + "tab_sel.png", 86, 88, 14, (200, 120, 40, 255), (255, 230, 150, 255), 4)
    c = Canvas(96, 96)
    c.disc(48, 48, 46, (60, 40, 30, 255), (240, 200, 110, 255), 5)
    c.disc(48, 40, 16, (230, 200, 170, 255), shade=0.3)
    c.polygon([(22, 86), (30, 62), (66, 62), (74, 86)], (120, 70, 50, 255))
    c.save(M + "head.png")
    box(M + "bar_bg.png", 200, 18, 9, (20, 14, 12, 230), (150, 110, 60, 255), 2)
    box(M + "bar_exp.png", 196, 14, 7, (80, 160, 240, 255))
    box(M + "bar_spirit.png", 196, 14, 7, (90, 210, 100, 255))
    for name, rgb in (("gold", (240, 190, 40)), ("diamond", (90, 200, 250)), ("crystal", (200, 110, 240))):
        c = Canvas(30, 30)
        c.disc(15, 15, 13, rgb + (255,), (255, 255, 255, 200), 2, shade=0.4)
        c.save(M + "icon_" + name + ".png")
    c = Canvas(36, 36)
    c.disc(18, 18, 16, (60, 170, 60, 255), (230, 255, 200, 255), 2, shade=0.3)
    c.rounded(9, 16, 18, 5, 2, (255, 255, 255, 255))
    c.rounded(16, 9, 5, 18, 2, (255, 255, 255, 255))
    c.save(M + "btn_plus.png")
    c = Canvas(64, 50)
    c.rounded(2, 6, 60, 42, 6, (245, 235, 210, 255), (150, 100, 60, 255), 3)
    c.polygon([(4, 9), (60, 9), (32, 32)], (215, 190, 150, 255))
    c.save(M + "btn_mail.png")
    c = Canvas(22, 22)
    c.disc(11, 11, 10, (235, 40, 30, 255), (255, 255, 255, 255), 2, shade=0.3)
    c.save(M + "reddot.png")
    box(M + "mask.png", 8, 8, 2, (0, 0, 0, 1))

    # home buttons
    for name, rgb in (("red", (190, 60, 50)), ("blue", (50, 110, 190)), ("green", (50, 150, 80)),
                      ("purple", (130, 70, 170)), ("gold", (200, 140, 40)), ("teal", (40, 150, 150))):
        round_button(M + "btn_" + name + ".png", 92, rgb)
    round_button(M + "btn_side.png", 78, (220, 110, 40))
    d = "res/Json/DoubleElevenLayer/"
    round_button(d + "nmqd.png", 78, (200, 60, 120))
    round_button(d + "nmqd_c.png", 78, (170, 40, 100))
    round_button(d + "btn_arbor_nor.png", 78, (60, 150, 70))
    round_button(d + "btn_arbor_pre.png", 78, (40, 120, 50))
    box("res/Json/zhezhaoban.png", 240, 50, 10, (0, 0, 0, 150), (200, 170, 110, 200), 2)
    round_button(M + "btn_fight.png", 160, (200, 50, 40), (255, 210, 90, 255))
    box(M + "btn_big.png", 250, 120, 24, (120, 60, 40, 245), (250, 210, 120, 255), 4)
    box(M + "panel_box.png", 580, 400, 28, (40, 26, 22, 235), (220, 180, 100, 255), 4)
    box(M + "dim.png", 8, 8, 1, (0, 0, 0, 150))
    portrait(M + "role_default.png", 300, 420, (110, 90, 150))

    # settings and rename
    box(S + "setting_bg.png", 540, 600, 28, (250, 240, 215, 255), (170, 120, 70, 255), 5)
    box(S + "slider_track.png", 300, 20, 10, (90, 70, 60, 255))
    box(S + "slider_progress.png", 300, 20, 10, (230, 150, 50, 255))
    c = Canvas(40, 40)
    c.disc(20, 20, 18, (255, 240, 200, 255), (170, 110, 50, 255), 3, shade=0.3)
    c.save(S + "slider_thumb.png")
    box(S + "check_bg.png", 44, 44, 8, (255, 250, 235, 255), (140, 100, 60, 255), 3)
    c = Canvas(44, 44)
    c.polygon([(8, 22), (14, 16), (20, 24), (34, 8), (40, 14), (20, 36)], (200, 60, 40, 255))
    c.save(S + "check_cross.png")
    box(S + "btn_orange.png", 200, 70, 20, (220, 120, 40, 255), (255, 220, 140, 255), 3)
    box(S + "expbar_bg.png", 320, 24, 12, (90, 70, 60, 255))
    box(S + "expbar.png", 316, 20, 10, (80, 160, 240, 255))
    box("res/Json/SelectBeginCard/rename_bg.png", 540, 380, 28, (250, 240, 215, 255), (170, 120, 70, 255), 5)

    # team screen
    # Opaque: the backdrop picture must not show through the panels drawn on it.
    box(G + "team_bg.png", 620, 780, 24, (60, 40, 32, 255), (200, 160, 90, 255), 4)
    box(G + "slot.png", 98, 275, 12, (110, 80, 60, 255), (210, 170, 100, 255), 3)
    c = Canvas(98, 275)
    c.rounded(0, 0, 98, 275, 10, (70, 50, 40, 255), (230, 190, 110, 255), 3)
    c.vgradient(4, 196, 94, 271, (40, 28, 22, 255), (20, 14, 10, 255))
    c.save(G + "card_frame.png")
    # the team tile's HP bar: its trough and the bar by state
    box(E + "map_guanka_bloodbg.png", 90, 12, 5, (30, 20, 16, 255), (120, 90, 60, 255), 1)
    for name, rgb in (("green", (70, 200, 80)), ("yellow", (230, 190, 40)), ("red", (210, 50, 40))):
        box(E + "map_guanka_%sblood.png" % name, 86, 8, 3, rgb + (255,))
    c = Canvas(60, 60)
    c.disc(30, 30, 27, (70, 160, 70, 255), (230, 255, 200, 255), 3, shade=0.3)
    c.rounded(15, 27, 30, 7, 3, (255, 255, 255, 255))
    c.rounded(27, 15, 7, 30, 3, (255, 255, 255, 255))
    c.save(G + "add.png")
    box(G + "tab_nor.png", 150, 60, 14, (96, 66, 48, 255), (170, 130, 80, 255), 3)
    box(G + "tab_sel.png", 150, 60, 14, (200, 120, 40, 255), (255, 230, 150, 255), 3)
    box(G + "team_nor.png", 110, 50, 12, (80, 56, 42, 255), (160, 120, 70, 255), 2)
    box(G + "team_sel.png", 110, 50, 12, (60, 120, 170, 255), (200, 230, 255, 255), 3)
    c = Canvas(40, 40)
    c.disc(20, 20, 18, (220, 60, 40, 255), (255, 230, 120, 255), 3, shade=0.3)
    c.save(G + "leader.png")
    box("res/Json/EditCard/cardUI/cardMaskblack.png", 98, 275, 12, (0, 0, 0, 120))


if __name__ == "__main__":
    main()
