#!/usr/bin/env python3
"""Draws the stunt training tab's and the healing screen's pictures into the build's resource
folder: the board and price panels, money marks, the lock mark, the appear and vanish effect of a
stunt, the healing backdrop, slot frames, buttons, HP bars, the level digits and the bubble.

Usage: stunt_cure_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, face, save  # noqa: E402

BROWN = (138, 65, 44, 255)
GOLD = (230, 190, 110, 255)


def disc(size, fill, border=GOLD, bw=3):
    img = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, size * 4 - 1, size * 4 - 1), fill=fill, outline=border, width=bw * 4)
    return img.resize((size, size), Image.LANCZOS)


def crystal(path):
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # Purple like the role summary's crystal mark, so a crystal price never reads as diamonds.
    d.polygon([(16, 1), (29, 12), (16, 31), (3, 12)], fill=(200, 110, 240, 255), outline=(110, 40, 150, 255))
    d.line([(3, 12), (29, 12)], fill=(245, 225, 255, 255))
    d.line([(16, 1), (16, 31)], fill=(235, 205, 255, 200))
    save(img, path)


def diamond(path):
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # Blue like the role summary's diamond mark.
    d.polygon([(8, 4), (24, 4), (31, 12), (16, 30), (1, 12)], fill=(90, 200, 250, 255), outline=(30, 90, 160, 255))
    d.line([(1, 12), (31, 12)], fill=(220, 245, 255, 255))
    save(img, path)


def coin(path):
    img = disc(32, (240, 200, 70, 255), (150, 100, 20, 255), 3)
    d = ImageDraw.Draw(img)
    d.text((16, 16), "训", font=ImageFont.truetype(FONT, 16), fill=(120, 70, 10, 255), anchor="mm")
    save(img, path)


def lock_image():
    img = Image.new("RGBA", (30, 34), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.arc((6, 1, 24, 21), 180, 360, fill=(230, 230, 230, 255), width=4)
    d.line([(7, 11), (7, 16)], fill=(230, 230, 230, 255), width=4)
    d.line([(23, 11), (23, 16)], fill=(230, 230, 230, 255), width=4)
    d.rounded_rectangle((2, 14, 28, 33), 4, fill=(220, 170, 40, 255), outline=BROWN, width=2)
    d.ellipse((12, 20, 18, 26), fill=(90, 50, 20, 255))
    return img


def plus_disc(size, fill, border, colour):
    """A round mark with a cross of the healing kind in it."""
    img = disc(size, fill, border, 3)
    d = ImageDraw.Draw(img)
    a, b = size * 2 // 5, size * 3 // 5
    d.rectangle((a, size // 5, b, size * 4 // 5), fill=colour)
    d.rectangle((size // 5, a, size * 4 // 5, b), fill=colour)
    return img


def stunt(out):
    s = os.path.join(out, "Json/GameBaseLayer/Stunt/")
    crystal(s + "shuijing.png")
    diamond(s + "zuanshi.png")
    coin(s + "xunlianbi.png")
    save(lock_image(), s + "lock.png")
    save(face(320, 140, 16, (58, 36, 24, 235), (170, 120, 70, 255), 3, shine=False), s + "panel_bg.png")
    board = face(620, 300, 20, (34, 24, 40, 230), (150, 120, 200, 255), 3, shine=False)
    d = ImageDraw.Draw(board)
    for row in range(3):
        y = 300 - (390 - row * 90 - 150)
        for col in range(7):
            x = 40 + col * 90
            d.ellipse((x - 36, y - 36, x + 36, y + 36), outline=(110, 90, 150, 255), width=2)
    save(board, s + "board_bg.png")
    # The appear and vanish effect: a ring that opens and a burst that closes.
    e = os.path.join(out, "effect/stunt/")
    ring = Image.new("RGBA", (120, 120), (0, 0, 0, 0))
    ImageDraw.Draw(ring).ellipse((6, 6, 114, 114), outline=(255, 240, 160, 255), width=8)
    save(ring.filter(ImageFilter.GaussianBlur(1.5)), e + "ring.png")
    burst = Image.new("RGBA", (120, 120), (0, 0, 0, 0))
    bd = ImageDraw.Draw(burst)
    for k in range(8):
        a = k * math.pi / 4
        bd.line((60, 60, 60 + 54 * math.cos(a), 60 + 54 * math.sin(a)), fill=(200, 220, 255, 255), width=6)
    save(burst.filter(ImageFilter.GaussianBlur(1.5)), e + "burst.png")
    teji = {"name": "teji",
            "bones": [{"name": "ring", "image": "effect/stunt/ring.png", "opacity": 0},
                      {"name": "burst", "image": "effect/stunt/burst.png", "opacity": 0}],
            "movements": {
                "chuxian": {"duration": 0.5, "tracks": {"ring": [
                    {"t": 0, "scaleX": 0.2, "scaleY": 0.2, "opacity": 0},
                    {"t": 0.2, "scaleX": 0.6, "scaleY": 0.6, "opacity": 255},
                    {"t": 0.5, "scaleX": 0.9, "scaleY": 0.9, "opacity": 0}]}},
                "xiaoshi": {"duration": 0.4, "tracks": {"burst": [
                    {"t": 0, "scaleX": 0.8, "scaleY": 0.8, "opacity": 255, "rotation": 0},
                    {"t": 0.4, "scaleX": 0.2, "scaleY": 0.2, "opacity": 0, "rotation": 90}]}}}}
    os.makedirs(e, exist_ok=True)
    with open(e + "teji.ExportJson", "w", encoding="utf-8") as f:
        json.dump(teji, f, indent=1)


def button(path, w, h, top, bottom, label):
    img = face(w, h, 14, top, BROWN, 3)
    d = ImageDraw.Draw(img)
    for y in range(h // 2, h - 4):
        t = (y - h / 2) / (h / 2)
        d.line((5, y, w - 6, y), fill=tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)) + (90,))
    save(img, path)


def bar(path, w, h, rgb):
    img = face(w, h, h // 2, rgb + (255,), None, 0)
    save(img, path)


def treat(out):
    t = os.path.join(out, "Json/TreatScene/")
    # The backdrop: a nine-slice box of soft green, the healing colour.
    back = face(120, 120, 22, (26, 44, 40, 225), (120, 190, 160, 255), 4, shine=False)
    save(back, t + "map_nine.png")
    save(face(260, 60, 24, (60, 110, 90, 255), GOLD, 3), t + "title_bg.png")
    slot = face(620, 120, 18, (52, 40, 30, 235), (170, 130, 80, 255), 3, shine=False)
    d = ImageDraw.Draw(slot)
    d.ellipse((14, 10, 114, 110), fill=(30, 24, 20, 255), outline=(120, 95, 60, 255), width=2)
    save(slot, t + "slot_bg.png")
    border = Image.new("RGBA", (100, 100), (0, 0, 0, 0))
    ImageDraw.Draw(border).rounded_rectangle((1, 1, 98, 98), 14, outline=GOLD, width=5)
    save(border, t + "border.png")
    save(disc(36, (70, 60, 50, 255), GOLD, 2), t + "lv_bg.png")
    save(face(40, 14, 6, (20, 16, 14, 255), (90, 70, 50, 255), 2, shine=False), t + "bar_bg.png")
    bar(t + "greenblood.png", 160, 10, (70, 200, 80))
    bar(t + "bar_yellow.png", 160, 10, (230, 190, 40))
    bar(t + "bar_red.png", 160, 10, (210, 50, 40))
    bar(t + "cure_bar.png", 450, 18, (80, 200, 230))
    button(t + "btn_cure.png", 150, 60, (90, 180, 110), (40, 110, 60), "治疗")
    button(t + "btn_open.png", 150, 60, (220, 170, 70), (150, 100, 30), "开启")
    button(t + "btn_fast.png", 130, 50, (90, 160, 220), (40, 90, 160), "快速")
    clock = disc(22, (240, 240, 240, 255), (80, 80, 80, 255), 2)
    cd = ImageDraw.Draw(clock)
    cd.line((11, 11, 11, 4), fill=(40, 40, 40, 255), width=2)
    cd.line((11, 11, 16, 11), fill=(40, 40, 40, 255), width=2)
    save(clock, t + "clock.png")
    save(plus_disc(80, (40, 70, 55, 255), (120, 190, 160, 255), (230, 80, 70, 255)), t + "cross.png")
    lk = disc(80, (50, 44, 40, 255), (120, 110, 100, 255), 3)
    lk.alpha_composite(lock_image().resize((42, 48), Image.LANCZOS), (19, 14))
    save(lk, t + "lock.png")
    save(plus_disc(40, (250, 250, 250, 255), (200, 60, 60, 255), (220, 50, 50, 255)), t + "qcure.png")
    # The bubbles that ride the cure bar.
    e = os.path.join(out, "effect/paopao/")
    bub = Image.new("RGBA", (28, 28), (0, 0, 0, 0))
    bd = ImageDraw.Draw(bub)
    bd.ellipse((2, 2, 25, 25), fill=(200, 240, 255, 90), outline=(230, 250, 255, 230), width=2)
    bd.ellipse((7, 6, 12, 11), fill=(255, 255, 255, 220))
    save(bub, e + "bubble.png")
    paopao = {"name": "paopao",
              "bones": [{"name": "b1", "image": "effect/paopao/bubble.png"},
                        {"name": "b2", "image": "effect/paopao/bubble.png", "scaleX": 0.6, "scaleY": 0.6}],
              "movements": {"paopao": {"duration": 1.2, "loop": True, "tracks": {
                  "b1": [{"t": 0, "y": 0, "opacity": 255}, {"t": 1.2, "y": 24, "opacity": 0}],
                  "b2": [{"t": 0, "x": 8, "y": -4, "opacity": 0}, {"t": 0.6, "x": 10, "y": 10, "opacity": 255},
                         {"t": 1.2, "x": 6, "y": 22, "opacity": 0}]}}}}
    with open(e + "paopao.ExportJson", "w", encoding="utf-8") as f:
        json.dump(paopao, f, indent=1)


def main():
    out = sys.argv[1]
    stunt(out)
    treat(out)


if __name__ == "__main__":
    main()
