#!/usr/bin/env python3
"""Draws the campaign screens' simple art (stamina refill, loading bar, fight warnings) as PNGs.

Run from the repository root: python3 tools/art/campaign_art.py. Only the standard library is used.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas, box, button  # noqa: E402
from login_art import clamp, disc, gradient, png  # noqa: E402


def ring(size, rgb, width):
    r = size / 2

    def px(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        if d > r - 1:
            return (0, 0, 0, 0)
        if d > r - width:
            return rgb + (255,)
        return (250, 244, 226, 255)
    return px


def cross(size, rgb):
    base = disc(size, rgb)
    r = size / 2

    def px(x, y):
        c = base(x, y)
        u, v = x + 0.5 - r, y + 0.5 - r
        if c[3] and abs(abs(u) - abs(v)) < 3 and abs(u) < r * 0.45:
            return (255, 245, 230, c[3])
        return c
    return px


def glow(w, h, rgb):
    def px(x, y):
        d = math.hypot((x + 0.5 - w / 2) / (w / 2), (y + 0.5 - h / 2) / (h / 2))
        return rgb + (clamp((1 - d) * 255),)
    return px


def fill(rgba):
    return lambda x, y: rgba


def stripes(w, h, a, b):
    def px(x, y):
        return a if ((x + y) // 18) % 2 else b
    return px


def diamond(size, rgb):
    r = size / 2

    def px(x, y):
        d = abs(x + 0.5 - r) + abs(y + 0.5 - r) * 0.8
        if d > r - 2:
            return (0, 0, 0, 0)
        shade = 1.0 - 0.4 * (d / r)
        return (clamp(rgb[0] * shade + 60), clamp(rgb[1] * shade + 60), clamp(rgb[2] * shade), 255)
    return px


def stamina():
    j = "res/Json/Execution/"
    box(j + "bg.png", 600, 780, 28, (243, 227, 192, 250), (138, 65, 44, 255), 5)
    png(j + "close.png", 64, 64, cross(64, (200, 60, 40)))
    png(j + "close_p.png", 64, 64, cross(64, (160, 40, 30)))
    png(j + "clock.png", 160, 160, ring(160, (138, 65, 44), 10))
    box(j + "hand.png", 8, 70, 3, (200, 50, 40, 255))
    box(j + "getBtn_on.png", 220, 70, 20, (236, 140, 40, 255), (255, 226, 150, 255), 3)
    box(j + "getBtn_off.png", 220, 70, 20, (140, 130, 120, 255), (200, 190, 180, 255), 3)
    box(j + "row.png", 520, 110, 16, (226, 204, 160, 255), (170, 120, 70, 255), 2)
    png(j + "gold.png", 72, 72, disc(72, (230, 180, 40)))
    png(j + "diamond.png", 72, 72, diamond(72, (60, 150, 230)))
    box(j + "buyBtn.png", 190, 66, 18, (70, 160, 80, 255), (200, 240, 180, 255), 3)
    box(j + "buyBtn_p.png", 190, 66, 18, (50, 130, 60, 255), (200, 240, 180, 255), 3)


def loading():
    j = "res/Json/Loading/"
    box(j + "frame.png", 505, 36, 16, (30, 20, 14, 230), (220, 180, 110, 255), 3)
    box(j + "bar.png", 485, 22, 10, (240, 170, 50, 255))
    png(j + "effect.png", 48, 48, glow(48, 48, (255, 240, 190)))


def warnings():
    b = "res/Json/WarnLayer/boss/"
    png(b + "red.png", 640, 960, fill((150, 0, 0, 150)))
    box(b + "frame.png", 624, 180, 20, (40, 0, 0, 200), (255, 80, 60, 255), 5)
    png(b + "banner.png", 700, 44, stripes(700, 44, (240, 200, 40, 255), (30, 20, 10, 255)))
    for i in range(1, 8):
        box(b + "text%d.png" % i, 60, 60, 12, (255, 220, 80, 255), (120, 0, 0, 255), 4)
    h = "res/Json/WarnLayer/hole/"
    png(h + "lanping.png", 640, 960, fill((0, 40, 140, 150)))
    box(h + "sanjiaoxing.png", 520, 260, 30, (0, 20, 60, 200), (90, 200, 255, 255), 5)
    png(h + "bjingshi.png", 700, 44, stripes(700, 44, (90, 200, 255, 255), (10, 20, 40, 255)))
    for i in range(1, 6):
        box(h + "text%d.png" % i, 60, 60, 12, (160, 230, 255, 255), (0, 40, 120, 255), 4)


def arrow(w, h, rgb):
    def px(x, y):
        t = abs(y + 0.5 - h / 2) / (h / 2)
        return rgb + (255,) if x + 0.5 < w * (1 - t) else (0, 0, 0, 0)
    return px


def star(size):
    r = size / 2

    def px(x, y):
        a = math.atan2(y + 0.5 - r, x + 0.5 - r)
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        edge = r * (0.55 + 0.45 * abs(math.cos(2.5 * a)))
        return (255, 210, 60, 255) if d < edge else (0, 0, 0, 0)
    return px


def scene(w, h, sky, ground, seed):
    def px(x, y):
        hill = h * 0.55 + math.sin(x / w * 6.28 * 1.5 + seed) * h * 0.08
        if y > hill:
            t = (y - hill) / (h - hill)
            return (clamp(ground[0] * (1 - t * 0.5)), clamp(ground[1] * (1 - t * 0.5)), clamp(ground[2] * (1 - t * 0.5)), 255)
        t = y / hill
        return (clamp(sky[0] * (1 - t) + 240 * t * 0.3), clamp(sky[1] * (1 - t) + 200 * t * 0.3), clamp(sky[2]), 255)
    return px


QUALITY = [(90, 180, 90), (60, 130, 230), (160, 80, 220), (240, 190, 40), (230, 60, 50), (255, 120, 200)]


def padlock(path, w, h, body, edge):
    """A closed padlock: a shackle over a rounded body with a keyhole."""
    c = Canvas(w, h)
    sw = max(4, w // 8)
    c.rounded(w // 5, 0, w - 2 * (w // 5), h * 5 // 8, w * 3 // 10, (0, 0, 0, 0), edge, sw)
    c.rounded(0, h * 2 // 5, w, h - h * 2 // 5, w // 6, body, edge, 3)
    c.disc(w / 2, h * 0.63, w * 0.1, (20, 18, 24, 255))
    c.polygon([(w * 0.44, h * 0.66), (w * 0.56, h * 0.66), (w * 0.6, h * 0.86), (w * 0.4, h * 0.86)], (20, 18, 24, 255))
    c.save(path)


def choosers():
    j = "res/Json/SectionSel/"
    box(j + "n_notOpen.png", 250, 170, 14, (40, 34, 30, 230), (90, 80, 70, 255), 2)
    box(j + "e_notOpen.png", 250, 170, 14, (46, 26, 40, 230), (110, 70, 100, 255), 2)
    box(j + "bguankakuang.png", 250, 170, 14, (0, 0, 0, 0), (230, 190, 110, 255), 5)
    box(j + "yguankakuang.png", 250, 170, 14, (0, 0, 0, 0), (230, 110, 200, 255), 5)
    padlock(j + "bsuo.png", 48, 56, (150, 150, 160, 255), (220, 220, 230, 255))
    padlock(j + "ysuo.png", 48, 56, (160, 90, 150, 255), (240, 190, 230, 255))
    box(j + "ring.png", 262, 182, 18, (0, 0, 0, 0), (255, 250, 170, 255), 4)
    box(j + "floor.png", 72, 72, 10, (30, 24, 20, 220))
    for q, rgb in enumerate(QUALITY, 1):
        box(j + "frame_%d.png" % q, 72, 72, 10, (0, 0, 0, 0), rgb + (255,), 4)
    png(j + "star.png", 16, 16, star(16))
    box(j + "dropBg.png", 600, 140, 16, (20, 16, 30, 200), (150, 120, 80, 255), 2)
    button(j + "fightBtn.png", j + "fightBtn_p.png", 200, 90, 30, (210, 60, 30, 255), (255, 210, 120, 255), 4)
    box(j + "teamBg.png", 560, 80, 16, (20, 16, 30, 220), (150, 120, 80, 255), 2)
    for t, rgb in enumerate([(200, 80, 60), (60, 140, 210), (80, 170, 90), (170, 110, 210)], 1):
        box(j + "duiwu0%d_normal.png" % t, 120, 60, 14, rgb + (255,), (255, 240, 200, 255), 3)
    n = "res/Json/NaBattleSel/"
    box(n + "title.png", 420, 80, 20, (90, 40, 24, 240), (240, 200, 120, 255), 3)
    box(n + "entries.png", 300, 60, 16, (20, 16, 30, 200), (150, 120, 80, 255), 2)
    png(n + "add.png", 50, 50, plus(disc(50, (70, 170, 80)), 50))
    png(n + "add_p.png", 50, 50, plus(disc(50, (50, 130, 60)), 50))
    d = "res/photo/sectionDes/"
    looks = {3001: ((40, 60, 120), (60, 90, 50)), 3002: ((90, 40, 80), (90, 70, 40)),
             3003: ((30, 80, 90), (50, 60, 80)), 3004: ((110, 60, 30), (70, 50, 40))}
    for sid, (sky, ground) in looks.items():
        png(d + "section%d.png" % sid, 250, 170, scene(250, 170, sky, ground, sid))
    box(j + "bbg.png", 600, 700, 30, (30, 40, 70, 120), (90, 110, 160, 200), 3)
    box(j + "ybg.png", 600, 700, 30, (70, 30, 60, 120), (170, 90, 150, 200), 3)
    png(j + "jiantou.png", 44, 80, arrow(44, 80, (240, 200, 90)))
    png(j + "yjiantou.png", 44, 80, arrow(44, 80, (230, 120, 210)))
    box(j + "tab.png", 150, 56, 16, (60, 50, 40, 230), (160, 130, 90, 255), 2)
    box(j + "tab_on.png", 150, 56, 16, (200, 120, 40, 255), (255, 220, 140, 255), 3)
    box(j + "challengeBtn.png", 200, 80, 24, (120, 50, 170, 255), (240, 200, 255, 255), 3)
    box(j + "challengeBtn_off.png", 200, 80, 24, (90, 86, 96, 255), (160, 150, 170, 255), 3)
    box(j + "panel.png", 560, 560, 26, (243, 227, 192, 250), (138, 65, 44, 255), 5)
    box(j + "panelBtn.png", 150, 60, 18, (210, 110, 40, 255), (255, 220, 150, 255), 3)
    box(j + "rankRow.png", 500, 50, 10, (120, 80, 50, 255), (200, 160, 110, 255), 2)
    for c in range(1, 4):
        for k in range(1, 5):
            sid = c * 10 + k
            sky = ((40 + 30 * k) % 160, (60 + 20 * c) % 140, 110 + 10 * k)
            png(d + "section%d.png" % sid, 250, 170, scene(250, 170, sky, (70 + 10 * c, 80, 40 + 10 * k), sid))


def armatures():
    """The choosers' two animations: a burst over the fight button and the turning selection ring."""
    import json
    e = "res/effect/section/"
    png(e + "chuji/chuji.png", 220, 110, glow(220, 110, (255, 220, 120)))
    box(e + "xuanzhuan/xuanzhuan.png", 262, 182, 18, (0, 0, 0, 0), (255, 250, 170, 255), 4)
    png(e + "xuanzhuan/spark.png", 28, 28, glow(28, 28, (255, 255, 220)))
    burst = {"name": "chuji", "bones": [{"name": "glow", "image": "effect/section/chuji/chuji.png", "opacity": 0}],
             "movements": {"chuji": {"duration": 0.8, "tracks": {"glow": [
                 {"t": 0, "scaleX": 0.6, "scaleY": 0.6, "opacity": 0}, {"t": 0.25, "scaleX": 1.1, "scaleY": 1.1, "opacity": 230},
                 {"t": 0.8, "scaleX": 1.4, "scaleY": 1.4, "opacity": 0}]}}}}
    spark = [{"t": k * 0.25, "x": x, "y": y} for k, (x, y) in enumerate([(-131, 91), (131, 91), (131, -91), (-131, -91),
                                                                        (-131, 91)])]
    ring = {"name": "xuanzhuan",
            "bones": [{"name": "ring", "image": "effect/section/xuanzhuan/xuanzhuan.png"},
                      {"name": "spark", "image": "effect/section/xuanzhuan/spark.png", "z": 1}],
            "movements": {"xuanzhuan": {"duration": 1.0, "loop": True, "tracks": {
                "ring": [{"t": 0, "opacity": 255}, {"t": 0.5, "opacity": 150}, {"t": 1.0, "opacity": 255}],
                "spark": spark}}}}
    for name, doc in (("chuji", burst), ("xuanzhuan", ring)):
        with open(e + "%s/%s.ExportJson" % (name, name), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


def plus(px, size):
    """A white "+" over a round button's pixels."""
    def out(x, y):
        c = px(x, y)
        arm, thick = size * 0.3, size * 0.08
        d = (abs(x + 0.5 - size / 2), abs(y + 0.5 - size / 2))
        if (d[0] <= arm and d[1] <= thick) or (d[1] <= arm and d[0] <= thick):
            return (255, 255, 255, c[3])
        return c
    return out


def main():
    # The pictures that carry a text (chapter titles, section name plates, the pass stamp) are
    # drawn by chooser_labels.py.
    armatures()
    choosers()
    stamina()
    loading()
    warnings()


if __name__ == "__main__":
    main()
