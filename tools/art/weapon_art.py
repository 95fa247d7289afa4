#!/usr/bin/env python3
"""Draws the divine-weapon tab's pictures into the build's resource folder: the board with its
fourteen node medallions at three levels, bars, buttons, relation strips, the weapon pictures of
every card kind that carries one, the fourteen seal icons and the board's and the weapon's
animations.

Usage: weapon_art.py OUT_DIR TABLE_DIR (Pillow; the glyphs use the system CJK font).
"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, SS, face, save  # noqa: E402

IMG = "Json/GameBaseLayer/WeaponLayer/"
GLYPHS = "巽坎艮坤震离兑乾虎武龙雀阴阳"
# Trigram, beast and yin-yang colours.
GROUP = [(70, 150, 210)] * 8 + [(210, 120, 40)] * 4 + [(150, 80, 200), (230, 190, 60)]
SEAL_GLYPH = {46: "乾", 47: "巽", 48: "坎", 49: "艮", 50: "坤", 51: "震", 52: "离", 53: "兑",
              54: "雀", 55: "虎", 56: "武", 57: "龙", 58: "阳", 59: "阴"}


def font(size):
    return ImageFont.truetype(FONT, size)


def glyph(img, text, size, fill=(255, 245, 220, 255), dy=0):
    d = ImageDraw.Draw(img)
    w, h = img.size
    d.text((w / 2 + 2, h / 2 + 3 + dy), text, font=font(size), fill=(0, 0, 0, 150), anchor="mm")
    d.text((w / 2, h / 2 + dy), text, font=font(size), fill=fill, anchor="mm")
    return img


def medallion(size, rgb, level, text):
    s = size * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    rim = (255, 215, 110, 255) if level >= 2 else (235, 225, 200, 255)
    d.ellipse((2 * SS, 2 * SS, s - 2 * SS, s - 2 * SS), fill=(30, 20, 14, 255), outline=rim, width=(2 + level) * SS)
    inner = tuple(min(255, int(c * (0.75 + 0.15 * level))) for c in rgb) + (255,)
    m = 9 * SS
    d.ellipse((m, m, s - m, s - m), fill=inner)
    d.ellipse((m + 4 * SS, m + 3 * SS, s - m - 4 * SS, s // 2), fill=(255, 255, 255, 40))
    img = img.resize((size, size), Image.LANCZOS)
    glyph(img, text, size // 2 - 4, dy=-3)
    d = ImageDraw.Draw(img)
    for k in range(level):  # level pips
        x = size / 2 + (k - (level - 1) / 2) * 9
        d.ellipse((x - 3, size - 15, x + 3, size - 9), fill=(255, 230, 120, 255))
    return img


def board_bg(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy = w / 2, h / 2
    d.rounded_rectangle((0, 0, w - 1, h - 1), 18, fill=(24, 16, 12, 220), outline=(150, 110, 60, 255), width=3)
    for r, a in ((206, 60), (178, 90), (100, 70), (42, 90)):
        d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=(200, 160, 90, a), width=3)
    octagon = [(cx + 206 * math.cos(math.radians(22.5 + 45 * k)), cy + 206 * math.sin(math.radians(22.5 + 45 * k)))
               for k in range(8)]
    d.polygon(octagon, outline=(220, 180, 100, 120))
    for k in range(8):
        a = math.radians(45 * k + 22.5)
        d.line((cx + 42 * math.cos(a), cy + 42 * math.sin(a), cx + 200 * math.cos(a), cy + 200 * math.sin(a)),
               fill=(200, 160, 90, 60), width=2)
    # the yin-yang in the middle
    r = 30
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(235, 230, 215, 200))
    d.pieslice((cx - r, cy - r, cx + r, cy + r), 90, 270, fill=(30, 24, 20, 220))
    d.ellipse((cx - r / 2, cy - r, cx + r / 2, cy), fill=(30, 24, 20, 220))
    d.ellipse((cx - r / 2, cy, cx + r / 2, cy + r), fill=(235, 230, 215, 200))
    return img


def weapon(size, lit, hue):
    img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size * SS / 2
    u = SS
    blade = (250, 235, 170, 255) if lit else (150, 150, 150, 255)
    edge = (255, 255, 240, 255) if lit else (190, 190, 190, 255)
    guard = hue if lit else (110, 100, 90)
    # a straight sword, point up
    d.polygon([(c, 14 * u), (c + 14 * u, 44 * u), (c + 14 * u, 150 * u), (c - 14 * u, 150 * u), (c - 14 * u, 44 * u)], fill=blade)
    d.line((c, 20 * u, c, 148 * u), fill=edge, width=3 * u)
    d.rounded_rectangle((c - 46 * u, 150 * u, c + 46 * u, 166 * u), 6 * u, fill=guard + (255,))
    d.rounded_rectangle((c - 8 * u, 166 * u, c + 8 * u, 206 * u), 4 * u, fill=(90, 50, 30, 255))
    d.ellipse((c - 13 * u, 204 * u, c + 13 * u, 226 * u), fill=guard + (255,))
    img = img.resize((size, size), Image.LANCZOS)
    if lit:
        glow = Image.new("RGBA", img.size, (0, 0, 0, 0))
        gd = ImageDraw.Draw(glow)
        gd.ellipse((size * 0.2, size * 0.05, size * 0.8, size * 0.95), fill=hue + (90,))
        glow = glow.filter(ImageFilter.GaussianBlur(size / 10))
        img = Image.alpha_composite(glow, img)
    return img


def seal(mid):
    size = 64
    text = SEAL_GLYPH[mid]
    if mid <= 53:  # square seal
        img = face(size, size, 10, (170, 40, 30, 255), (255, 210, 120, 255), 3, shine=False)
    elif mid <= 57:  # stone
        img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        ImageDraw.Draw(img).polygon([(32, 3), (60, 22), (52, 58), (12, 58), (4, 22)], fill=(60, 130, 110, 255),
                                    outline=(200, 240, 210, 255))
    else:  # pearl
        img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        fill = (240, 200, 80, 255) if mid == 58 else (120, 90, 200, 255)
        ImageDraw.Draw(img).ellipse((4, 4, 60, 60), fill=fill, outline=(255, 250, 230, 255), width=3)
    return glyph(img, text, 30)


def glow(size, rgb, ring=False):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if ring:
        d.ellipse((size * 0.12, size * 0.12, size * 0.88, size * 0.88), outline=rgb + (255,), width=max(2, size // 12))
    else:
        d.ellipse((size * 0.2, size * 0.2, size * 0.8, size * 0.8), fill=rgb + (230,))
    return img.filter(ImageFilter.GaussianBlur(size / 16))


def armature(out, path, name, bones, movements):
    full = os.path.join(out, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump({"name": name, "bones": bones, "movements": movements}, f, ensure_ascii=False)


def effects(out):
    b = "effect/baguashenbing/"
    save(glow(48, (255, 220, 120), ring=True), os.path.join(out, b + "ring.png"))
    save(glow(48, (255, 250, 220)), os.path.join(out, b + "flash.png"))
    armature(out, b + "baguashenbing.csb", "baguashenbing",
             [{"name": "ring", "image": b + "ring.png", "opacity": 0}, {"name": "flash", "image": b + "flash.png", "opacity": 0}],
             {"baguashenbing_03": {"duration": 0.6, "loop": False, "tracks": {
                 "ring": [{"t": 0, "scaleX": 0.3, "scaleY": 0.3, "opacity": 255}, {"t": 0.6, "scaleX": 1.2, "scaleY": 1.2, "opacity": 0}],
                 "flash": [{"t": 0, "scaleX": 0.2, "scaleY": 0.2, "opacity": 230}, {"t": 0.3, "scaleX": 0.5, "scaleY": 0.5, "opacity": 0}]}},
              "baguashenbing_04": {"duration": 0.8, "loop": False, "tracks": {
                  "ring": [{"t": 0, "scaleX": 0.5, "scaleY": 0.5, "opacity": 200}, {"t": 0.8, "scaleX": 2.4, "scaleY": 2.4, "opacity": 0}],
                  "flash": [{"t": 0, "scaleX": 0.6, "scaleY": 0.6, "opacity": 160}, {"t": 0.5, "scaleX": 1.6, "scaleY": 1.6, "opacity": 0}]}}})
    s = "effect/shenbing/"
    movements = {}
    bones = []
    for i, rgb in ((1, (120, 200, 255)), (2, (255, 200, 90)), (3, (255, 110, 80))):
        save(glow(64, rgb, ring=True), os.path.join(out, s + "aura%d.png" % i))
        bones.append({"name": "aura%d" % i, "image": s + "aura%d.png" % i, "opacity": 0})
    for i in (1, 2, 3):
        scale = 0.8 + 0.25 * i
        movements["shenbing_0%d" % i] = {"duration": 2.4, "loop": True, "tracks": {
            "aura%d" % i: [{"t": 0, "rotation": 0, "scaleX": scale, "scaleY": scale, "opacity": 140},
                           {"t": 1.2, "rotation": 180, "scaleX": scale * 1.08, "scaleY": scale * 1.08, "opacity": 220},
                           {"t": 2.4, "rotation": 360, "scaleX": scale, "scaleY": scale, "opacity": 140}]}}
    armature(out, s + "shenbing.ExportJson", "shenbing", bones, movements)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    out, tables = sys.argv[1], sys.argv[2]
    p = lambda rel: os.path.join(out, rel)  # noqa: E731
    for n in range(1, 15):
        size = 72 if n <= 8 else 84
        for level in (1, 2, 3):
            save(medallion(size, GROUP[n - 1], level, GLYPHS[n - 1]), p(IMG + "%d%d.png" % (n, level)))
    save(board_bg(470, 450), p(IMG + "board_bg.png"))
    save(face(460, 350, 20, (36, 24, 18, 220), (170, 130, 70, 255), 3, shine=False), p(IMG + "weapon_bg.png"))
    save(face(56, 8, 4, (90, 220, 110, 255), shine=False), p(IMG + "bar.png"))
    ring = Image.new("RGBA", (40, 40), (0, 0, 0, 0))
    ImageDraw.Draw(ring).ellipse((3, 3, 37, 37), outline=(200, 170, 110, 255), width=3)
    save(ring, p(IMG + "xiaoyuan.png"))
    save(glyph(face(120, 56, 16, (190, 60, 40, 255), (255, 220, 140, 255), 3), "", 24), p(IMG + "button2.png"))
    save(face(120, 56, 16, (110, 100, 96, 255), (170, 160, 150, 255), 3), p(IMG + "button5.png"))
    # A locked bond's bar is pale stone: its label keeps the muted tint, read by its dark outline.
    save(face(450, 56, 12, (200, 188, 170, 255), (130, 105, 80, 255), 2, shine=False), p(IMG + "sxwjh_bg.png"))
    save(face(450, 56, 12, (120, 70, 30, 235), (255, 210, 110, 255), 3, shine=False), p(IMG + "sxjh_bg.png"))
    save(face(120, 120, 14, (30, 20, 14, 220), (180, 140, 80, 255), 3, shine=False), p(IMG + "guard_slot.png"))
    save(face(420, 560, 22, (60, 38, 26, 245), (220, 170, 90, 255), 4, shine=False), p(IMG + "frame.png"))
    rule = face(420, 380, 22, (238, 222, 186, 250), (150, 100, 50, 255), 5, shine=False)
    ImageDraw.Draw(rule).rounded_rectangle((14, 12, 406, 56), 10, fill=(120, 70, 36, 255))  # the title band
    save(rule, p(IMG + "rule_bg.png"))
    star = Image.new("RGBA", (22, 22), (0, 0, 0, 0))
    pts = [(11 + (10 if k % 2 == 0 else 4) * math.sin(math.radians(36 * k)),
            11 - (10 if k % 2 == 0 else 4) * math.cos(math.radians(36 * k))) for k in range(10)]
    ImageDraw.Draw(star).polygon(pts, fill=(255, 220, 80, 255), outline=(150, 90, 20, 255))
    save(star, p(IMG + "star.png"))
    arrow = Image.new("RGBA", (64, 44), (0, 0, 0, 0))
    ImageDraw.Draw(arrow).polygon([(8, 8), (56, 8), (32, 38)], fill=(255, 210, 110, 255), outline=(120, 70, 30, 255))
    save(arrow, p(IMG + "arrow.png"))
    for mid in range(46, 60):
        save(seal(mid), p("photo/moneyIcon2/money%d.png" % mid))
    with open(os.path.join(tables, "cardDef.json"), encoding="utf-8") as f:
        cards = json.load(f)
    idx = {n: i + 1 for i, n in enumerate(cards["fields"])}
    hues = [(120, 200, 255), (255, 180, 80), (200, 120, 255)]
    for row in cards["rows"]:
        if row[idx["species"]] > 0 and row[idx["matrixID"]] > 0:
            hue = hues[row[idx["species"]] % len(hues)]
            save(weapon(230, False, hue), p("photo/weaponIcon/%d_0.png" % row[idx["matrixID"]]))
            save(weapon(230, True, hue), p("photo/weaponIcon/%d_1.png" % row[idx["matrixID"]]))
    effects(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
