#!/usr/bin/env python3
"""Draws the arena's pictures into the build's resource folder: the record and team panels, slot
frames, bars, buttons and tabs, the fifteen grade medals and titles, the ranking's row and badge
backgrounds, the glory shop's rows, mark and exchange buttons, the search text and the stamina
goods; and two animations: the opponent search's turning globe (armature "diqiu", shown by the
arena and the wheel war) and the grade effects over the medal (armature "duanwei" with the
movements "star", "liuguang" and "liubian").

Usage: arena_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, face, save  # noqa: E402
from stren_effect_art import armature, glow, star  # noqa: E402

BROWN = (138, 65, 44, 255)
GOLD = (230, 190, 110, 255)
# Grade bands: bronze, silver, gold, king, supreme.
BANDS = [(176, 110, 60), (170, 180, 196), (230, 186, 60), (170, 80, 200), (220, 60, 60)]


def labelled(w, h, r, fill, border, text, size, colour=(255, 245, 220, 255), bw=3):
    img = face(w, h, r, fill, border, bw)
    if text:
        ImageDraw.Draw(img).text((w // 2, h // 2), text, font=ImageFont.truetype(FONT, size), fill=colour, anchor="mm",
                                 stroke_width=2, stroke_fill=BROWN)
    return img


def medal(grade):
    band = BANDS[(grade - 1) // 3]
    step = (grade - 1) % 3 + 1
    s = 4
    img = Image.new("RGBA", (120 * s, 120 * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pts = [(60, 4), (110, 30), (110, 84), (60, 116), (10, 84), (10, 30)]
    d.polygon([(x * s, y * s) for x, y in pts], fill=band + (255,), outline=(255, 240, 200, 255), width=5 * s)
    d.ellipse((30 * s, 30 * s, 90 * s, 90 * s), fill=tuple(int(c * 0.7) for c in band) + (255,))
    img = img.resize((120, 120), Image.LANCZOS)
    d = ImageDraw.Draw(img)
    d.text((60, 60), str(step), font=ImageFont.truetype(FONT, 38), fill=(255, 250, 230, 255), anchor="mm",
           stroke_width=2, stroke_fill=BROWN)
    return img


def title(name, grade):
    band = BANDS[(grade - 1) // 3]
    return labelled(150, 44, 18, tuple(int(c * 0.6) for c in band) + (255,), band + (255,), name, 24)


def globe(size):
    """A blue globe with green lands and a grid of meridians and parallels, lit from the top left."""
    s = 4
    n = size * s
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((2 * s, 2 * s, n - 2 * s, n - 2 * s), fill=(40, 96, 176, 255), outline=(170, 220, 255, 255), width=3 * s)
    lands = [[(0.30, 0.28), (0.48, 0.22), (0.55, 0.36), (0.44, 0.50), (0.32, 0.44)],
             [(0.58, 0.52), (0.76, 0.48), (0.80, 0.66), (0.66, 0.78), (0.56, 0.68)],
             [(0.22, 0.58), (0.34, 0.60), (0.36, 0.74), (0.26, 0.76)]]
    for land in lands:
        d.polygon([(x * n, y * n) for x, y in land], fill=(70, 160, 90, 255))
    c = n / 2
    r = c - 3 * s
    for k in (-2, -1, 0, 1, 2):  # parallels
        y = c + r * k / 3
        half = math.sqrt(max(r * r - (y - c) ** 2, 0))
        d.line([(c - half, y), (c + half, y)], fill=(190, 230, 255, 110), width=s)
    for k in (1, 2):  # meridians
        w = r * k / 3
        d.ellipse((c - w, c - r, c + w, c + r), outline=(190, 230, 255, 110), width=s)
    d.line([(c, c - r), (c, c + r)], fill=(190, 230, 255, 110), width=s)
    img = img.resize((size, size), Image.LANCZOS)
    shine = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(shine).ellipse((size * 0.18, size * 0.12, size * 0.55, size * 0.42), fill=(255, 255, 255, 70))
    return Image.alpha_composite(img, shine.filter(ImageFilter.GaussianBlur(size / 30)))


def orbit(size, rgb):
    """A tilted ring with a bright satellite on it: turned, the satellite circles the globe."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((4, size * 0.36, size - 4, size * 0.64), outline=rgb + (200,), width=3)
    d.ellipse((size - 22, size / 2 - 9, size - 4, size / 2 + 9), fill=(255, 250, 220, 255))
    return img.filter(ImageFilter.GaussianBlur(0.8))


