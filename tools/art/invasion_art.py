#!/usr/bin/env python3
"""Draws the invasion hub's pictures: the battlefield backdrop, the three feature buttons, the
badge icon, the showcase cards' name plates, the marquee strip and the reveal's skip button.

Run from the repository root with Pillow (Debian: python3-pil): python3 tools/art/invasion_art.py.
The texts use the system CJK font (fonts-wqy-zenhei).
"""
import json
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, SS, face, save  # noqa: E402

J = "res/Json/NaInvasion/"
SHOWCASE = (325, 327, 324, 328, 353)


def backdrop(w, h):
    """A dusk battlefield: a red sky over dark hills, smoke and a few banners."""
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / h
        top, bottom = (70, 18, 24), (22, 12, 18)
        mid = (190, 80, 40)
        k = max(0.0, 1.0 - abs(t - 0.42) / 0.25)
        c = tuple(int(top[i] * (1 - t) + bottom[i] * t + (mid[i] - top[i]) * k * 0.6) for i in range(3))
        d.line((0, y, w, y), fill=c + (255,))
    rnd = random.Random(7)
    for layer, (shade, base) in enumerate((((60, 24, 30), 0.52), ((36, 16, 22), 0.62), ((20, 10, 14), 0.72))):
        pts = [(0, h)]
        for x in range(0, w + 40, 40):
            pts.append((x, h * base + math.sin(x / 90.0 + layer) * 28 + rnd.uniform(-10, 10)))
        pts.append((w, h))
        d.polygon(pts, fill=shade + (255,))
    smoke = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    sd = ImageDraw.Draw(smoke)
    for _ in range(14):
        x, y, r = rnd.uniform(0, w), rnd.uniform(h * 0.3, h * 0.6), rnd.uniform(40, 110)
        sd.ellipse((x - r, y - r * 0.5, x + r, y + r * 0.5), fill=(120, 100, 100, 40))
    img = Image.alpha_composite(img, smoke.filter(ImageFilter.GaussianBlur(18)))
    d = ImageDraw.Draw(img)
    for x in (70, 190, 470, 590):  # banners on the ridge
        y = h * 0.56 + math.sin(x / 90.0 + 1) * 28
        d.line((x, y, x, y - 90), fill=(30, 20, 20, 255), width=4)
        d.polygon([(x, y - 90), (x + 44, y - 78), (x, y - 62)], fill=(170, 30, 30, 255))
    # the stage the showcases walk on
    d.rectangle((0, int(h * 0.53), w, int(h * 0.535)), fill=(230, 170, 90, 120))
    return img


def emblem(size, fill, ring, kind):
    """A round feature button: crossed swords, a wheel or a badge."""
    img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s, m = size * SS, 4 * SS
    d.ellipse((m, m, s - m, s - m), fill=fill, outline=ring, width=5 * SS)
    c = s / 2
    light = (255, 240, 210, 255)
    if kind == "swords":
        for sgn in (-1, 1):
            d.line((c - sgn * s * 0.24, c + s * 0.24, c + sgn * s * 0.24, c - s * 0.24), fill=light, width=7 * SS)
            d.line((c - sgn * s * 0.28, c + s * 0.12, c - sgn * s * 0.12, c + s * 0.28), fill=light, width=5 * SS)
    elif kind == "wheel":
        r = s * 0.26
        d.ellipse((c - r, c - r, c + r, c + r), outline=light, width=5 * SS)
        for k in range(8):
            a = k * math.pi / 4
            d.line((c, c, c + r * math.cos(a), c + r * math.sin(a)), fill=light, width=3 * SS)
    else:
        star(d, c, c, s * 0.26, light)
    return img.resize((size, size), Image.LANCZOS)


def star(d, cx, cy, r, fill):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(pts, fill=fill)


def badge(size):
    img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size * SS
    d.polygon([(s * 0.5, s * 0.04), (s * 0.92, s * 0.24), (s * 0.84, s * 0.74), (s * 0.5, s * 0.96),
               (s * 0.16, s * 0.74), (s * 0.08, s * 0.24)], fill=(200, 60, 50, 255), outline=(255, 210, 120, 255))
    star(d, s / 2, s * 0.5, s * 0.26, (255, 220, 120, 255))
    return img.resize((size, size), Image.LANCZOS)


def plate(text, w=200, h=56):
    """A card's name plate under its showcase picture."""
    img = face(w, h, 14, (60, 20, 24, 220), (235, 190, 110, 255), 2, shine=False)
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype(FONT, 30)
    d.text((w / 2 + 1, h / 2 + 2), text, font=font, fill=(0, 0, 0, 160), anchor="mm")
    d.text((w / 2, h / 2), text, font=font, fill=(255, 230, 170, 255), anchor="mm")
    return img


def label_box(w, h, text, size):
    img = face(w, h, 10, (40, 20, 20, 200), (200, 150, 90, 255), 2, shine=False)
    ImageDraw.Draw(img).text((w / 2, h / 2), text, font=ImageFont.truetype(FONT, size), fill=(255, 235, 200, 255),
                             anchor="mm")
    return img


def card_names():
    with open("res/data/cardDef.json", encoding="utf-8") as f:
        doc = json.load(f)
    col = {n: doc["fields"].index(n) + 1 for n in ("name", "groupid")}
    rows = {r[0]: r for r in doc["rows"]}
    return {rows[k][col["groupid"]]: rows[k][col["name"]] for k in SHOWCASE if k in rows}


def main():
    save(backdrop(640, 960), J + "bg.png")
    title = face(360, 72, 20, (90, 24, 24, 235), (240, 190, 110, 255), 3)
    save(title, J + "title.png")
    save(face(600, 250, 24, (36, 18, 22, 215), (200, 150, 90, 255), 3, shine=False), J + "panel.png")
    for kind, fill in (("swords", (170, 50, 40, 255)), ("wheel", (60, 110, 190, 255)), ("badge", (150, 90, 30, 255))):
        save(emblem(130, fill, (255, 215, 130, 255), kind), J + kind + ".png")
        save(emblem(130, tuple(int(v * 0.75) for v in fill[:3]) + (255,), (220, 180, 100, 255), kind),
             J + kind + "_p.png")
    save(face(150, 40, 12, (20, 12, 12, 200), (200, 150, 90, 255), 2, shine=False), J + "valBg.png")
    save(label_box(64, 64, "×", 40), J + "close.png")
    save(badge(48), "res/photo/moneyIcon2/money41.png")
    for group, name in card_names().items():
        save(plate(name), "res/Json/cardTemplate/cardName/%d.png" % group)
    strip = Image.new("RGBA", (640, 44), (0, 0, 0, 0))
    sd = ImageDraw.Draw(strip)
    for x in range(640):
        a = int(170 * min(1.0, min(x, 640 - x) / 80.0))
        sd.line((x, 0, x, 43), fill=(20, 10, 10, a))
    save(strip, "res/Json/MainFrame/notice.png")


if __name__ == "__main__":
    main()
