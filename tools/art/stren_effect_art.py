#!/usr/bin/env python3
"""Draws the strengthen tab's consuming effect into a resource folder at build time.

    python3 tools/art/stren_effect_art.py OUT_DIR [TABLE_DIR]

The flying piece (armature "qianghuaxiaoshi"), the landing burst and the edge flash of the target
(armature "qianghua" with the movements "zhongjian" and "bianyuan"), and the star trail particle
"particle/xingguang2.plist". Needs Pillow; without it nothing is drawn (the effect shows nothing).
"""
import json
import math
import os
import sys

try:
    from PIL import Image, ImageDraw, ImageFilter
except ImportError:  # pragma: no cover
    Image = None


def save(img, out, rel):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path)


def glow(size, rgb, core=(255, 255, 240)):
    """A soft round glow with a bright core."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size / 2
    for i in range(int(c), 0, -1):
        k = i / c
        a = int(255 * (1 - k) ** 1.6)
        col = tuple(int(core[j] * (1 - k) + rgb[j] * k) for j in range(3))
        d.ellipse((c - i, c - i, c + i, c + i), fill=col + (a,))
    return img


def star(size, rgb):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size / 2
    pts = []
    for k in range(8):
        r = c - 1 if k % 2 == 0 else c / 4
        a = math.pi / 2 + k * math.pi / 4
        pts.append((c + r * math.cos(a), c - r * math.sin(a)))
    d.polygon(pts, fill=rgb + (255,))
    return img.filter(ImageFilter.GaussianBlur(0.6))


def ring(size, rgb, width):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((width, width, size - width, size - width), outline=rgb + (255,), width=width)
    return img.filter(ImageFilter.GaussianBlur(2))


def frame_flash(w, h, rgb):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(8):
        a = int(220 * (1 - i / 8))
        d.rounded_rectangle((i, i, w - 1 - i, h - 1 - i), radius=12, outline=rgb + (a,), width=1)
    return img


def armature(out, rel, name, bones, movements):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"name": name, "bones": bones, "movements": movements}, f)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if Image is None:
        print("stren_effect_art: Pillow is missing; the strengthen effect shows nothing")
        return 0
    out = sys.argv[1]
    fx = "effect/"
    gold = (255, 200, 80)
    save(glow(64, gold), out, fx + "qianghuaxiaoshi/orb.png")
    save(star(40, (255, 245, 200)), out, fx + "qianghuaxiaoshi/spark.png")
    # The flying piece: a pulsing orb with a turning spark; the copy nested inside it turns
    # quickly ("qianghuaxuanzhuan") while the piece flies.
    armature(out, fx + "qianghuaxiaoshi/qianghuaxiaoshi.ExportJson", "qianghuaxiaoshi",
             [{"name": "orb", "image": fx + "qianghuaxiaoshi/orb.png"},
              {"name": "spark", "parent": "orb", "z": 1, "image": fx + "qianghuaxiaoshi/spark.png"}],
             {"qianghuaxiaoshi": {"duration": 0.6, "loop": True, "tracks": {
                 "orb": [{"t": 0, "scaleX": 0.9, "scaleY": 0.9}, {"t": 0.3, "scaleX": 1.15, "scaleY": 1.15},
                         {"t": 0.6, "scaleX": 0.9, "scaleY": 0.9}],
                 "spark": [{"t": 0, "rotation": 0}, {"t": 0.6, "rotation": 180}]}},
              "qianghuaxuanzhuan": {"duration": 0.4, "loop": True, "tracks": {
                 "orb": [{"t": 0, "rotation": 0, "scaleX": 1.0, "scaleY": 0.7},
                         {"t": 0.4, "rotation": 360, "scaleX": 1.0, "scaleY": 0.7}],
                 "spark": [{"t": 0, "rotation": 0}, {"t": 0.4, "rotation": -360}]}}})
    save(glow(180, (255, 170, 60)), out, fx + "qianghua/burst.png")
    save(ring(200, (255, 230, 150), 6), out, fx + "qianghua/ring.png")
    save(frame_flash(220, 310, (255, 220, 120)), out, fx + "qianghua/edge.png")
    armature(out, fx + "qianghua/qianghua.ExportJson", "qianghua",
             [{"name": "burst", "image": fx + "qianghua/burst.png", "opacity": 0},
              {"name": "ring", "image": fx + "qianghua/ring.png", "z": 1, "opacity": 0},
              {"name": "edge", "image": fx + "qianghua/edge.png", "z": 2, "opacity": 0}],
             {"zhongjian": {"duration": 0.8, "tracks": {
                 "burst": [{"t": 0, "scaleX": 0.3, "scaleY": 0.3, "opacity": 255},
                           {"t": 0.35, "scaleX": 1.0, "scaleY": 1.0, "opacity": 220},
                           {"t": 0.8, "scaleX": 1.3, "scaleY": 1.3, "opacity": 0}],
                 "ring": [{"t": 0, "scaleX": 0.2, "scaleY": 0.2, "opacity": 255},
                          {"t": 0.8, "scaleX": 1.4, "scaleY": 1.4, "opacity": 0}]}},
              "bianyuan": {"duration": 0.9, "tracks": {
                  "edge": [{"t": 0, "opacity": 0, "scaleX": 1.0, "scaleY": 1.0},
                           {"t": 0.25, "opacity": 255, "scaleX": 1.03, "scaleY": 1.03},
                           {"t": 0.9, "opacity": 0, "scaleX": 1.08, "scaleY": 1.08}]}}})
    # The trail behind a flying piece: small golden stars that fade as they fall behind.
    save(star(24, (255, 230, 140)), out, "particle/xingguang2.png")
    keys = {"maxParticles": 40, "duration": -1, "angle": 270, "angleVariance": 40, "speed": 30,
            "speedVariance": 15, "gravityx": 0, "gravityy": -20, "particleLifespan": 0.5,
            "particleLifespanVariance": 0.2, "startParticleSize": 18, "startParticleSizeVariance": 6,
            "finishParticleSize": 4, "finishParticleSizeVariance": 2,
            "startColorRed": 1, "startColorGreen": 0.9, "startColorBlue": 0.55, "startColorAlpha": 1,
            "finishColorRed": 1, "finishColorGreen": 0.6, "finishColorBlue": 0.2, "finishColorAlpha": 0,
            "sourcePositionVariancex": 6, "sourcePositionVariancey": 6, "emitterType": 0,
            "textureFileName": "xingguang2.png"}
    body = "".join("<key>%s</key>%s" % (k, ("<string>%s</string>" % v) if isinstance(v, str)
                                         else ("<integer>%d</integer>" % v if isinstance(v, int) else "<real>%g</real>" % v))
                   for k, v in keys.items())
    os.makedirs(os.path.join(out, "particle"), exist_ok=True)
    with open(os.path.join(out, "particle/xingguang2.plist"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>' + body + "</dict></plist>\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
