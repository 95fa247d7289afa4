#!/usr/bin/env python3
"""Draws the explore pictures into the build's resource folder: the day and night scenery the
fight art lacks, the action button faces and kind captions, the library slot backgrounds and
event icons, the depth cells, the venture pictures and the panels, buttons and marks of the
explore, purchase and venture layouts.

Usage: explore_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, face, save  # noqa: E402

BROWN = (138, 65, 44, 255)
GOLD = (230, 190, 110, 255)
# The ground colours of the scenery drawn here, by background number.
GROUNDS = {6: (120, 120, 130), 8: (170, 90, 60)}
LEVEL_COLOURS = [(90, 170, 90), (80, 140, 200), (170, 110, 210), (220, 170, 60), (220, 90, 60), (200, 60, 120)]


def font(size):
    return ImageFont.truetype(FONT, size)


def caption(img, text, size, colour=(255, 245, 220, 255), xy=None):
    d = ImageDraw.Draw(img)
    w, h = img.size
    d.text(xy or (w // 2, h // 2), text, font=font(size), fill=colour, anchor="mm", stroke_width=2, stroke_fill=BROWN)
    return img


def scenery(bg, night):
    w, h = 640, 1136
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    top, low = ((12, 18, 48), (40, 50, 96)) if night else ((110, 170, 230), (200, 225, 245))
    for y in range(h):
        t = y / h
        d.line([(0, y), (w, y)], fill=tuple(int(top[i] + (low[i] - top[i]) * t) for i in range(3)) + (255,))
    rnd = random.Random(bg * 7 + night)
    if night:
        for _ in range(120):
            x, y = rnd.randrange(w), rnd.randrange(int(h * 0.55))
            d.point((x, y), fill=(255, 255, 230, 255))
        d.ellipse((470, 110, 560, 200), fill=(250, 245, 210, 255))
    else:
        d.ellipse((460, 100, 560, 200), fill=(255, 230, 120, 255))
        for _ in range(4):
            x, y = rnd.randrange(w), rnd.randrange(120, 420)
            for k in range(3):
                d.ellipse((x + k * 34, y - 14 * (k % 2), x + k * 34 + 70, y + 40), fill=(250, 250, 255, 230))
    ground = GROUNDS.get(bg, (100, 140, 80))
    shade = 0.45 if night else 1.0
    for layer, base in enumerate((0.62, 0.7, 0.8)):
        col = tuple(int(c * shade * (0.75 + 0.12 * layer)) for c in ground) + (255,)
        pts = [(0, h)]
        for x in range(0, w + 40, 40):
            pts.append((x, h * base + math.sin(x / 90 + layer * 2 + bg) * 40 - rnd.randrange(30)))
        pts.append((w, h))
        d.polygon(pts, fill=col)
    d.rectangle((0, int(h * 0.86), w, h), fill=tuple(int(c * shade * 0.7) for c in ground) + (255,))
    return img


def medallion(size, fill, rim, text=None, tsize=30):
    s = 4
    img = Image.new("RGBA", (size * s, size * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((4 * s, 4 * s, (size - 4) * s, (size - 4) * s), fill=fill, outline=rim, width=5 * s)
    d.ellipse((18 * s, 18 * s, (size - 18) * s, (size - 18) * s), outline=tuple(min(255, c + 50) for c in rim[:3]) + (200,),
              width=2 * s)
    img = img.resize((size, size), Image.LANCZOS)
    return caption(img, text, tsize) if text else img


def event_icon(kind):
    img = Image.new("RGBA", (80, 80), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if kind == 200:  # open ground
        d.ellipse((14, 44, 66, 66), fill=(150, 120, 80, 255))
        d.line((40, 20, 40, 50), fill=(90, 160, 60, 255), width=4)
    elif kind == 201:  # crystal
        d.polygon([(40, 8), (64, 34), (40, 72), (16, 34)], fill=(120, 200, 255, 255), outline=(230, 250, 255, 255))
        d.line((16, 34, 64, 34), fill=(230, 250, 255, 255), width=2)
    elif kind == 202:  # gold
        d.ellipse((12, 12, 68, 68), fill=(240, 200, 60, 255), outline=(160, 110, 20, 255), width=4)
        caption(img, "金", 26, (130, 80, 10, 255))
    elif kind == 203:  # plunder: crossed blades
        d.line((16, 64, 64, 16), fill=(220, 220, 230, 255), width=7)
        d.line((16, 16, 64, 64), fill=(220, 220, 230, 255), width=7)
        d.ellipse((34, 34, 46, 46), fill=(200, 60, 40, 255))
    else:  # boss
        d.ellipse((14, 10, 66, 60), fill=(230, 225, 215, 255))
        d.rectangle((26, 52, 54, 70), fill=(230, 225, 215, 255))
        d.ellipse((24, 26, 38, 40), fill=(60, 20, 20, 255))
        d.ellipse((42, 26, 56, 40), fill=(60, 20, 20, 255))
    return img


def main():
    out = sys.argv[1]
    e = os.path.join(out, "Json/Explore/")
    i = os.path.join(out, "photo/eventIcon/")
    v = os.path.join(out, "photo/ventureIcon/")
    # The levels' scenery shares the fight backgrounds (3, 5 and 9 of the fight art, night 8 of the
    # recruit art); only the pictures nobody else draws are drawn here.
    for bg, night in ((6, False), (6, True), (8, False)):
        save(scenery(bg, night), os.path.join(out, "bg/%s/%d.png" % ("heiye" if night else "baitian", bg)))
    for lvl, col in enumerate(LEVEL_COLOURS, 1):
        save(medallion(150, col + (235,), (255, 240, 200, 255)), i + "big_%d.png" % lvl)
        cell = Image.new("RGBA", (5, 22), col + (255,))
        ImageDraw.Draw(cell).line((4, 0, 4, 21), fill=(30, 20, 10, 160))
        save(cell, i + "grid_%d.png" % lvl)
    save(medallion(150, (110, 110, 110, 235), (190, 190, 190, 255)), i + "big_gray.png")
    for k, word in enumerate(["探路", "搜寻", "深入"], 1):
        save(caption(Image.new("RGBA", (110, 48), (0, 0, 0, 0)), word, 32), i + "explore_%d.png" % k)
    floors = [(120, 90, 60), (60, 110, 170), (170, 140, 40), (160, 60, 50), (110, 60, 150)]
    for k, col in enumerate(floors, 1):
        save(face(100, 100, 16, col + (240,), GOLD, 3), i + "small_%d.png" % k)
    save(face(100, 100, 16, (80, 80, 80, 230), (150, 150, 150, 255), 3), i + "small_gray.png")
    for kind in range(200, 205):
        save(event_icon(kind), i + "%d.png" % kind)

    scheme_cols = [(220, 180, 60), (80, 160, 220), (160, 120, 80), (180, 80, 200)]
    for s, col in enumerate(scheme_cols, 1):
        save(medallion(90, col + (240,), (255, 240, 200, 255), "冒险", 22), v + "seek_%d.png" % s)
        save(caption(face(96, 40, 12, col + (235,), GOLD, 2), "方案%d" % s, 20), v + "scheme_%d.png" % s)
    for c, word in enumerate(["60分", "120分", "240分"], 1):
        save(caption(face(96, 40, 12, (70, 60, 50, 235), GOLD, 2), word, 20), v + "time_%d.png" % c)

    # Panels at the size their layouts show them (no stretching, no slice seams).
    dark, rim = (40, 28, 22, 235), (150, 110, 70, 255)
    for name, w, h, fill, border, bw in (("run_bg", 360, 150, dark, GOLD, 4), ("frame_bg", 600, 860, (40, 28, 22, 255), GOLD, 4),
                                        ("floor_bg", 500, 440, (40, 28, 22, 250), GOLD, 4),
                                        ("bar_bg", 636, 200, (30, 22, 18, 200), rim, 3),
                                        ("say_bg", 420, 140, (50, 36, 26, 240), GOLD, 3),
                                        ("boss_say_bg", 350, 140, (60, 26, 22, 240), GOLD, 3),
                                        ("tip_bg", 260, 90, (30, 24, 18, 235), GOLD, 3),
                                        ("detail_bg", 220, 110, (30, 24, 18, 245), GOLD, 3),
                                        ("depth_bg", 500, 50, (26, 20, 16, 210), rim, 2),
                                        ("num_bg", 150, 50, (26, 20, 16, 230), rim, 2),
                                        ("team_bg", 560, 124, (60, 44, 32, 240), (180, 140, 90, 255), 3)):
        save(face(w, h, 16, fill, border, bw, shine=False), e + name + ".png")
    save(Image.new("RGBA", (640, 80), (30, 20, 14, 235)), e + "top_bg.png")
    for name, fill in (("btn", (176, 96, 40, 255)), ("btn_p", (140, 72, 30, 255))):
        save(face(160, 56, 18, fill, GOLD, 3), e + name + ".png")
    for name, fill in (("add", (60, 150, 60, 255)), ("add_p", (40, 110, 40, 255))):
        save(caption(face(40, 40, 10, fill, GOLD, 2), "+", 30), e + name + ".png")
    for name, word in (("arrow_l", "<"), ("arrow_r", ">")):
        for suffix, fill in (("", (120, 80, 40, 230)), ("_p", (90, 60, 30, 230))):
            save(caption(face(40, 80, 10, fill, GOLD, 2), word, 30), e + name + suffix + ".png")
    for name, word in (("collapse", "收起"), ("expand", "展开")):
        for suffix, fill in (("", (120, 80, 40, 240)), ("_p", (90, 60, 30, 240))):
            save(caption(face(64, 44, 12, fill, GOLD, 2), word, 18), e + name + suffix + ".png")
    dot = Image.new("RGBA", (20, 20), (0, 0, 0, 0))
    ImageDraw.Draw(dot).ellipse((1, 1, 18, 18), fill=(230, 30, 30, 255), outline=(255, 220, 200, 255))
    save(dot, e + "red_dot.png")
    save(face(44, 44, 8, (40, 30, 20, 240), GOLD, 3, shine=False), e + "check_bg.png")
    tick = face(44, 44, 8, (40, 30, 20, 0), None, 0, shine=False)
    ImageDraw.Draw(tick).line((10, 22, 19, 32, 35, 11), fill=(120, 230, 90, 255), width=6)
    save(tick, e + "check_on.png")


if __name__ == "__main__":
    main()
