#!/usr/bin/env python3
"""Draws the legion screens' pictures into the build's resource folder: the camp backdrop, the
building face, the three banners a legion picks, the selection ring, the hall's bar, office marks,
level and star marks, the red dot, the recording and loading marks and the chat's voice marks.

Usage: legion_art.py OUT_DIR TABLE_DIR (Pillow).
"""
import os
import random
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import face, save  # noqa: E402

GOLD = (230, 190, 110, 255)
DARK = (60, 34, 18, 255)


def backdrop(path):
    w, h = 640, 960
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / h
        d.line([(0, y), (w, y)], fill=(int(40 + 50 * t), int(46 + 40 * t), int(70 - 20 * t), 255))
    # Hills, a stone wall across the middle and a dirt square before it.
    d.polygon([(0, 300), (160, 200), (330, 280), (480, 190), (640, 270), (640, 420), (0, 420)], fill=(52, 78, 56, 255))
    d.rectangle((0, 330, w, 380), fill=(118, 104, 92, 255))
    for x in range(0, w, 40):
        d.rectangle((x, 310, x + 24, 330), fill=(118, 104, 92, 255))
        d.line([(x, 330), (x, 380)], fill=(88, 76, 66, 255), width=2)
    d.rectangle((0, 380, w, h), fill=(112, 86, 58, 255))
    rnd = random.Random(7)
    for _ in range(400):
        x, y = rnd.randrange(w), rnd.randrange(390, h)
        d.ellipse((x, y, x + 3, y + 2), fill=(96, 72, 48, 255))
    # Banners on the wall.
    for x in (60, 580):
        d.line([(x, 200), (x, 330)], fill=DARK, width=5)
        d.polygon([(x, 205), (x + 44, 220), (x, 238)], fill=(190, 40, 40, 255))
    save(img, path)


def building(path):
    # The button's title sits at the middle, on the name plate across the house's front.
    w, h = 230, 150
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((30, 46, 200, 146), fill=(150, 110, 70, 255), outline=DARK, width=3)
    d.polygon([(10, 52), (115, 2), (220, 52)], fill=(160, 40, 36, 255), outline=DARK)
    d.rectangle((98, 104, 132, 146), fill=(70, 40, 20, 255))
    for x in (44, 160):
        d.rectangle((x, 108, x + 26, 132), fill=(240, 210, 120, 255), outline=DARK, width=2)
    plate = face(180, 44, 10, (60, 34, 18, 240), GOLD, 2, shine=False)
    img.alpha_composite(plate, (25, 53))
    save(img, path)


def banner(path, k):
    colours = {1: (190, 40, 40, 255), 2: (40, 90, 190, 255), 3: (40, 150, 70, 255)}
    s = 96
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((2, 2, s - 3, s - 3), fill=(50, 30, 16, 255), outline=GOLD, width=4)
    c = colours[k]
    d.polygon([(28, 22), (68, 22), (68, 60), (48, 76), (28, 60)], fill=c, outline=GOLD)
    # A sword, a shield ring or a star on the banner.
    if k == 1:
        d.line([(48, 28), (48, 66)], fill=(240, 240, 240, 255), width=4)
        d.line([(38, 56), (58, 56)], fill=GOLD, width=4)
    elif k == 2:
        d.ellipse((36, 32, 60, 56), outline=(240, 240, 240, 255), width=4)
    else:
        d.polygon([(48, 28), (53, 42), (66, 42), (55, 51), (59, 64), (48, 56), (37, 64), (41, 51), (30, 42), (43, 42)],
                  fill=(250, 230, 120, 255))
    save(img, path)


def ring(path, size, colour, width):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(img).ellipse((1, 1, size - 2, size - 2), outline=colour, width=width)
    save(img, path)


def dot(path, size, fill, border=None):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(img).ellipse((0, 0, size - 1, size - 1), fill=fill, outline=border, width=2 if border else 0)
    save(img, path)


def office(path, fill, mark):
    img = face(44, 44, 8, fill, GOLD, 2)
    d = ImageDraw.Draw(img)
    for i in range(mark):
        x = 22 - (mark - 1) * 7 + i * 14
        d.polygon([(x, 10), (x + 5, 22), (x, 34), (x - 5, 22)], fill=(255, 240, 180, 255))
    save(img, path)


def star(path):
    img = Image.new("RGBA", (24, 24), (0, 0, 0, 0))
    ImageDraw.Draw(img).polygon([(12, 1), (15, 9), (23, 9), (16, 14), (19, 23), (12, 17), (5, 23), (8, 14), (1, 9),
                                 (9, 9)], fill=(250, 220, 80, 255), outline=(150, 100, 20, 255))
    save(img, path)


def microphone(path):
    img = face(200, 200, 30, (20, 20, 20, 200), GOLD, 3, shine=False)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((80, 40, 120, 120), 20, fill=(230, 230, 230, 255))
    d.arc((64, 70, 136, 140), 0, 180, fill=(230, 230, 230, 255), width=6)
    d.line([(100, 140), (100, 165)], fill=(230, 230, 230, 255), width=6)
    save(img, path)


def loading(path):
    img = Image.new("RGBA", (48, 48), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(8):
        a = 255 - i * 28
        d.pieslice((2, 2, 45, 45), i * 45, i * 45 + 30, fill=(255, 255, 255, a))
    d.ellipse((14, 14, 33, 33), fill=(0, 0, 0, 0))
    save(img, path)


def wave(path, arcs):
    img = Image.new("RGBA", (36, 36), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((4, 15, 10, 21), fill=(60, 40, 20, 255))
    for i in range(arcs):
        r = 10 + i * 8
        d.arc((7 - r, 18 - r, 7 + r, 18 + r), -45, 45, fill=(60, 40, 20, 255), width=3)
    save(img, path)


def main():
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else "build/res", "Json", "LegionScene")
    backdrop(os.path.join(out, "legion_bg.png"))
    building(os.path.join(out, "building.png"))
    for k in (1, 2, 3):
        banner(os.path.join(out, "%d.png" % k), k)
    ring(os.path.join(out, "sel.png"), 100, (255, 230, 90, 255), 5)
    save(Image.new("RGBA", (4, 4), (0, 0, 0, 0)), os.path.join(out, "clear.png"))
    dot(os.path.join(out, "unread.png"), 14, (230, 40, 40, 255), (255, 255, 255, 255))
    wave(os.path.join(out, "wave1.png"), 1)
    wave(os.path.join(out, "wave2.png"), 2)
    hall = os.path.join(out, "hall")
    save(face(520, 26, 12, (90, 200, 90, 255), None, 0), os.path.join(hall, "exp_bar.png"))
    save(face(528, 34, 14, (24, 16, 10, 255), (150, 110, 70, 255), 3, shine=False), os.path.join(hall, "exp_bar_bg.png"))
    loading(os.path.join(hall, "loading.png"))
    microphone(os.path.join(hall, "recording.png"))
    dot(os.path.join(hall, "red.png"), 20, (230, 40, 40, 255), (255, 255, 255, 255))
    star(os.path.join(hall, "star.png"))
    office(os.path.join(hall, "map_member1.png"), (90, 110, 130, 255), 1)
    office(os.path.join(hall, "map_secondmaster.png"), (60, 120, 190, 255), 2)
    office(os.path.join(hall, "map_firstmaster.png"), (200, 80, 30, 255), 3)
    lv = Image.new("RGBA", (30, 20), (0, 0, 0, 0))
    ImageDraw.Draw(lv).text((2, 2), "Lv", fill=(255, 230, 120, 255))
    save(lv, os.path.join(hall, "lv.png"))


if __name__ == "__main__":
    main()
