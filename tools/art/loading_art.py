#!/usr/bin/env python3
"""Draws the pre-fight loading screen's pictures of every section, made at build time (not
committed): the scene (loadingPic), the chapter title (loadingTitle) and the section's name strip
(loadingBottomPic), as the section table names them under photo/loading/.

Usage: loading_art.py OUT_DIR TABLE_DIR, with Pillow and the system CJK font (fonts-wqy-zenhei).
"""
import colorsys
import json
import math
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, face, save  # noqa: E402

NUMBERS = "一二三四五六七八九十"


def scene(w, h, seed):
    """A landscape in colours of its own: a sky, three ridges and a road."""
    hue = (seed * 0.173) % 1.0
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / h
        r, g, b = colorsys.hsv_to_rgb(hue, 0.45 + 0.2 * t, 0.75 - 0.45 * t)
        d.line((0, y, w, y), fill=(int(r * 255), int(g * 255), int(b * 255), 255))
    for k, base in enumerate((0.55, 0.66, 0.78)):
        r, g, b = colorsys.hsv_to_rgb((hue + 0.3) % 1.0, 0.5, 0.45 - 0.12 * k)
        pts = [(0, h)] + [(x, h * base + math.sin(x / (70.0 + 20 * k) + seed + k) * 26) for x in range(0, w + 20, 20)] + [(w, h)]
        d.polygon(pts, fill=(int(r * 255), int(g * 255), int(b * 255), 255))
    d.polygon([(w * 0.46, h), (w * 0.54, h), (w * 0.51, h * 0.7), (w * 0.49, h * 0.7)], fill=(190, 160, 110, 255))
    return img


def plate(w, h, text, size):
    img = face(w, h, 18, (70, 30, 20, 235), (240, 200, 120, 255), 3)
    ImageDraw.Draw(img).text((w / 2, h / 2), text, font=ImageFont.truetype(FONT, size), fill=(255, 232, 175, 255),
                             anchor="mm")
    return img


def chapter_text(row):
    kind, chapter = row["type"], row["chapterid"]
    if kind == 2:
        return "日常副本"
    n = chapter % 100 if chapter >= 100 else chapter
    name = "第%s章" % NUMBERS[n - 1] if 1 <= n <= len(NUMBERS) else "第%d章" % n
    return ("精英 " if kind == 1 else "") + name


def main():
    out, tables = sys.argv[1:3]
    with open(os.path.join(tables, "sectionDef.json"), encoding="utf-8") as f:
        doc = json.load(f)
    fields = doc["fields"]
    rows = [dict(zip(["key"] + fields, r)) for r in doc["rows"]]
    folder = os.path.join(out, "photo/loading")
    done = set()
    safe = re.compile(r"^[A-Za-z0-9_]+\.png$")
    for row in rows:
        for field, draw in (("loadingPic", lambda r: scene(640, 560, r["key"])),
                            ("loadingTitle", lambda r: plate(420, 80, chapter_text(r), 40)),
                            ("loadingBottomPic", lambda r: plate(520, 70, r["desc"] or "", 32))):
            name = row.get(field)
            if not isinstance(name, str) or not safe.match(name) or name in done:
                continue
            done.add(name)
            save(draw(row), os.path.join(folder, name))


if __name__ == "__main__":
    main()
