#!/usr/bin/env python3
"""Draws the forge's pictures into the build's resource folder: the smithy backdrop, the turntable,
the plate with its glow and its two gate halves, the mode tabs and buttons, the arm info panel,
the formula records' backdrop, tabs and rows, the five quality frames, the forging and start
animations and the spark particle.

Usage: forge_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from arena_art import labelled  # noqa: E402
from pil_art import SS, face, save  # noqa: E402
from stren_effect_art import armature, glow, star  # noqa: E402

GOLD = (230, 190, 110, 255)
EMBER = (255, 140, 40)
# The quality colours of the frames 1 to 5: green, blue, purple, orange, red.
QUALITY = [(60, 180, 80), (50, 120, 220), (170, 80, 210), (230, 150, 40), (220, 50, 50)]


def backdrop(w, h):
    """Stone walls lit by the furnace from below."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    for y in range(h):
        k = y / h
        d.line((0, y, w, y), fill=(int(30 + 60 * k ** 2), int(22 + 26 * k ** 2), int(20 + 8 * k), 255))
    for row, y in enumerate(range(0, h, 48)):
        off = 0 if row % 2 == 0 else 40
        for x in range(-off, w, 80):
            d.rounded_rectangle((x + 3, y + 3, x + 77, y + 45), 6, outline=(60, 44, 36, 255), width=2)
    fire = glow(520, EMBER, (255, 220, 150))
    img.alpha_composite(fire.resize((w + 200, 420)), (-100, h - 540))
    return img


def turntable(size):
    s = size * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = s / 2
    d.ellipse((0, 0, s - 1, s - 1), fill=(70, 52, 40, 235), outline=GOLD, width=4 * SS)
    d.ellipse((c * 0.18, c * 0.18, s - c * 0.18, s - c * 0.18), outline=(150, 110, 60, 255), width=3 * SS)
    for k in range(12):  # runes round the rim
        a = k * math.pi / 6
        x, y = c + math.cos(a) * c * 0.9, c + math.sin(a) * c * 0.9
        r = 7 * SS
        d.polygon([(x, y - r), (x + r, y), (x, y + r), (x - r, y)], fill=(230, 180, 90, 255))
    for k in range(6):  # spokes, so that a turn can be seen
        a = k * math.pi / 3
        d.line((c + math.cos(a) * c * 0.3, c + math.sin(a) * c * 0.3, c + math.cos(a) * c * 0.78, c + math.sin(a) * c * 0.78),
               fill=(120, 86, 54, 255), width=6 * SS)
    return img.resize((size, size), Image.LANCZOS)


def gate_half(w, h, left):
    img = face(w, h, 18, (84, 62, 48, 250), (170, 130, 80, 255), 4, shine=False)
    d = ImageDraw.Draw(img)
    for y in range(30, h - 20, 60):
        d.line((14, y, w - 14, y), fill=(130, 96, 62, 255), width=6)
        for x in (24, w - 24):
            d.ellipse((x - 6, y - 6, x + 6, y + 6), fill=(200, 170, 110, 255))
    edge = w - 10 if left else 4
    d.rectangle((edge, 10, edge + 6, h - 10), fill=GOLD)
    return img


def frame(size, rgb):
    s = size * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    bw = 10 * SS
    d.rounded_rectangle((0, 0, s - 1, s - 1), 20 * SS, outline=rgb + (255,), width=bw)
    d.rounded_rectangle((bw, bw, s - bw, s - bw), 14 * SS, outline=tuple(min(255, c + 80) for c in rgb) + (255,), width=2 * SS)
    for x, y in ((0, 0), (s, 0), (0, s), (s, s)):  # corner studs
        d.ellipse((x - 16 * SS, y - 16 * SS, x + 16 * SS, y + 16 * SS), fill=(255, 230, 160, 255))
    return img.resize((size, size), Image.LANCZOS)


def plist(out, rel, keys):
    body = "".join("<key>%s</key>%s" % (k, ("<string>%s</string>" % v) if isinstance(v, str)
                                         else ("<integer>%d</integer>" % v if isinstance(v, int) else "<real>%g</real>" % v))
                   for k, v in keys.items())
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>' + body + "</dict></plist>\n")


