#!/usr/bin/env python3
"""Draws the comment panel's pictures into the build's resource folder: the panel and list
backdrops, a comment row, the text field, buttons, the like mark, the barrage check box, the close
mark, and the three titles (card, section, the layout's own).

Usage: comment_art.py OUT_DIR [TABLE_DIR] (Pillow; the texts use the system CJK font).
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, SS, face, save  # noqa: E402
from social_art import close_mark  # noqa: E402

GOLD = (230, 190, 110, 255)
BROWN = (120, 66, 36, 255)
CREAM = (255, 244, 220, 255)


def backdrop(w, h):
    img = face(w, h, 20, (64, 40, 30, 240), GOLD, 4, shine=False)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((10, 10, w - 11, h - 11), 14, outline=(150, 110, 70, 255), width=2)
    return img


def title(w, h, words):
    """A ribbon with its words: the title picture of the panel."""
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = SS
    d.polygon([(0, 8 * s), (28 * s, 8 * s), (18 * s, h * s // 2), (28 * s, h * s - 8 * s), (0, h * s - 8 * s)],
              fill=(140, 40, 30, 255))
    d.polygon([(w * s, 8 * s), (w * s - 28 * s, 8 * s), (w * s - 18 * s, h * s // 2),
               (w * s - 28 * s, h * s - 8 * s), (w * s, h * s - 8 * s)], fill=(140, 40, 30, 255))
    d.rounded_rectangle((20 * s, 0, w * s - 20 * s, h * s - 1), 10 * s, fill=(190, 60, 40, 255), outline=GOLD,
                        width=3 * s)
    font = ImageFont.truetype(FONT, int(h * 0.55) * s)
    box = d.textbbox((0, 0), words, font=font)
    tw, th = box[2] - box[0], box[3] - box[1]
    d.text(((w * s - tw) / 2 - box[0], (h * s - th) / 2 - box[1]), words, font=font, fill=CREAM,
           stroke_width=2 * s, stroke_fill=(90, 30, 20, 255))
    return img.resize((w, h), Image.LANCZOS)


def thumb(size, lit):
    """A raised thumb: the like button."""
    img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size * SS
    fill = (255, 200, 70, 255) if lit else (245, 170, 60, 255)
    d.ellipse((0, 0, s - 1, s - 1), fill=(150, 60, 40, 255), outline=GOLD, width=2 * SS)
    d.rounded_rectangle((s * 0.22, s * 0.46, s * 0.36, s * 0.78), 2 * SS, fill=fill)
    d.rounded_rectangle((s * 0.4, s * 0.44, s * 0.78, s * 0.78), 5 * SS, fill=fill)
    d.polygon([(s * 0.42, s * 0.46), (s * 0.5, s * 0.2), (s * 0.6, s * 0.22), (s * 0.58, s * 0.46)], fill=fill)
    return img.resize((size, size), Image.LANCZOS)



def tick(size):
    img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size * SS
    d.line([(s * 0.2, s * 0.5), (s * 0.42, s * 0.74), (s * 0.82, s * 0.24)], fill=(255, 90, 60, 255), width=6 * SS)
    return img.resize((size, size), Image.LANCZOS)



def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "build/res"
    c = os.path.join(out, "Json/Comment/")
    save(backdrop(300, 300), c + "panel_bg.png")
    save(face(280, 300, 14, (36, 22, 16, 230), (120, 86, 56, 255), 2, shine=False), c + "list_bg.png")
    save(face(560, 132, 14, (250, 238, 210, 245), (170, 120, 70, 255), 3, shine=False), c + "row_bg.png")
    save(face(520, 150, 12, (255, 250, 238, 255), (170, 120, 70, 255), 3, shine=False), c + "field_bg.png")
    save(face(190, 60, 18, (200, 90, 40, 255), GOLD, 3), c + "btn.png")
    save(face(190, 60, 18, (160, 70, 30, 255), GOLD, 3), c + "btn_p.png")
    save(thumb(48, False), c + "zan.png")
    save(thumb(48, True), c + "zan_p.png")
    save(face(44, 44, 8, (255, 248, 232, 255), BROWN, 3, shine=False), c + "check_bg.png")
    save(tick(44), c + "check_on.png")
    save(close_mark(56), c + "close.png")
    save(title(260, 56, "评 论"), c + "commentTitle.png")
    save(title(260, 56, "卡牌评论"), c + "cardComment.png")
    save(title(260, 56, "关卡评论"), c + "levelComment.png")


if __name__ == "__main__":
    main()
