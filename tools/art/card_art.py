#!/usr/bin/env python3
"""Draws the card tile's simple art: backgrounds and frames by quality, the info strip, HP bars,
shades, the lock, team badges, the small career marks, the level plate, the strengthen strip,
the cure panel and the fallback portrait.

Run from the repository root: python3 tools/art/card_art.py. Only the standard library is used.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas, box  # noqa: E402

T = "res/Json/cardTemplate/typeBorder/"
C = "res/Json/GameBaseLayer/CardSelUI/"
U = "res/Json/GameBaseLayer/cardUI/"
E = "res/Json/EditCard/"

QUALITIES = {"green": (60, 150, 70), "blue": (50, 100, 190), "purple": (130, 60, 170),
             "yellow": (210, 160, 40), "red": (190, 40, 40)}
BROWN = (138, 65, 44, 255)


def quality_art(name, rgb):
    c = Canvas(95, 204)
    dark = tuple(max(0, v // 3) for v in rgb)
    c.vgradient(0, 0, 95, 204, tuple(min(255, v + 60) for v in rgb), dark)
    c.save(T + "map_%sbg.png" % name)
    f = Canvas(101, 210)
    f.rounded(0, 0, 101, 210, 8, (0, 0, 0, 0), rgb + (255,), 5)
    f.rounded(4, 4, 93, 202, 6, (0, 0, 0, 0), (255, 230, 170, 200), 1)
    f.save(T + "map_cardframe_%s.png" % name)


def portrait_default(path):
    c = Canvas(86, 150)
    c.disc(43, 45, 24, (235, 215, 190, 255), BROWN, 2)
    c.polygon([(8, 150), (78, 150), (70, 85), (16, 85)], (120, 90, 140, 255))
    c.save(path)


def star_sheet(folder, size=20, frames=14):
    """The star's 14 frames in one row: a gold star whose glint turns once around."""
    import math
    c = Canvas(size * frames, size)
    entries = []
    for i in range(frames):
        x0, cx, cy = i * size, i * size + size / 2, size / 2
        pts = []
        for k in range(10):
            r = size / 2 - 1 if k % 2 == 0 else size / 4
            a = math.pi / 2 + k * math.pi / 5
            pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
        c.polygon(pts, (250, 200, 60, 255))
        a = 2 * math.pi * i / frames
        c.disc(cx + 3 * math.cos(a), cy + 3 * math.sin(a), 2, (255, 255, 230, 230))
        entries.append("<key>star%d.png</key><dict><key>frame</key><string>{{%d,0},{%d,%d}}</string>"
                       "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                       "<key>sourceSize</key><string>{%d,%d}</string></dict>" % (i + 1, x0, size, size, size, size))
    c.save(folder + "star.png")
    with open(folder + "star.plist", "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>frames</key><dict>'
                + "".join(entries) + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                "<key>textureFileName</key><string>star.png</string></dict></dict></plist>\n")


def main():
    star_sheet("res/effect/star/")
    for name, rgb in QUALITIES.items():
        quality_art(name, rgb)
    portrait_default(C + "portrait_default.png")
    box(C + "map_smallinf.png", 101, 80, 6, (250, 236, 205, 245), BROWN, 2)  # name, HP and bar in three rows
    for name, rgb in (("green", (70, 200, 80)), ("yellow", (230, 190, 40)), ("red", (210, 50, 40))):
        box(U + "bar_%s.png" % name, 86, 8, 3, rgb + (255,))
    box(C + "shade_samekind.png", 95, 204, 6, (20, 20, 20, 150))
    box(C + "shade_geton.png", 95, 204, 6, (40, 90, 40, 140))
    box(C + "shade_detail.png", 95, 204, 6, (0, 0, 0, 215))  # the stats read on it, not on the portrait
    lock = Canvas(24, 28)
    lock.rounded(6, 0, 12, 16, 6, (0, 0, 0, 0), (230, 230, 230, 255), 3)
    lock.rounded(2, 11, 20, 17, 3, (230, 190, 60, 255), BROWN, 2)
    lock.save(C + "map_lock.png")
    team_colours = [(200, 60, 60), (60, 120, 210), (60, 170, 80), (200, 150, 40)]
    for n, rgb in enumerate(team_colours, 1):
        c = Canvas(26, 26)
        c.disc(13, 13, 12, rgb + (255,), (255, 240, 200, 255), 2, shade=0.3)
        for i in range(n):
            c.rounded(6 + i * 4, 8, 2, 10, 1, (255, 255, 255, 255))
        c.save(C + "map_team0%d.png" % n)
    career_colours = [(90, 90, 110), (200, 70, 60), (60, 160, 210), (90, 170, 90), (160, 90, 200)]
    for n, rgb in enumerate(career_colours, 1):
        c = Canvas(24, 24)
        c.disc(12, 12, 11, rgb + (255,), (255, 240, 200, 255), 2, shade=0.3)
        c.save(E + "cardUI/career/carrer_h%d.png" % n)
        # The detail pages' and the reveal's larger badge.
        c = Canvas(36, 36)
        c.disc(18, 18, 16, rgb + (255,), (255, 240, 200, 255), 3, shade=0.3)
        c.disc(18, 18, 6, (255, 250, 230, 255))
        c.save(E + "cardUI/career/carrer_%d.png" % n)
    box(E + "ui/map_dengjidiban.png", 64, 22, 8, (60, 40, 30, 220), (230, 190, 110, 255), 1)
    box(E + "ui/map_lvword.png", 20, 12, 3, (255, 220, 120, 255))
    box(E + "strenUi/shuxingneirong.png", 76, 30, 5, (40, 30, 60, 230), (230, 190, 110, 255), 1)
    box(E + "strenUi/maxword.png", 20, 12, 3, (240, 80, 60, 255))
    box(U + "map_curecard.png", 101, 122, 6, (250, 236, 205, 245), BROWN, 2)


if __name__ == "__main__":
    main()
