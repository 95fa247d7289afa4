#!/usr/bin/env python3
"""Draws the gift-code box's pictures (box, code field, redeem button, gift icon) and the activity
page's frame into the build's resource folder (its night backdrop, bg/heiye/8.png, is the recruit
art's).

Usage: webpage_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gift_art import GOLD, panel, title  # noqa: E402
from pil_art import face, save  # noqa: E402


def button(w, h, fill, pressed=False):
    c = tuple(max(0, v - 35) for v in fill[:3]) + (255,) if pressed else fill
    return face(w, h, 16, c, GOLD, 3)


def field(w, h):
    img = face(w, h, 14, (250, 236, 206, 255), (150, 96, 50, 255), 3, shine=False)
    ImageDraw.Draw(img).rounded_rectangle((6, 6, w - 7, h - 7), 10, outline=(210, 170, 120, 160), width=2)
    return img


def gift(size):
    s = size * 4
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((s * 0.12, s * 0.42, s * 0.88, s * 0.92), s * 0.05, fill=(200, 50, 50, 255),
                        outline=(255, 220, 150, 255), width=8)
    d.rounded_rectangle((s * 0.06, s * 0.3, s * 0.94, s * 0.46), s * 0.04, fill=(226, 70, 60, 255),
                        outline=(255, 220, 150, 255), width=8)
    d.rectangle((s * 0.44, s * 0.3, s * 0.56, s * 0.92), fill=(250, 206, 90, 255))
    for sign in (-1, 1):
        cx = s * 0.5 + sign * s * 0.16
        d.ellipse((cx - s * 0.16, s * 0.1, cx + s * 0.16, s * 0.32), outline=(250, 206, 90, 255), width=int(s * 0.06))
    return img.resize((size, size), Image.LANCZOS)


def frame(w, h, window_top, window_h):
    """Gold bars around the web page's window, a banner with the title above it."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    bottom = window_top + window_h
    d.rectangle((0, window_top, w, bottom), fill=(12, 8, 24, 110))
    for y0, y1 in ((window_top - 16, window_top), (bottom, bottom + 16)):
        d.rectangle((0, y0, w, y1), fill=(120, 60, 36, 255))
        d.line((0, y0 + 3, w, y0 + 3), fill=GOLD, width=3)
        d.line((0, y1 - 4, w, y1 - 4), fill=GOLD, width=3)
    for x in (0, w - 12):
        d.rectangle((x, window_top, x + 11, bottom), fill=(120, 60, 36, 220))
    # Between the toolbar's top and the window: the banner sits on the top bar.
    banner = title(320, 56, "限时活动")
    img.alpha_composite(banner, ((w - banner.width) // 2, window_top - 16 - banner.height + 4))
    return img


def main(out):
    def put(rel, img):
        save(img, os.path.join(out, rel))

    k = "Json/CDKeyLayer/"
    put(k + "bg.png", panel(540, 340))
    put(k + "field.png", field(420, 66))
    put(k + "btn.png", button(200, 64, (196, 120, 30, 255)))
    put(k + "btn_p.png", button(200, 64, (196, 120, 30, 255), True))
    put(k + "gift.png", gift(96))
    # The web view is 630 high with its top (screen height - 580) / 2 from the screen's top, and
    # the frame is centred: the window sits 25 below the picture's middle.
    h = 860
    put("activity/xianshi.png", frame(640, h, h // 2 + 25 - 315, 630))


if __name__ == "__main__":
    main(sys.argv[1])
