#!/usr/bin/env python3
"""Draws the mailbox's and the world chat's pictures into the build's resource folder: the
mailbox backdrops, gauge, mail row, envelope mark, attachment frame and panel, the close mark;
the chat window's frame, tabs, field, row box, the five emoticons and the seven colour swatches.

Usage: social_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import SS, face, save  # noqa: E402

GOLD = (230, 190, 110, 255)
BROWN = (138, 65, 44, 255)
COLOURS = [(227, 96, 96), (217, 124, 15), (218, 175, 3), (80, 174, 16), (96, 217, 207), (43, 152, 221),
           (167, 98, 221)]


def parchment(w, h):
    """A light paper face with a brown border, for backdrops that scale as nine-slices."""
    img = face(w, h, 18, (236, 214, 170, 255), BROWN, 4, shine=False)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((10, 10, w - 11, h - 11), 12, outline=(190, 150, 100, 255), width=2)
    return img


def envelope(size):
    img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size * SS
    d.rounded_rectangle((s * 0.08, s * 0.22, s * 0.92, s * 0.8), 6 * SS, fill=(250, 240, 215, 255), outline=BROWN,
                        width=3 * SS)
    d.line([(s * 0.1, s * 0.26), (s * 0.5, s * 0.55), (s * 0.9, s * 0.26)], fill=BROWN, width=3 * SS)
    d.ellipse((s * 0.42, s * 0.47, s * 0.58, s * 0.63), fill=(200, 50, 40, 255))
    return img.resize((size, size), Image.LANCZOS)


def close_mark(size):
    img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size * SS
    d.ellipse((0, 0, s - 1, s - 1), fill=(170, 50, 40, 255), outline=GOLD, width=3 * SS)
    m = s * 0.3
    d.line([(m, m), (s - m, s - m)], fill=(255, 240, 220, 255), width=5 * SS)
    d.line([(m, s - m), (s - m, m)], fill=(255, 240, 220, 255), width=5 * SS)
    return img.resize((size, size), Image.LANCZOS)


def emoticon(size, kind):
    """A round face: happy, angry, sorrow, glad or logy (sleepy)."""
    img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size * SS
    fill = {"angry": (240, 110, 80, 255)}.get(kind, (255, 210, 80, 255))
    d.ellipse((2 * SS, 2 * SS, s - 2 * SS, s - 2 * SS), fill=fill, outline=(150, 90, 20, 255), width=2 * SS)
    eye = (90, 50, 20, 255)
    w = 3 * SS
    if kind == "logy":
        d.line([(s * 0.28, s * 0.42), (s * 0.42, s * 0.42)], fill=eye, width=w)
        d.line([(s * 0.58, s * 0.42), (s * 0.72, s * 0.42)], fill=eye, width=w)
    elif kind == "angry":
        d.line([(s * 0.25, s * 0.3), (s * 0.42, s * 0.4)], fill=eye, width=w)
        d.line([(s * 0.75, s * 0.3), (s * 0.58, s * 0.4)], fill=eye, width=w)
        d.ellipse((s * 0.3, s * 0.42, s * 0.4, s * 0.52), fill=eye)
        d.ellipse((s * 0.6, s * 0.42, s * 0.7, s * 0.52), fill=eye)
    else:
        d.ellipse((s * 0.3, s * 0.34, s * 0.4, s * 0.46), fill=eye)
        d.ellipse((s * 0.6, s * 0.34, s * 0.7, s * 0.46), fill=eye)
    box = (s * 0.28, s * 0.5, s * 0.72, s * 0.8)
    if kind in ("happy", "glad"):
        d.arc(box, 20, 160, fill=eye, width=w)
        if kind == "glad":
            d.ellipse((s * 0.16, s * 0.55, s * 0.3, s * 0.65), fill=(255, 140, 140, 200))
            d.ellipse((s * 0.7, s * 0.55, s * 0.84, s * 0.65), fill=(255, 140, 140, 200))
    elif kind in ("sorrow", "angry"):
        d.arc((s * 0.3, s * 0.62, s * 0.7, s * 0.9), 200, 340, fill=eye, width=w)
        if kind == "sorrow":
            d.ellipse((s * 0.62, s * 0.48, s * 0.7, s * 0.6), fill=(90, 170, 255, 255))
    else:
        d.ellipse((s * 0.44, s * 0.62, s * 0.56, s * 0.72), outline=eye, width=w)
    return img.resize((size, size), Image.LANCZOS)


def tab(w, h, selected):
    fill = (190, 110, 50, 255) if selected else (110, 70, 45, 255)
    return face(w, h, 14, fill, GOLD if selected else (170, 130, 90, 255), 3)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "build/res"
    m = os.path.join(out, "Json/MailLayer/")
    save(parchment(200, 200), m + "bg_01.png")
    # The list's well stands clear of the paper's inner line (10 px in) on both sides, within the
    # nine-slice corners, whatever the screen's width.
    well = Image.new("RGBA", (200, 200), (0, 0, 0, 0))
    well.paste(face(172, 200, 14, (120, 78, 50, 235), (90, 50, 30, 255), 3, shine=False), (14, 0))
    save(well, m + "bg_02.png")
    save(face(250, 22, 10, (40, 24, 16, 255), GOLD, 2, shine=False), m + "bar_bg.png")
    save(face(244, 16, 8, (110, 210, 80, 255), None, 0), m + "bar.png")
    save(face(600, 112, 16, (250, 236, 205, 250), (170, 120, 70, 255), 3, shine=False), m + "row_bg.png")
    save(envelope(80), m + "mail_icon.png")
    save(face(90, 90, 12, (70, 44, 30, 255), GOLD, 3, shine=False), m + "item_bg.png")
    save(parchment(600, 440), m + "panel_bg.png")
    save(close_mark(52), m + "close.png")

    # The strip of a floating attachment (the shared reward tip the mailbox floats).
    tip = Image.new("RGBA", (560, 90), (0, 0, 0, 0))
    td = ImageDraw.Draw(tip)
    for x in range(560):
        a = int(235 * min(1.0, min(x, 559 - x) / 120.0))  # a plate under the text, not stray text over the screen
        td.line((x, 8, x, 81), fill=(30, 16, 10, a))
        if 8 < x < 551:
            td.point((x, 8), fill=(230, 190, 110, a))
            td.point((x, 81), fill=(230, 190, 110, a))
    save(tip, os.path.join(out, "Json/MallLayer/map_gettips.png"))

    c = os.path.join(out, "Json/chatting/chat/")
    save(parchment(640, 736), c + "frame.png")
    save(tab(150, 56, False), c + "tab_nor.png")
    save(tab(150, 56, True), c + "tab_sel.png")
    save(face(470, 52, 12, (255, 248, 232, 255), (170, 120, 70, 255), 2, shine=False), c + "field_bg.png")
    save(face(120, 60, 14, (250, 240, 220, 235), (200, 160, 110, 255), 2, shine=False), c + "nine_chatbg.png")
    for kind in ("happy", "angry", "sorrow", "glad", "logy"):
        save(emoticon(48, kind), c + kind + ".png")
    for n, rgb in enumerate(COLOURS, 1):
        save(face(64, 64, 14, rgb + (255,), (255, 245, 220, 255), 3), c + "colour_%d.png" % n)
    save(face(580, 120, 16, (70, 44, 30, 240), GOLD, 3, shine=False), c + "palette_bg.png")


if __name__ == "__main__":
    main()
