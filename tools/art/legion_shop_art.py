#!/usr/bin/env python3
"""Draws the legion's donation and shop pictures into the build's resource folder: the panels, the
donation button, the bar, the three daily chests in their closed, ready and opened states, the
shop's frame, row and icon plate, the contribution coin and the donation screen's figure.

Usage: legion_shop_art.py OUT_DIR TABLE_DIR (Pillow).
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fight_art import coin  # noqa: E402
from pil_art import face, save  # noqa: E402

GOLD = (230, 190, 110, 255)
DARK = (60, 34, 18, 255)
CHESTS = {1: (150, 96, 52), 2: (70, 110, 170), 3: (170, 60, 150)}


def panel_face(w, h, fill=(58, 36, 22, 255)):
    img = face(w, h, 18, fill, GOLD, 3, shine=False)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((10, 10, w - 11, h - 11), 12, outline=(120, 84, 44, 255), width=2)
    return img


def chest(k, state):
    """A chest of its colour: shut and dim, shut with a glow (ready to claim), or open and empty."""
    s = 84
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    base = CHESTS[k]
    if state == "close":
        base = tuple(int(c * 0.6) for c in base)
    if state == "":
        d.ellipse((0, 0, s - 1, s - 1), fill=(255, 230, 120, 90))
    body = base + (255,)
    d.rectangle((14, 40, 70, 74), fill=body, outline=DARK, width=3)
    if state == "open":
        d.polygon([(14, 40), (70, 40), (76, 18), (20, 18)], fill=tuple(int(c * 0.8) for c in base) + (255,), outline=DARK)
        d.rectangle((20, 44, 64, 50), fill=(30, 18, 10, 255))
    else:
        d.rounded_rectangle((12, 22, 72, 44), 8, fill=body, outline=DARK, width=3)
        d.rectangle((38, 36, 46, 50), fill=GOLD, outline=DARK)
    for x in (26, 58):
        d.line([(x, 24 if state != "open" else 42), (x, 74)], fill=GOLD, width=3)
    return img


def bar(w, h, rgb):
    img = face(w, h, h // 2, rgb + (255,), None, 0)
    return img


def figure(path):
    """A standing herald with a banner: the donation screen's figure."""
    w, h = 110, 150
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.line([(86, 12), (86, 146)], fill=DARK, width=4)
    d.polygon([(88, 14), (108, 22), (88, 34)], fill=(200, 50, 40, 255))
    d.ellipse((34, 10, 70, 46), fill=(240, 205, 170, 255), outline=DARK, width=2)
    d.pieslice((32, 4, 72, 40), 180, 360, fill=(70, 40, 24, 255))
    d.polygon([(24, 140), (30, 56), (74, 56), (80, 140)], fill=(150, 40, 36, 255), outline=DARK)
    d.rectangle((30, 90, 74, 98), fill=GOLD)
    d.line([(74, 66), (86, 80)], fill=(240, 205, 170, 255), width=7)
    save(img, path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "build/res"
    L = os.path.join(out, "Json", "LegionScene")
    D = os.path.join(L, "DonationLayer")
    for k in CHESTS:
        for state in ("", "_close", "_open"):
            save(chest(k, state.strip("_")), os.path.join(D, "chesticon%02d%s.png" % (k, state)))
    save(panel_face(620, 720), os.path.join(D, "bg.png"))
    save(face(180, 150, 16, (120, 70, 36, 255), GOLD, 3), os.path.join(D, "donate_btn.png"))
    save(face(180, 150, 16, (96, 54, 26, 255), GOLD, 3), os.path.join(D, "donate_btn_p.png"))
    save(face(120, 32, 12, (30, 18, 10, 220), None, 0, shine=False), os.path.join(D, "num_bg.png"))
    save(bar(500, 20, (240, 180, 60)), os.path.join(D, "bar.png"))
    save(face(508, 28, 14, (30, 18, 10, 255), GOLD, 2, shine=False), os.path.join(D, "bar_bg.png"))
    save(face(606, 122, 14, (82, 52, 30, 255), (150, 110, 60, 255), 2, shine=False), os.path.join(L, "shop", "row_bg.png"))
    save(face(92, 92, 12, (36, 22, 14, 255), GOLD, 2, shine=False), os.path.join(L, "shop", "icon_bg.png"))
    save(panel_face(96, 96, (44, 28, 18, 255)), os.path.join(L, "nine.png"))
    save(coin(48, (200, 70, 50), "军"), os.path.join(out, "photo", "moneyIcon2", "money34.png"))
    figure(os.path.join(out, "photo", "imgs", "normal", "408.png"))
    # The reward box that previews a chest (the stamina mark of its cells is the task art's).
    W = os.path.join(out, "Json", "WheelSurf")
    save(panel_face(560, 380), os.path.join(W, "box_bg.png"))
    save(chest(1, ""), os.path.join(W, "box_icon.png"))
    save(face(180, 64, 18, (60, 130, 210, 255), (230, 240, 255, 255), 2), os.path.join(W, "btn_ok.png"))
    # The stamina icon is the task rewards' (wheel_task_art draws it).


if __name__ == "__main__":
    main()
