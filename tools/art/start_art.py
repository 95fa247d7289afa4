#!/usr/bin/env python3
"""Draws the pictures every start shows: the health advice splash, the confirm box's buttons and
the new-role screen's buttons and page marks.

Run from the repository root with Pillow (Debian: python3-pil): python3 tools/art/start_art.py.
The texts use the system CJK font (fonts-wqy-zenhei).
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import box, button  # noqa: E402

FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
SS = 4  # drawn at four times the size, then scaled down: soft edges


def save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def dot(size, fill, ring):
    img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    m = 2 * SS
    d.ellipse((m, m, size * SS - m, size * SS - m), fill=fill, outline=ring, width=2 * SS)
    return img.resize((size, size), Image.LANCZOS)


def warn_splash(w, h):
    """The health advice every game of the region opens with, on a calm dark field."""
    img = Image.new("RGBA", (w, h), (12, 14, 26, 255))
    d = ImageDraw.Draw(img)
    for y in range(h):  # a soft glow behind the text
        t = abs(y - h * 0.46) / (h * 0.5)
        c = int(34 * max(0.0, 1.0 - t))
        d.line((0, y, w, y), fill=(12 + c, 14 + c, 26 + c * 2, 255))
    frame = (60, int(h * 0.30), w - 60, int(h * 0.66))
    d.rounded_rectangle(frame, 18, outline=(200, 170, 110, 255), width=3)
    title = ImageFont.truetype(FONT, 40)
    body = ImageFont.truetype(FONT, 30)
    d.text((w / 2, frame[1] + 56), "健康游戏忠告", font=title, fill=(245, 215, 140, 255), anchor="mm")
    lines = ["抵制不良游戏，拒绝盗版游戏。", "注意自我保护，谨防受骗上当。", "适度游戏益脑，沉迷游戏伤身。",
             "合理安排时间，享受健康生活。"]
    for i, line in enumerate(lines):
        d.text((w / 2, frame[1] + 130 + i * 56), line, font=body, fill=(235, 235, 240, 255), anchor="mm")
    return img


def main():
    # The splash is the first frame of every start: as 256 colours it decodes in a third of the time.
    save(warn_splash(640, 960).convert("RGB").quantize(256, dither=Image.Dither.NONE), "res/bg/warn.png")

    m = "res/Json/MessageBox/"
    # Confirm green, cancel grey, as the update scene's retry box.
    button(m + "btn_confirm.png", m + "btn_confirm_p.png", 170, 64, 18, (60, 170, 80, 255), (255, 255, 255, 200), 3)
    button(m + "btn_cancel.png", m + "btn_cancel_p.png", 170, 64, 18, (150, 150, 150, 255), (255, 255, 255, 200), 3)

    s = "res/Json/SelectBeginCard/"
    # The page buttons carry "<" and ">" as their text; the faces are tall and quiet.
    for side in ("left", "right"):
        box(s + "arrow_%s.png" % side, 60, 100, 16, (40, 36, 64, 230), (200, 170, 110, 255), 2, shine=True)
    save(dot(30, (40, 36, 64, 255), (150, 140, 180, 255)), s + "dot.png")
    save(dot(30, (245, 200, 90, 255), (255, 240, 190, 255)), s + "dot_on.png")
    box(s + "random.png", 90, 56, 14, (50, 120, 210, 255), (255, 255, 255, 200), 2, shine=True)
    box(s + "ok.png", 240, 80, 24, (220, 120, 40, 255), (255, 220, 140, 255), 3, shine=True)


if __name__ == "__main__":
    main()
