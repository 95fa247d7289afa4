#!/usr/bin/env python3
"""Draws a picture for every icon of the card and monster tables, made at build time (not
committed): the big portrait (photo/imgs/), the tile icon (photo/icon/), the small icon of the
stage map's marker (photo/smallicon/) and the fight portrait (photo/pkicon/), each whole
(normal/ID.png) and with its armour broken (sex/ID.png), a figure in the colours of the card's
quality and career. This is the only drawer of these pictures: a hurt card's look is its own
whole look with rents, which two drawers of the same files could not promise.

Usage: card_faces.py CARD_TABLE OUT_DIR STAMP [MORE_TABLES...] (the monster table, drawn in the
same way; an icon the card table has keeps the card's look). Only the standard library is used.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas, clamp  # noqa: E402

QUALITY = [(150, 150, 150), (80, 170, 90), (70, 120, 200), (140, 80, 190), (210, 150, 40), (200, 60, 50)]
CAREER = [(90, 60, 50), (150, 40, 40), (60, 60, 140), (40, 120, 90), (150, 120, 40), (100, 50, 120)]


def figure(w, h, cloak, trim, seed, backdrop, hurt=False):
    c = Canvas(w, h)
    if backdrop:  # tiles have a backdrop; the big portrait stands on the home background
        c.vgradient(0, 0, w, h, tuple(clamp(v * 0.5) for v in cloak) + (255,), (20, 16, 20, 255))
    cx = w / 2
    c.polygon([(cx - w * 0.44, h), (cx - w * 0.3, h * 0.5), (cx + w * 0.3, h * 0.5), (cx + w * 0.44, h)], cloak + (255,))
    c.polygon([(cx - w * 0.14, h * 0.52), (cx + w * 0.14, h * 0.52), (cx, h * 0.9)], trim + (255,))
    c.disc(cx, h * 0.34, w * 0.18, (236, 206, 180, 255), shade=0.3)
    hair = [(40, 30, 30), (120, 70, 40), (200, 190, 170), (30, 30, 60)][seed % 4]
    top = h * 0.34 - w * 0.2
    if seed % 3 == 0:  # a crown
        c.polygon([(cx - w * 0.2, top + w * 0.1), (cx - w * 0.2, top - w * 0.06), (cx - w * 0.1, top + w * 0.02),
                   (cx, top - w * 0.1), (cx + w * 0.1, top + w * 0.02), (cx + w * 0.2, top - w * 0.06),
                   (cx + w * 0.2, top + w * 0.1)], (240, 200, 80, 255))
    else:
        c.polygon([(cx - w * 0.21, top + w * 0.14), (cx + w * 0.21, top + w * 0.14), (cx + w * 0.15, top),
                   (cx - w * 0.15, top)], hair + (255,))
    if hurt:  # torn armour: dark rents across the cloak
        for i, y in enumerate((0.62, 0.74, 0.86)):
            x0 = cx - w * (0.3 - 0.05 * i)
            c.polygon([(x0, h * y), (x0 + w * 0.34, h * (y - 0.07)), (x0 + w * 0.36, h * (y - 0.05)), (x0 + w * 0.02, h * (y + 0.02))],
                      (60, 10, 10, 255))
    return c


def rows_of(table):
    with open(table, encoding="utf-8") as f:
        doc = json.load(f)
    fields = doc["fields"]
    col = {n: fields.index(n) + 1 for n in ("icon", "quality", "career")}  # a row starts with its key
    for row in doc["rows"]:
        yield row[col["icon"]], row[col["quality"]], row[col["career"]]


def main():
    table, out, stamp = sys.argv[1:4]
    done = set()
    for path in [table] + sys.argv[4:]:
        for icon, q, k in rows_of(path):
            if not isinstance(icon, int) or icon in done:
                continue
            done.add(icon)
            q = q if isinstance(q, int) else 1
            k = k if isinstance(k, int) else 0
            cloak, trim = QUALITY[max(0, min(5, q))], CAREER[max(0, min(5, k))]
            # Each picture twice: whole (normal/) and with its armour broken (sex/), the same card's face.
            for look, hurt in (("normal", False), ("sex", True)):
                figure(220, 308, cloak, trim, icon, False, hurt).save(os.path.join(out, "photo/imgs/%s/%d.png" % (look, icon)))
                figure(88, 150, cloak, trim, icon, True, hurt).save(os.path.join(out, "photo/icon/%s/%d.png" % (look, icon)))
                figure(76, 76, cloak, trim, icon, True, hurt).save(os.path.join(out, "photo/smallicon/%s/%d.png" % (look, icon)))
                figure(88, 120, cloak, trim, icon, True, hurt).save(os.path.join(out, "photo/pkicon/%s/%d.png" % (look, icon)))
    with open(stamp, "w") as f:
        f.write("%d\n" % len(done))


if __name__ == "__main__":
    main()
