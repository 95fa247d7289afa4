#!/usr/bin/env python3
"""Draws the card detail pages' simple art: the page backdrop, tabs, panels and small buttons,
the star slot, the lock box and its spinner, the radar chart's web, the arm slot looks, an icon per
arm kind of the arm table (the one drawer of photo/itemIcon), the stunt tier and position marks,
the break-through marks and the attribute marks, and the quality backgrounds of the large
portrait. The quality frames are the forge art's, the large-tile frames and career badges the
fight art's.

Run from the repository root: python3 tools/art/detail_art.py. Only the standard library is used.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas, clamp  # noqa: E402

D = "res/Json/CardDetail/"
S = "res/Json/GameBaseLayer/Stunt/"
A = "res/Json/EditCard/assistFight/"
Q = "res/photo/newAssets/quality/"
I = "res/photo/itemIcon/"
BROWN = (138, 65, 44, 255)
GOLD = (230, 190, 110, 255)
QUALITY = [(150, 150, 150), (70, 170, 80), (60, 110, 200), (140, 70, 190), (220, 160, 40), (200, 50, 45),
           (230, 90, 160)]


def box(path, w, h, r, fill, border=None, bw=0):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, r, fill, border, bw)
    c.save(path)


def star(c, cx, cy, r, fill, points=5, inner=0.45):
    pts = []
    for k in range(points * 2):
        rr = r if k % 2 == 0 else r * inner
        a = math.pi / 2 + k * math.pi / points
        pts.append((cx + rr * math.cos(a), cy - rr * math.sin(a)))
    c.polygon(pts, fill)


def backdrop():
    c = Canvas(640, 1136)
    c.vgradient(0, 0, 640, 1136, (70, 44, 34, 255), (24, 16, 14, 255))
    c.rounded(8, 8, 624, 1120, 18, (0, 0, 0, 0), GOLD, 3)
    c.save(D + "detail_bg.png")


def quality_backgrounds():
    for q, rgb in enumerate(QUALITY, 1):
        c = Canvas(300, 400)
        c.vgradient(0, 0, 300, 400, tuple(clamp(v * 1.1 + 30) for v in rgb) + (255,), tuple(v // 3 for v in rgb) + (255,))
        for k in range(12):  # rays
            a = k * math.pi / 6
            c.polygon([(150, 200), (150 + 260 * math.cos(a), 200 + 260 * math.sin(a)),
                       (150 + 260 * math.cos(a + 0.2), 200 + 260 * math.sin(a + 0.2))], (255, 255, 255, 28))
        c.rounded(0, 0, 300, 400, 16, (0, 0, 0, 0), rgb + (255,), 6)
        c.save(Q + "%d.png" % q)


def arm_icons():
    with open("res/data/armDef.json", encoding="utf-8") as fh:
        doc = json.load(fh)
    fields = doc["fields"]
    col = {n: fields.index(n) + 1 for n in ("icon", "armType", "quality")}
    done = set()
    for row in doc["rows"]:
        icon = row[col["icon"]]
        if not isinstance(icon, int) or icon in done:
            continue
        done.add(icon)
        kind = row[col["armType"]] if isinstance(row[col["armType"]], int) else 0
        rgb = QUALITY[max(0, min(6, (row[col["quality"]] or 1) - 1))]
        # 150 px, the size the arm rows, slots and reward frames are laid out for (drawn on a
        # 250 grid, scaled by k).
        k = 150 / 250
        c = Canvas(150, 150)
        metal = (210, 215, 225, 255)

        def poly(pts, fill):
            c.polygon([(x * k, y * k) for x, y in pts], fill)

        def rounded(x, y, w, h, r, fill):
            c.rounded(round(x * k), round(y * k), round(w * k), round(h * k), round(r * k), fill)

        if kind == 0:  # a sword
            poly([(120, 20), (130, 20), (134, 170), (116, 170)], metal)
            rounded(80, 168, 90, 14, 6, rgb + (255,))
            rounded(117, 182, 16, 40, 5, BROWN)
        elif kind == 1:  # armour
            poly([(60, 50), (190, 50), (210, 110), (180, 210), (70, 210), (40, 110)], metal)
            poly([(100, 60), (150, 60), (125, 200)], rgb + (255,))
        elif kind == 2:  # a pendant
            c.disc(125 * k, 135 * k, 70 * k, rgb + (255,), GOLD, 8 * k, shade=0.3)
            rounded(118, 20, 14, 60, 6, GOLD)
        else:  # a horse's head
            poly([(70, 220), (90, 110), (140, 40), (200, 70), (190, 110), (140, 110), (130, 220)], (150, 100, 60, 255))
            c.disc(165 * k, 75 * k, 8 * k, (30, 20, 20, 255))
        c.save(I + "%d.png" % icon)
    box(I + "1.png", 150, 150, 18, (120, 120, 130, 255), GOLD, 4)


def stunts():
    tiers = [(90, 160, 220), (170, 90, 210), (230, 170, 50)]
    for t, rgb in enumerate(tiers, 1):
        c = Canvas(96, 96)
        c.disc(48, 48, 46, rgb + (255,), GOLD, 4, shade=0.35)
        c.save(S + "type_%d.png" % t)
    for p in range(1, 22):
        c = Canvas(56, 56)
        hue = [(255, 250, 230), (255, 220, 160), (200, 255, 230)][p % 3]
        star(c, 28, 28, 24, hue + (255,), points=3 + p % 5, inner=0.35 + 0.04 * (p // 5))
        c.save(S + "low%d.png" % p)
    box(D + "stunt_empty.png", 96, 96, 48, (40, 30, 28, 200), (150, 120, 80, 255), 3)


def breaks():
    for n in range(1, 4):
        c = Canvas(90, 90)
        c.disc(45, 45, 42, (200, 80 + 40 * n, 60, 255), GOLD, 4, shade=0.3)
        for k in range(n):
            c.rounded(30 + k * 12, 30, 6, 30, 3, (255, 250, 230, 255))
        c.save(A + "%d.png" % n)
    box(D + "breach_bg.png", 118, 120, 14, (50, 36, 30, 230), GOLD, 2)
    for n in range(1, 11):  # attribute marks by attribute id
        c = Canvas(80, 80)
        c.disc(40, 40, 38, QUALITY[n % 7] + (255,), GOLD, 3, shade=0.3)
        star(c, 40, 40, 20, (255, 250, 230, 255), points=4 + n % 3)
        c.save(D + "%d.png" % n)


def frame_parts():
    box(D + "tab_nor.png", 118, 56, 14, (90, 60, 44, 255), GOLD, 2)
    box(D + "tab_sel.png", 118, 56, 14, (220, 140, 60, 255), (255, 230, 170, 255), 3)
    box(D + "page_bg.png", 64, 64, 16, (40, 28, 24, 255), GOLD, 2)  # opaque: pop-ups stand on it too
    box(D + "btn_small.png", 64, 40, 14, (200, 120, 60, 255), BROWN, 3)
    box(D + "arm_empty.png", 64, 64, 14, (30, 24, 22, 200), (120, 100, 70, 255), 2)
    box(D + "arm_full.png", 64, 64, 14, (60, 44, 36, 240), GOLD, 2)
    c = Canvas(64, 64)
    c.disc(26, 26, 20, (200, 230, 255, 120), GOLD, 5)
    c.polygon([(40, 44), (46, 38), (62, 56), (56, 62)], GOLD)
    c.save(D + "btn_loupe.png")
    c = Canvas(64, 64)
    c.rounded(4, 10, 56, 38, 12, (250, 240, 220, 255), BROWN, 3)
    c.polygon([(16, 46), (30, 46), (14, 60)], BROWN)
    c.save(D + "btn_comment.png")
    c = Canvas(44, 44)
    star(c, 22, 22, 20, (80, 60, 50, 255))
    c.save(D + "star_slot.png")
    for name, shut in (("lock_off", False), ("lock_on", True)):
        c = Canvas(60, 60)
        c.rounded(0, 0, 60, 60, 14, (40, 30, 28, 220), GOLD, 2)
        c.rounded(20, 8 if shut else 2, 20, 26, 10, (0, 0, 0, 0), (220, 220, 230, 255), 4)
        c.rounded(14, 26, 32, 26, 5, (230, 190, 60, 255) if shut else (130, 130, 130, 255), BROWN, 2)
        c.save(D + name + ".png")
    c = Canvas(48, 48)
    for k in range(8):
        a = k * math.pi / 4
        c.disc(24 + 16 * math.cos(a), 24 + 16 * math.sin(a), 4, (255, 255, 255, 60 + 24 * k))
    c.save(D + "spinner.png")


def book_and_reveal():
    b = "res/Json/CardBook/"
    c = Canvas(96, 286)
    c.rounded(0, 0, 96, 286, 10, (40, 32, 30, 200), (110, 95, 80, 255), 2)
    c.rounded(38, 118, 20, 26, 8, (0, 0, 0, 0), (150, 140, 130, 255), 4)
    c.rounded(32, 134, 32, 28, 5, (120, 110, 100, 255))
    c.save(b + "zanweikaifang.png")
    box(b + "title_bar.png", 64, 60, 16, (90, 56, 40, 250), GOLD, 2)
    c = Canvas(70, 36)
    c.rounded(0, 0, 70, 36, 12, (220, 40, 40, 255), (255, 230, 120, 255), 3)
    star(c, 35, 18, 10, (255, 240, 160, 255))
    c.save("res/Json/GetNewCard/new.png")
    box("res/Json/GetNewCard/info_bg.png", 64, 64, 18, (20, 14, 12, 200), GOLD, 2)


def radar_web():
    """The web under the radar chart: rings at a quarter of the top value each (70, drawn 84 px out)
    along the chart's five axes, and the spokes."""
    n, cx, cy = 180, 90, 90
    axes = [math.radians(a) for a in (14.5, 90, 166, 237, 304.5)]

    def ring(r):
        return [(cx + r * math.cos(a), cy - r * math.sin(a)) for a in axes]
    c = Canvas(n, n)
    for k, shade in ((4, (70, 52, 40, 230)), (3, (52, 38, 30, 230)), (2, (70, 52, 40, 230)), (1, (52, 38, 30, 230))):
        c.polygon(ring(84 * k / 4 + (2 if k == 4 else 0)), GOLD if k == 4 else (150, 120, 80, 255))
        c.polygon(ring(84 * k / 4 - 1), shade)
    for a in axes:
        dx, dy = math.cos(a), -math.sin(a)
        c.polygon([(cx - dy, cy + dx), (cx + dx * 84 - dy, cy + dy * 84 + dx),
                   (cx + dx * 84 + dy, cy + dy * 84 - dx), (cx + dy, cy - dx)], (150, 120, 80, 255))
    c.save(D + "radar_web.png")


def main():
    for d in (D, S, A, Q, I, "res/Json/CardBook/", "res/Json/GetNewCard/"):
        os.makedirs(d, exist_ok=True)
    backdrop()
    quality_backgrounds()
    arm_icons()
    stunts()
    breaks()
    frame_parts()
    radar_web()
    book_and_reveal()


if __name__ == "__main__":
    main()