def main():
    out = sys.argv[1]
    f = os.path.join(out, "Json/ForgeScene/")
    save(backdrop(640, 960), f + "forge_bg.png")
    save(turntable(360), f + "turntable.png")
    save(glow(340, (60, 150, 255), (200, 230, 255)), f + "blue_eff.png")
    save(face(320, 120, 40, (40, 30, 26, 230), (190, 150, 90, 255), 4, shine=False), f + "stuff_bg.png")
    save(gate_half(238, 260, True), f + "gate_left.png")
    save(gate_half(238, 260, False), f + "gate_right.png")
    for key, text in (("duanzao", "锻造"), ("fenjie", "熔炼")):
        save(labelled(150, 58, 16, (190, 120, 40, 255), GOLD, text, 28), f + key + "_on.png")
        save(labelled(150, 58, 16, (80, 60, 46, 255), (150, 110, 70, 255), text, 28, (200, 190, 170, 255)), f + key + "_off.png")
    save(labelled(110, 54, 14, (60, 90, 150, 255), GOLD, "", 24), f + "btn_small.png")
    save(labelled(220, 64, 22, (190, 60, 40, 255), GOLD, "", 30), f + "btn_forge.png")
    save(labelled(140, 60, 16, (120, 70, 170, 255), GOLD, "", 26), f + "btn_recast.png")
    save(labelled(140, 60, 16, (60, 150, 70, 255), GOLD, "", 26), f + "btn_get.png")
    save(face(120, 84, 14, (30, 22, 18, 220), (150, 110, 70, 255), 3, shine=False), f + "list_bg.png")
    save(face(120, 120, 18, (30, 22, 18, 235), GOLD, 3, shine=False), f + "info_bg.png")
    save(face(120, 120, 20, (34, 24, 18, 240), GOLD, 4, shine=False), f + "map_nine.png")
    save(face(120, 76, 16, (62, 44, 32, 250), (150, 110, 70, 255), 3, shine=False), f + "top_bg.png")
    save(face(200, 150, 14, (62, 44, 32, 240), (140, 100, 64, 255), 2, shine=False), f + "row_bg.png")
    # Flat tab faces: a button's lit upper half sat behind the titles and washed them out.
    save(face(112, 54, 14, (52, 36, 26, 255), (150, 110, 70, 255), 3, shine=False), f + "tab_nor.png")
    save(face(112, 54, 14, (150, 82, 22, 255), GOLD, 3, shine=False), f + "tab_sel.png")
    for q, rgb in enumerate(QUALITY, 1):
        save(frame(160, rgb), os.path.join(out, "photo/newAssets/quality/frame%d.png" % q))

    # The forging hammer-glow: a burst that swells and sparks round the plate while the run works.
    fx = "effect/duanzao/"
    save(glow(260, EMBER, (255, 240, 200)), os.path.join(out, fx + "burst.png"))
    save(star(48, (255, 230, 150)), os.path.join(out, fx + "spark.png"))
    armature(out, fx + "duanzao.ExportJson", "duanzao",
             [{"name": "burst", "image": fx + "burst.png", "opacity": 0},
              {"name": "spark", "image": fx + "spark.png", "z": 1, "opacity": 0}],
             {"duanzao": {"duration": 2.0, "tracks": {
                 "burst": [{"t": 0, "scaleX": 0.4, "scaleY": 0.4, "opacity": 0},
                           {"t": 0.5, "scaleX": 1.1, "scaleY": 1.1, "opacity": 230},
                           {"t": 1.4, "scaleX": 1.3, "scaleY": 1.3, "opacity": 160},
                           {"t": 2.0, "scaleX": 1.6, "scaleY": 1.6, "opacity": 0}],
                 "spark": [{"t": 0, "rotation": 0, "opacity": 0}, {"t": 0.3, "rotation": 90, "opacity": 255},
                           {"t": 2.0, "rotation": 540, "opacity": 0}]}}})
    # The start flash: a white ring that opens over the plate as the gate closes.
    fx = "effect/duanzaokaishi/"
    ring = Image.new("RGBA", (300, 300), (0, 0, 0, 0))
    ImageDraw.Draw(ring).ellipse((8, 8, 292, 292), outline=(255, 250, 230, 255), width=10)
    save(ring.filter(ImageFilter.GaussianBlur(3)), os.path.join(out, fx + "ring.png"))
    save(glow(200, (255, 200, 120), (255, 255, 255)), os.path.join(out, fx + "flash.png"))
    armature(out, fx + "duanzaokaishi.ExportJson", "duanzaokaishi",
             [{"name": "flash", "image": fx + "flash.png", "opacity": 0},
              {"name": "ring", "image": fx + "ring.png", "z": 1, "opacity": 0}],
             {"duanzaokaishi": {"duration": 0.8, "tracks": {
                 "flash": [{"t": 0, "scaleX": 0.2, "scaleY": 0.2, "opacity": 255},
                           {"t": 0.8, "scaleX": 1.5, "scaleY": 1.5, "opacity": 0}],
                 "ring": [{"t": 0, "scaleX": 0.3, "scaleY": 0.3, "opacity": 255},
                          {"t": 0.8, "scaleX": 1.4, "scaleY": 1.4, "opacity": 0}]}}})
    # Sparks gathering over the plate while the turntable turns fast.
    save(star(24, (255, 200, 110)), os.path.join(out, "particle/huiju.png"))
    plist(out, "particle/huiju.plist", {
        "maxParticles": 60, "duration": -1, "angle": 90, "angleVariance": 180, "speed": 40, "speedVariance": 20,
        "gravityx": 0, "gravityy": 30, "particleLifespan": 0.8, "particleLifespanVariance": 0.3,
        "startParticleSize": 22, "startParticleSizeVariance": 8, "finishParticleSize": 4, "finishParticleSizeVariance": 2,
        "startColorRed": 1, "startColorGreen": 0.85, "startColorBlue": 0.45, "startColorAlpha": 1,
        "finishColorRed": 1, "finishColorGreen": 0.4, "finishColorBlue": 0.1, "finishColorAlpha": 0,
        "sourcePositionVariancex": 140, "sourcePositionVariancey": 60, "emitterType": 0,
        "textureFileName": "huiju.png"})


if __name__ == "__main__":
    main()
