#!/usr/bin/env python3
"""Draws an icon for every money id of the money table, made at build time (not committed): a
coin in a colour of its own with the first character of the money's name
(photo/moneyIcon/moneyID.png).

Usage: money_icons.py OUT_DIR TABLE_DIR, with Pillow and the system CJK font (fonts-wqy-zenhei).
"""
import colorsys
import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
SS = 4


def coin(size, rgb, text):
    img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s, m = size * SS, 3 * SS
    dark = tuple(int(v * 0.55) for v in rgb)
    d.ellipse((m, m, s - m, s - m), fill=rgb + (255,), outline=dark + (255,), width=4 * SS)
    d.ellipse((m + 7 * SS, m + 5 * SS, s - m - 7 * SS, s // 2), fill=(255, 255, 255, 60))
    font = ImageFont.truetype(FONT, int(s * 0.42))
    d.text((s / 2 + SS, s / 2 + SS), text, font=font, fill=dark + (200,), anchor="mm")
    d.text((s / 2, s / 2), text, font=font, fill=(255, 250, 235, 255), anchor="mm")
    return img.resize((size, size), Image.LANCZOS)


def main():
    out, tables = sys.argv[1:3]
    with open(os.path.join(tables, "moneyDesc.json"), encoding="utf-8") as f:
        doc = json.load(f)
    name = doc["fields"].index("name") + 1
    folder = os.path.join(out, "photo/moneyIcon")
    os.makedirs(folder, exist_ok=True)
    for row in doc["rows"]:
        key, text = row[0], row[name]
        if not isinstance(key, int) or not isinstance(text, str) or not text:
            continue
        r, g, b = colorsys.hsv_to_rgb((key * 0.137) % 1.0, 0.55, 0.8)
        coin(72, (int(r * 255), int(g * 255), int(b * 255)), text[0]).save(os.path.join(folder, "money%d.png" % key))


if __name__ == "__main__":
    main()