def sweep(size, rgb):
    """A radar sector fading from its leading edge."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for k in range(40):
        d.pieslice((0, 0, size - 1, size - 1), -90 - k, -89 - k, fill=rgb + (int(150 * (1 - k / 40)),))
    return img.filter(ImageFilter.GaussianBlur(1.5))


def streak(w, h):
    """A slanted band of light, brightest along its middle."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for x in range(w):
        a = int(200 * (1 - abs(x - w / 2) / (w / 2)) ** 1.5)
        d.line([(x, 0), (x, h)], fill=(255, 250, 225, a))
    fade = Image.new("L", (w, h), 0)
    fd = ImageDraw.Draw(fade)
    for y in range(h):
        fd.line([(0, y), (w, y)], fill=int(255 * math.sin(math.pi * y / (h - 1))))
    img.putalpha(Image.composite(img.getchannel("A"), Image.new("L", (w, h), 0), fade))
    return img.rotate(-25, expand=True, resample=Image.BICUBIC)


def hexagon_edge(size, rgb):
    """The medal's rim as a glowing outline (the medal is a hexagon of the same size)."""
    s = 4
    img = Image.new("RGBA", (size * s, size * s), (0, 0, 0, 0))
    pts = [(60, 4), (110, 30), (110, 84), (60, 116), (10, 84), (10, 30)]
    k = size / 120
    ImageDraw.Draw(img).line([((x * k) * s, (y * k) * s) for x, y in pts + pts[:1]], fill=rgb + (255,), width=5 * s,
                             joint="curve")
    return img.resize((size, size), Image.LANCZOS).filter(ImageFilter.GaussianBlur(2))


def effects(out):
    fx = "effect/"
    # The search: a globe that breathes, a satellite circling it and a radar sweep over it.
    g = fx + "pvpSearch/"
    save(glow(300, (90, 170, 255)), os.path.join(out, g + "glow.png"))
    save(globe(200), os.path.join(out, g + "globe.png"))
    save(orbit(280, (150, 220, 255)), os.path.join(out, g + "orbit.png"))
    save(sweep(200, (170, 255, 200)), os.path.join(out, g + "sweep.png"))
    armature(out, g + "diqiu.ExportJson", "diqiu",
             [{"name": "glow", "image": g + "glow.png", "opacity": 160},
              {"name": "globe", "image": g + "globe.png", "z": 1},
              {"name": "sweep", "image": g + "sweep.png", "z": 2},
              {"name": "orbit", "image": g + "orbit.png", "z": 3, "rotation": -20}],
             {"diqiu": {"duration": 2.0, "loop": True, "tracks": {
                 "glow": [{"t": 0, "scaleX": 0.9, "scaleY": 0.9, "opacity": 120},
                          {"t": 1.0, "scaleX": 1.1, "scaleY": 1.1, "opacity": 220},
                          {"t": 2.0, "scaleX": 0.9, "scaleY": 0.9, "opacity": 120}],
                 "globe": [{"t": 0, "scaleX": 1.0, "scaleY": 1.0}, {"t": 1.0, "scaleX": 1.04, "scaleY": 1.04},
                           {"t": 2.0, "scaleX": 1.0, "scaleY": 1.0}],
                 "sweep": [{"t": 0, "rotation": 0}, {"t": 2.0, "rotation": 360}],
                 "orbit": [{"t": 0, "rotation": -20}, {"t": 2.0, "rotation": 340}]}}})
    # The grade effects over the 120-point medal: twinkling stars around it, a light sweeping
    # across it, a glow running round its rim. Every bone is hidden unless its movement shows it.
    e = fx + "duanweitexiao/"
    save(star(34, (255, 240, 180)), os.path.join(out, e + "star.png"))
    save(streak(36, 120), os.path.join(out, e + "streak.png"))
    save(hexagon_edge(124, (255, 220, 120)), os.path.join(out, e + "edge.png"))
    save(glow(40, (255, 210, 110)), os.path.join(out, e + "spark.png"))
    spots = [(-46, 40), (48, 28), (40, -46), (-40, -34)]
    bones = [{"name": "star%d" % (k + 1), "image": e + "star.png", "x": x, "y": y, "opacity": 0, "z": 2}
             for k, (x, y) in enumerate(spots)]
    bones += [{"name": "streak", "image": e + "streak.png", "opacity": 0, "z": 1},
              {"name": "edge", "image": e + "edge.png", "opacity": 0},
              {"name": "spark", "image": e + "spark.png", "opacity": 0, "z": 3}]
    twinkle = {}
    for k in range(4):
        t0 = k * 0.4
        twinkle["star%d" % (k + 1)] = [{"t": 0, "opacity": 0, "scaleX": 0.3, "scaleY": 0.3},
                                       {"t": t0, "opacity": 0, "scaleX": 0.3, "scaleY": 0.3},
                                       {"t": t0 + 0.3, "opacity": 255, "scaleX": 1.0, "scaleY": 1.0, "rotation": 45},
                                       {"t": t0 + 0.6, "opacity": 0, "scaleX": 0.3, "scaleY": 0.3, "rotation": 90},
                                       {"t": 2.0, "opacity": 0}]
    rim = [(0, 56), (50, 30), (50, -28), (0, -56), (-50, -28), (-50, 30), (0, 56)]
    armature(out, e + "duanwei.ExportJson", "duanwei", bones,
             {"star": {"duration": 2.0, "loop": True, "tracks": twinkle},
              "liuguang": {"duration": 2.4, "loop": True, "tracks": {
                  "streak": [{"t": 0, "x": -60, "opacity": 0}, {"t": 0.2, "x": -44, "opacity": 220},
                             {"t": 0.8, "x": 44, "opacity": 220}, {"t": 1.0, "x": 60, "opacity": 0},
                             {"t": 2.4, "x": 60, "opacity": 0}]}},
              "liubian": {"duration": 1.8, "loop": True, "tracks": {
                  "edge": [{"t": 0, "opacity": 90}, {"t": 0.9, "opacity": 230}, {"t": 1.8, "opacity": 90}],
                  "spark": [dict({"t": round(1.8 * k / 6, 3), "x": x, "y": y}, opacity=255)
                            for k, (x, y) in enumerate(rim)]}}})


