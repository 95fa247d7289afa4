#!/usr/bin/env python3
"""Draws the evolve and fly-up tab's simple art into a resource folder at build time.

    python3 tools/art/evolve_art.py OUT_DIR [TABLE_DIR]

The bar segments and milestone marks, the two view backgrounds, the five faces of the fly-up
button, the money icons of the costs (gold, diamonds, the five evolve essences and the five
fly-up seals) and the tab's four effects ("tuibian"). Needs Pillow; without it nothing is drawn
(the client shows its placeholders).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    from fight_art import button, glow, shade, star  # noqa: E402
    from battle_art import Image, ImageDraw, save, text_center  # noqa: E402
except ImportError:  # pragma: no cover
    Image = None

D = "Json/GameBaseLayer/StrenChg/"
# Faces of the fly-up button by state: picture stem, title, colour.
FACES = [("btn_fly", "飞升", (200, 90, 40)), ("btn_speedup", "加速", (60, 130, 210)),
         ("btn_choose", "选择材料", (120, 90, 60)), ("btn_end", "完成飞升", (60, 160, 80)),
         ("btn_feisheng", "飞升进化", (170, 70, 180))]


def bar_parts(out):
    bg = Image.new("RGBA", (56, 20), (0, 0, 0, 0))
    ImageDraw.Draw(bg).rounded_rectangle([0, 0, 55, 19], radius=8, fill=(30, 18, 10, 230), outline=(160, 120, 70, 255),
                                         width=2)
    save(bg, out, D + "bar_bg.png")
    fill = Image.new("RGBA", (52, 14), (0, 0, 0, 0))
    d = ImageDraw.Draw(fill)
    for y in range(14):
        t = y / 13
        d.line([(0, y), (51, y)], fill=(int(255 - 60 * t), int(220 - 90 * t), int(90 - 50 * t), 255))
    save(fill, out, D + "bar_fill.png")
    lock = Image.new("RGBA", (30, 30), (0, 0, 0, 0))
    d = ImageDraw.Draw(lock)
    d.arc([8, 2, 22, 18], 180, 360, fill=(200, 200, 210, 255), width=3)
    d.rounded_rectangle([5, 12, 25, 28], radius=3, fill=(120, 110, 120, 255), outline=(230, 230, 240, 255), width=2)
    d.ellipse([13, 17, 17, 21], fill=(30, 30, 30, 255))
    save(lock, out, D + "mark_lock.png")
    mark = glow(30, (255, 220, 90))
    mark.alpha_composite(star(22, (255, 210, 60)), (4, 4))
    save(mark, out, D + "mark_open.png")


def backgrounds(out):
    for name, top, bottom, rim in (("pannel_transformtion", (40, 50, 110), (20, 20, 50), (140, 160, 255)),
                                   ("pannel_feisheng", (120, 80, 20), (50, 20, 10), (255, 210, 110))):
        w, h = 300, 450
        img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        for y in range(h):
            t = y / (h - 1)
            d.line([(0, y), (w, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (220,))
        for k in range(6):  # rings of light behind the card
            r = 40 + 26 * k
            d.ellipse([w / 2 - r, h / 2 - r - 20, w / 2 + r, h / 2 + r - 20], outline=rim + (70 - 10 * k,), width=3)
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=18, fill=255)
        img.putalpha(Image.composite(img.getchannel("A"), mask, mask))
        ImageDraw.Draw(img).rounded_rectangle([1, 1, w - 2, h - 2], radius=18, outline=rim + (255,), width=4)
        save(img, out, D + name + ".png")


def faces(out):
    for stem, title, rgb in FACES:
        for suffix, pressed in (("nor", False), ("pre", True)):
            img = button(150, 64, rgb, pressed)
            text_center(ImageDraw.Draw(img), (75, 32), title, 26, (255, 250, 230, 255), 3, shade(rgb, 0.35))
            save(img, out, D + "%s_%s.png" % (stem, suffix))


def coin(size, rgb, glyph):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size / 2
    for r in range(int(c) - 1, 0, -1):
        d.ellipse([c - r, c - r, c + r, c + r], fill=shade(rgb, 1.25 - 0.6 * r / c) + (255,))
    d.ellipse([1, 1, size - 2, size - 2], outline=shade(rgb, 0.5) + (255,), width=3)
    text_center(d, (c, c), glyph, int(size * 0.5), (255, 255, 255, 255), 2, shade(rgb, 0.35))
    return img


def money_icons(out, table_dir):
    names = {}
    path = os.path.join(table_dir, "moneyDesc.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            t = json.load(f)
        at = t["fields"].index("name") + 1
        names = {row[0]: row[at] for row in t["rows"]}
    # Gold and diamonds; crystal's icon is the stage map's.
    save(coin(48, (240, 190, 40), "金"), out, "photo/moneyIcon2/money1.png")
    save(coin(48, (120, 160, 255), "钻"), out, "photo/moneyIcon2/money3.png")
    grades = [(120, 200, 120), (80, 150, 230), (170, 100, 220), (230, 150, 50), (220, 70, 60)]
    for k, rgb in enumerate(grades):
        for base, glyph in ((26, "进"), (35, "飞")):
            mid = base + k
            # "纸之精华" shows its grade 纸, "飞升并章" its grade 并.
            name = names.get(mid) or ""
            at = 2 if base == 35 else 0
            mark = name[at] if len(name) > at and name != "无" else glyph
            save(coin(48, rgb, mark), out, "photo/moneyIcon2/money%d.png" % mid)


def effects(out):
    e = "effect/tuibian/"
    save(star(64, (255, 230, 120)), out, e + "star.png")
    line = Image.new("RGBA", (300, 40), (0, 0, 0, 0))
    d = ImageDraw.Draw(line)
    for y in range(40):
        a = int(220 * (1 - abs(y - 20) / 20) ** 2)
        d.line([(0, y), (299, y)], fill=(255, 240, 170, a))
    save(line, out, e + "line.png")
    cube = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    d = ImageDraw.Draw(cube)
    pts = [(80 + 70 * math.cos(math.pi / 3 * i + math.pi / 6), 80 + 70 * math.sin(math.pi / 3 * i + math.pi / 6))
           for i in range(6)]
    d.polygon(pts, outline=(180, 220, 255, 255), width=5)
    d.line([pts[1], (80, 80), pts[3]], fill=(180, 220, 255, 200), width=3)
    d.line([(80, 80), pts[5]], fill=(180, 220, 255, 200), width=3)
    halo = glow(160, (120, 180, 255), 160)
    halo.alpha_composite(cube)
    save(halo, out, e + "cube.png")
    save(glow(36, (255, 250, 200)), out, e + "lizi.png")
    bones = [{"name": "star", "image": e + "star.png", "opacity": 0},
             {"name": "line", "image": e + "line.png", "opacity": 0},
             {"name": "cube", "image": e + "cube.png", "opacity": 0}]
    sparks = []
    for k in range(6):
        a = k * math.pi / 3
        bones.append({"name": "lizi%d" % k, "image": e + "lizi.png", "opacity": 0})
        sparks.append(("lizi%d" % k, math.cos(a) * 90, math.sin(a) * 90))
    movements = {
        "star": {"duration": 0.8, "tracks": {"star": [
            {"t": 0, "scaleX": 0.2, "scaleY": 0.2, "opacity": 0, "rotation": 0},
            {"t": 0.3, "scaleX": 1.3, "scaleY": 1.3, "opacity": 255, "rotation": 90},
            {"t": 0.8, "scaleX": 0.8, "scaleY": 0.8, "opacity": 0, "rotation": 180}]}},
        "line": {"duration": 0.6, "tracks": {"line": [
            {"t": 0, "y": -60, "scaleX": 0.5, "opacity": 0}, {"t": 0.2, "y": 0, "scaleX": 1, "opacity": 255},
            {"t": 0.6, "y": 60, "scaleX": 1.2, "opacity": 0}]}},
        "cube": {"duration": 1.3, "tracks": {"cube": [
            {"t": 0, "scaleX": 0.3, "scaleY": 0.3, "opacity": 0, "rotation": 0},
            {"t": 0.5, "scaleX": 1.2, "scaleY": 1.2, "opacity": 255, "rotation": 120},
            {"t": 1.3, "scaleX": 1.6, "scaleY": 1.6, "opacity": 0, "rotation": 240}]}},
        "cubelizi": {"duration": 0.9, "tracks": {
            n: [{"t": 0, "x": 0, "y": 0, "opacity": 255, "scaleX": 1, "scaleY": 1},
                {"t": 0.9, "x": x, "y": y, "opacity": 0, "scaleX": 0.4, "scaleY": 0.4}] for n, x, y in sparks}},
    }
    full = os.path.join(out, e + "tuibian.ExportJson")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump({"name": "tuibian", "bones": bones, "movements": movements}, f)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if Image is None:
        print("evolve_art: Pillow is missing; the evolve tab shows placeholders")
        return 0
    out = sys.argv[1]
    tables = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "..", "res", "data")
    bar_parts(out)
    backgrounds(out)
    faces(out)
    money_icons(out, tables)
    effects(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
