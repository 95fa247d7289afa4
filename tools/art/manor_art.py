#!/usr/bin/env python3
"""Draws the manor's pictures into the build's resource folder: the estate backdrop, the maid's
static figure and speech bubble, the six building faces, panels, buttons, countdown and row
backgrounds, the five line-up marks, the pop-up backgrounds, the official window's titles, bar
and arrows, the money icons the manor shows, and the level-up effect "zhaidishengji".

Usage: manor_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from evolve_art import coin  # noqa: E402
from pil_art import FONT, face, save  # noqa: E402

BROWN = (138, 65, 44, 255)
GOLD = (230, 190, 110, 255)
WOOD = (64, 42, 28, 255)


def font(size):
    return ImageFont.truetype(FONT, size)


def labelled(w, h, r, fill, border, text, size, colour=(255, 245, 220, 255), bw=3):
    img = face(w, h, r, fill, border, bw)
    if text:
        ImageDraw.Draw(img).text((w // 2, h // 2), text, font=font(size), fill=colour, anchor="mm", stroke_width=2,
                                 stroke_fill=BROWN)
    return img


def backdrop():
    # Wider than the layout: scaled to the window's height it still reaches the window's sides.
    w, h = 760, 1136
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        k = y / h
        if y < 700:  # sky, lighter towards the horizon
            c = (int(90 + 110 * k), int(140 + 80 * k), int(200 + 30 * k))
        else:  # fields
            c = (int(96 - 40 * (k - 0.6)), int(140 - 60 * (k - 0.6)), int(70 - 30 * (k - 0.6)))
        d.line([(0, y), (w, y)], fill=c + (255,))
    # Hills and the estate's walls on the horizon.
    d.ellipse((-140, 560, 480, 860), fill=(86, 130, 70, 255))
    d.ellipse((320, 590, 960, 880), fill=(74, 118, 62, 255))
    d.rectangle((120, 620, 640, 700), fill=(150, 120, 90, 255), outline=(90, 60, 40, 255), width=4)
    for x in range(120, 641, 40):
        d.rectangle((x, 600, x + 20, 620), fill=(150, 120, 90, 255), outline=(90, 60, 40, 255), width=2)
    d.polygon([(310, 620), (380, 540), (450, 620)], fill=(170, 60, 50, 255))
    d.rectangle((330, 620, 430, 700), fill=(180, 150, 110, 255), outline=(90, 60, 40, 255), width=3)
    # The manor's courtyard floor under the panels.
    d.rectangle((0, 700, w, h), fill=(72, 50, 34, 255))
    for y in range(720, h, 60):
        d.line([(0, y), (w, y)], fill=(58, 40, 28, 255), width=2)
    return img


def maid():
    s = 2
    img = Image.new("RGBA", (220 * s, 240 * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # Dress, apron, head, hair and cap: a simple standing figure.
    d.polygon([(60 * s, 230 * s), (160 * s, 230 * s), (135 * s, 110 * s), (85 * s, 110 * s)], fill=(40, 40, 70, 255))
    d.polygon([(82 * s, 226 * s), (138 * s, 226 * s), (124 * s, 120 * s), (96 * s, 120 * s)], fill=(245, 245, 250, 255))
    d.ellipse((78 * s, 40 * s, 142 * s, 110 * s), fill=(255, 224, 200, 255))
    d.pieslice((70 * s, 30 * s, 150 * s, 110 * s), 180, 360, fill=(90, 50, 30, 255))
    d.rectangle((70 * s, 68 * s, 82 * s, 130 * s), fill=(90, 50, 30, 255))
    d.rectangle((138 * s, 68 * s, 150 * s, 130 * s), fill=(90, 50, 30, 255))
    d.rounded_rectangle((86 * s, 28 * s, 134 * s, 44 * s), 6 * s, fill=(250, 250, 255, 255))
    d.ellipse((96 * s, 76 * s, 102 * s, 84 * s), fill=(60, 40, 40, 255))
    d.ellipse((118 * s, 76 * s, 124 * s, 84 * s), fill=(60, 40, 40, 255))
    d.arc((102 * s, 86 * s, 118 * s, 98 * s), 20, 160, fill=(200, 80, 80, 255), width=2 * s)
    return img.resize((220, 240), Image.LANCZOS)


def bubble():
    img = face(180, 56, 24, (255, 250, 236, 240), (150, 110, 70, 255), 2, shine=False)
    return img


def building(colour, roof, mark):
    img = face(120, 100, 16, (50, 34, 24, 230), GOLD, 3, shine=False)
    d = ImageDraw.Draw(img)
    d.rectangle((30, 40, 90, 78), fill=colour + (255,), outline=(60, 40, 30, 255), width=2)
    d.polygon([(22, 42), (60, 12), (98, 42)], fill=roof + (255,), outline=(60, 40, 30, 255))
    d.text((60, 60), mark, font=font(22), fill=(255, 250, 230, 255), anchor="mm", stroke_width=2, stroke_fill=BROWN)
    return img


def lineup(k):
    img = face(96, 96, 14, (44, 30, 22, 240), GOLD, 3, shine=False)
    d = ImageDraw.Draw(img)
    r = 30
    for i in range(k + 2):  # the formation's points
        a = 2 * math.pi * i / (k + 2) - math.pi / 2
        x, y = 48 + r * math.cos(a), 46 + r * math.sin(a)
        d.ellipse((x - 7, y - 7, x + 7, y + 7), fill=(230, 180, 70, 255))
    d.text((48, 48), "%d" % k, font=font(26), fill=(255, 250, 230, 255), anchor="mm", stroke_width=2, stroke_fill=BROWN)
    return img


def frame(size, colour, width):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle((1, 1, size - 2, size - 2), 12, outline=colour, width=width)
    return img


def glow(size, rgb):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size / 2
    for i in range(int(c), 0, -1):
        k = i / c
        d.ellipse((c - i, c - i, c + i, c + i), fill=rgb + (int(230 * (1 - k) ** 1.4),))
    return img


def rays(size, rgb):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size / 2
    for k in range(12):
        a = k * math.pi / 6
        b = a + math.pi / 24
        d.polygon([(c, c), (c + c * math.cos(a), c + c * math.sin(a)), (c + c * math.cos(b), c + c * math.sin(b))],
                  fill=rgb + (150,))
    return img.filter(ImageFilter.GaussianBlur(2))


def arrow(direction):
    img = Image.new("RGBA", (50, 80), (0, 0, 0, 0))
    pts = [(40, 6), (10, 40), (40, 74)] if direction == "left" else [(10, 6), (40, 40), (10, 74)]
    ImageDraw.Draw(img).polygon(pts, fill=(240, 200, 90, 255), outline=BROWN)
    return img


def title(text):
    return labelled(240, 56, 20, (120, 60, 30, 255), GOLD, text, 30, (255, 230, 150, 255))


def effect(out):
    e = "effect/zhaidishengji/"
    save(glow(260, (255, 210, 90)), os.path.join(out, e + "glow.png"))
    save(rays(300, (255, 240, 170)), os.path.join(out, e + "rays.png"))
    bones = [{"name": "rays", "image": e + "rays.png", "opacity": 0}, {"name": "glow", "image": e + "glow.png", "z": 1, "opacity": 0}]
    movements = {
        # In front of the building: a flash that swells and fades.
        "qian": {"duration": 1.0, "tracks": {"glow": [{"t": 0, "scaleX": 0.3, "scaleY": 0.3, "opacity": 255},
                                                      {"t": 0.4, "scaleX": 1.1, "scaleY": 1.1, "opacity": 200},
                                                      {"t": 1.0, "scaleX": 1.4, "scaleY": 1.4, "opacity": 0}]}},
        # Behind it: turning rays.
        "hou": {"duration": 1.5, "tracks": {"rays": [{"t": 0, "rotation": 0, "opacity": 0},
                                                     {"t": 0.3, "rotation": 40, "opacity": 255},
                                                     {"t": 1.5, "rotation": 180, "opacity": 0}]}},
    }
    path = os.path.join(out, e + "zhaidishengji.ExportJson")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"name": "zhaidishengji", "bones": bones, "movements": movements}, f)


def main():
    out = sys.argv[1]
    m = os.path.join(out, "Json/Manor/")
    save(backdrop(), m + "manorBg.png")
    save(maid(), m + "map_housemaid.png")
    save(bubble(), m + "bubble.png")
    for key, colour, roof, mark in (("castle", (190, 170, 140), (170, 60, 50), "城"),
                                    ("studio", (170, 150, 110), (90, 110, 160), "坊"),
                                    ("command", (160, 140, 120), (150, 40, 40), "帅"),
                                    ("stope", (130, 130, 140), (90, 90, 100), "矿"),
                                    ("official", (200, 170, 90), (120, 40, 120), "印"),
                                    ("train", (140, 140, 140), (110, 110, 110), "练")):
        save(building(colour, roof, mark), m + key + "_btn_nor.png")
    save(labelled(150, 64, 16, (200, 130, 40, 255), BROWN, "", 24), m + "btn.png")
    save(labelled(150, 64, 16, (160, 100, 30, 255), BROWN, "", 24), m + "btn_p.png")
    save(labelled(150, 64, 16, (100, 100, 100, 255), (150, 150, 150, 255), "", 24), m + "btn_grey.png")
    save(labelled(56, 56, 28, (170, 50, 40, 255), GOLD, "×", 34), m + "close.png")
    save(face(120, 120, 24, WOOD, GOLD, 4, shine=False), m + "panel_bg.png")
    save(title(""), m + "title_bg.png")
    save(face(200, 44, 14, (20, 40, 20, 230), (90, 170, 90, 255), 2, shine=False), m + "tick_bg.png")
    save(face(120, 120, 16, (36, 24, 18, 230), (140, 100, 64, 255), 2, shine=False), m + "slot_bg.png")
    save(face(72, 72, 12, (80, 60, 44, 255), (170, 130, 80, 255), 3, shine=False), m + "item_frame.png")
    save(face(72, 72, 12, (120, 90, 40, 255), (255, 220, 90, 255), 4, shine=False), m + "item_frame_sel.png")
    save(labelled(120, 40, 14, (60, 150, 70, 255), GOLD, "已完成", 22), m + "finished.png")
    save(frame(96, (255, 220, 90, 255), 5), m + "lineup_sel.png")
    for k in range(1, 6):
        save(lineup(k), m + "command_btn_lineup%02d_nor.png" % k)
    save(face(300, 140, 24, (40, 26, 18, 230), GOLD, 3, shine=False), m + "award_bg.png")
    save(glow(300, (255, 220, 120)), m + "lvup_bg.png")
    save(face(120, 90, 14, (62, 44, 32, 240), (140, 100, 64, 255), 2, shine=False), m + "row_bg.png")
    save(face(60, 26, 10, (20, 14, 10, 255), (120, 90, 60, 255), 2, shine=False), m + "bar_bg.png")
    save(face(60, 20, 8, (240, 180, 40, 255), None, 0), m + "bar.png")
    save(arrow("left"), m + "arrow_left.png")
    save(arrow("right"), m + "arrow_right.png")
    save(title("官印"), m + "guanyin.png")
    save(title("特权"), m + "tequan.png")
    icons = "photo/moneyIcon2/"
    # Crystal (2) and cure potions (7) have their drawers elsewhere (stage_map_art, wheel_task_art):
    # two drawers of one file left the build order to choose the picture.
    for mid, rgb, glyph in ((11, (150, 100, 60), "木"),
                            (12, (150, 150, 160), "铁"), (13, (200, 160, 200), "布"), (14, (130, 120, 110), "石"),
                            (15, (70, 80, 110), "玄"), (16, (230, 200, 150), "丝"), (17, (150, 110, 170), "奇"),
                            (19, (200, 120, 60), "令")):
        save(coin(48, rgb, glyph), os.path.join(out, icons + "money%d.png" % mid))
    effect(out)


if __name__ == "__main__":
    main()