def main():
    out, tables = sys.argv[1], sys.argv[2]
    m = os.path.join(out, "Json/Pvp/MainRes/")
    r = os.path.join(out, "Json/Pvp/RankRes/")
    g = os.path.join(out, "Json/Pvp/GloryStore/")
    panel = (40, 26, 20, 225)
    save(face(120, 120, 20, panel, GOLD, 4, shine=False), m + "record_bg.png")
    save(face(120, 120, 20, (30, 22, 18, 200), (150, 110, 70, 255), 3, shine=False), m + "team_bg.png")
    save(face(86, 86, 12, (70, 50, 36, 255), (170, 130, 80, 255), 3, shine=False), m + "slot_bg.png")
    save(face(28, 22, 8, (40, 30, 20, 230), GOLD, 2, shine=False), m + "lv_bg.png")
    star = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    ImageDraw.Draw(star).polygon([(8, 0), (10, 6), (16, 6), (11, 10), (13, 16), (8, 12), (3, 16), (5, 10), (0, 6), (6, 6)],
                                 fill=(255, 210, 60, 255))
    save(star, m + "star.png")
    save(face(60, 24, 10, (20, 14, 10, 255), (120, 90, 60, 255), 2, shine=False), m + "bar_bg.png")
    save(face(60, 18, 8, (240, 180, 40, 255), None, 0), m + "bar_glory.png")
    save(labelled(150, 64, 16, (60, 90, 150, 255), BROWN, "", 24), m + "btn_blue.png")
    save(labelled(150, 60, 16, (200, 150, 40, 255), BROWN, "", 24), m + "btn_yellow.png")
    save(labelled(220, 84, 24, (190, 60, 40, 255), GOLD, "", 30), m + "btn_fight.png")
    save(labelled(40, 40, 20, (60, 150, 70, 255), GOLD, "+", 28), m + "btn_plus.png")
    save(face(120, 120, 20, (36, 26, 20, 245), GOLD, 4, shine=False), m + "camp_bg.png")
    save(face(300, 54, 14, (70, 54, 40, 255), (150, 110, 70, 255), 2), m + "camp_nor.png")
    save(face(300, 54, 14, (140, 100, 40, 255), GOLD, 3), m + "camp_sel.png")
    save(labelled(32, 32, 16, (60, 160, 70, 255), GOLD, "✓", 22), m + "camp_flag.png")
    for key, text in (("jingongduiwu", "进攻队伍"), ("fangshouduiwu", "防守队伍")):
        save(labelled(180, 60, 16, (190, 120, 40, 255), GOLD, text, 26), m + key + "_click.png")
        save(labelled(180, 60, 16, (80, 60, 46, 255), (150, 110, 70, 255), text, 26, (200, 190, 170, 255)),
             m + key + "_normal.png")
    with open(os.path.join(tables, "JjcLvlDef.json"), encoding="utf-8") as f:
        lv = json.load(f)
    names = {row[0]: row[lv["fields"].index("gname") + 1] for row in lv["rows"]}
    for grade in range(1, 16):
        save(medal(grade), m + "pingjia/huizhang%d.png" % grade)
        save(title(names.get(grade, ""), grade), m + "pingjia/hz%d.png" % grade)

    save(face(120, 120, 20, (34, 24, 18, 230), GOLD, 4, shine=False), r + "map_nine.png")
    save(face(120, 120, 16, (22, 16, 12, 200), (120, 90, 60, 255), 3, shine=False), r + "nine_rank.png")
    save(face(610, 112, 14, (62, 44, 32, 240), (140, 100, 64, 255), 2, shine=False), r + "cell_bg.png")
    save(face(120, 120, 20, (40, 28, 22, 250), GOLD, 4, shine=False), r + "detail_bg.png")
    save(labelled(180, 60, 16, (80, 60, 46, 255), (150, 110, 70, 255), "", 24), r + "tab.png")
    save(labelled(180, 60, 16, (190, 120, 40, 255), GOLD, "", 24), r + "tab_sel.png")
    for rank, colour in ((1, (230, 186, 60)), (2, (190, 196, 210)), (3, (196, 120, 70))):
        img = face(610, 112, 14, tuple(int(c * 0.45) for c in colour) + (245,), colour + (255,), 3, shine=False)
        d = ImageDraw.Draw(img)
        d.ellipse((22, 18, 98, 94), fill=colour + (255,), outline=(255, 245, 220, 255), width=3)
        d.text((60, 56), str(rank), font=ImageFont.truetype(FONT, 44), fill=(90, 50, 20, 255), anchor="mm")
        save(img, r + "bg_%d.png" % rank)

    save(face(610, 124, 14, (62, 44, 32, 240), (140, 100, 64, 255), 2, shine=False), g + "cell_bg.png")
    mark = Image.new("RGBA", (28, 28), (0, 0, 0, 0))
    ImageDraw.Draw(mark).ellipse((1, 1, 26, 26), fill=(240, 190, 50, 255), outline=(150, 90, 20, 255), width=2)
    ImageDraw.Draw(mark).text((14, 14), "荣", font=ImageFont.truetype(FONT, 16), fill=(120, 60, 10, 255), anchor="mm")
    save(mark, g + "glory.png")
    save(labelled(140, 60, 16, (60, 150, 70, 255), GOLD, "", 24), g + "btn_exchange.png")
    save(labelled(140, 60, 16, (40, 110, 50, 255), GOLD, "", 24), g + "btn_exchange_p.png")
    save(labelled(140, 60, 16, (90, 90, 90, 255), (150, 150, 150, 255), "", 24), g + "btn_exchange_grey.png")

    search = Image.new("RGBA", (320, 60), (0, 0, 0, 0))
    ImageDraw.Draw(search).text((160, 30), "正在搜索对手…", font=ImageFont.truetype(FONT, 34), fill=(255, 230, 160, 255),
                                anchor="mm", stroke_width=2, stroke_fill=BROWN)
    save(search, os.path.join(out, "Json/Pvp/souxunduishou.png"))
    for amount in (30, 50, 70):
        save(labelled(80, 80, 18, (60, 140, 200, 255), GOLD, "体%d" % amount, 24), os.path.join(out, "photo/shopIcon/tili%d.png" % amount))
    effects(out)


if __name__ == "__main__":
    main()
