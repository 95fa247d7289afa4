#!/usr/bin/env python3
"""Draws the fight's panels and effect animations into a resource folder at build time.

    python3 tools/art/fight_art.py OUT_DIR [TABLE_DIR]

The formation chooser's medallions and fast-fight button, the chase choice's banner and buttons,
the award screen's rows, member frame, exp bar, bonus and mark pictures, the extra-item popup, the
reveal's skip backing (the button itself is the invasion art's), and the effect animations (armature files with their pictures): scouting,
formations, the melee start, the chase, the result marks, wounds, lasting buffs and the attack and
hit effects of the skills (the stratagem ones among them), the combination banners with the
stratagem's name; the money icons and the small card borders. Needs Pillow; without it nothing is drawn (placeholders show instead).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from battle_art import QUALITY, Image, ImageDraw, font, frame, save, text_center  # noqa: E402


def shade(rgb, k):
    return tuple(max(0, min(255, int(c * k))) for c in rgb)


def box(w, h, rgb, alpha=230, radius=14, border=(240, 200, 120)):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(int(rgb[i] * (1.25 - 0.6 * t)) for i in range(3))
        d.line([(0, y), (w, y)], fill=tuple(min(255, v) for v in c) + (alpha,))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=radius, fill=255)
    img.putalpha(Image.composite(img.getchannel("A"), mask, mask))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, w - 2, h - 2], radius=radius, outline=border + (255,), width=3)
    return img


def button(w, h, rgb, pressed=False):
    img = box(w, h, shade(rgb, 0.8 if pressed else 1.0), 255, h // 2, (255, 235, 190))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([8, 5, w - 9, h // 2 - 2], radius=h // 4, fill=(255, 255, 255, 40 if pressed else 70))
    return img


def medallion(size, rgb, glyph, pressed=False):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size / 2
    k = 0.8 if pressed else 1.0
    for r in range(int(c) - 2, 0, -1):
        t = r / c
        d.ellipse([c - r, c - r, c + r, c + r], fill=shade(rgb, k * (1.3 - 0.7 * t)) + (255,))
    d.ellipse([3, 3, size - 4, size - 4], outline=(255, 220, 140, 255), width=5)
    d.ellipse([14, 14, size - 15, size - 15], outline=shade(rgb, 0.5) + (255,), width=2)
    for i in range(8):
        a = i * math.pi / 4
        x, y = c + math.cos(a) * (c - 9), c + math.sin(a) * (c - 9)
        d.ellipse([x - 4, y - 4, x + 4, y + 4], fill=(255, 230, 160, 255))
    text_center(d, (c, c), glyph, int(size * 0.42), (255, 250, 230, 255), 3, shade(rgb, 0.35))
    return img


def glow(size, rgb, alpha=255):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            t = math.hypot(x - c, y - c) / c
            if t < 1:
                a = int(alpha * (1 - t) ** 1.6)
                px[x, y] = tuple(min(255, int(v + (255 - v) * (1 - t) ** 3)) for v in rgb) + (a,)
    return img


def star(size, rgb):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size / 2
    pts = []
    for i in range(10):
        r = c - 2 if i % 2 == 0 else c * 0.42
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((c + math.cos(a) * r, c + math.sin(a) * r))
    d.polygon(pts, fill=rgb + (255,), outline=(255, 255, 255, 255))
    return img


def slash(w, h, rgb):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(12):
        t = i / 11
        d.arc([w * 0.05 + i, h * 0.1 + i, w * 0.95 - i, h * 1.6 - i], 200, 340,
              fill=tuple(int(v + (255 - v) * t) for v in rgb) + (int(90 + 160 * t),), width=3)
    return img


def word(s, rgb, size=64, stroke=4):
    f = font(size)
    probe = ImageDraw.Draw(Image.new("RGBA", (1, 1)))
    b = probe.textbbox((0, 0), s, font=f, stroke_width=stroke)
    img = Image.new("RGBA", (b[2] - b[0] + 8, b[3] - b[1] + 8), (0, 0, 0, 0))
    text_center(ImageDraw.Draw(img), (img.width / 2, img.height / 2), s, size, rgb + (255,), stroke, shade(rgb, 0.3))
    return img


# ---- armature files ----

def armature(out, path, name, bones, movements):
    doc = {"name": name, "bones": bones, "movements": movements}
    full = os.path.join(out, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False)


def pop(image, duration=1.0, scale=1.0, y=0.0, name="fx"):
    """One bone that pops in, holds and fades out."""
    return [{"name": name, "image": image, "opacity": 0, "y": y}], {
        name: [{"t": 0, "scaleX": 0.3 * scale, "scaleY": 0.3 * scale, "opacity": 0},
               {"t": duration * 0.2, "scaleX": 1.15 * scale, "scaleY": 1.15 * scale, "opacity": 255},
               {"t": duration * 0.3, "scaleX": scale, "scaleY": scale},
               {"t": duration * 0.75, "opacity": 255},
               {"t": duration, "scaleX": 1.1 * scale, "scaleY": 1.1 * scale, "opacity": 0}]}


def movement(duration, tracks, loop=False, events=None):
    m = {"duration": duration, "loop": loop, "tracks": tracks}
    if events:
        m["events"] = events
    return m


def effects(out):
    fx = "effect/"
    # Scouting: a sweeping eye, then the verdict.
    save(glow(96, (120, 200, 255)), out, fx + "spy/eye.png")
    save(word("侦察情报", (160, 220, 255), 48), out, fx + "spy/title.png")
    armature(out, fx + "spy/zhenchaqingbao.ExportJson", "zhenchaqingbao",
             [{"name": "eye", "image": fx + "spy/eye.png", "opacity": 0}, {"name": "title", "image": fx + "spy/title.png", "y": 120, "opacity": 0}],
             {"zhenchaqingbao": movement(2.0, {
                 "eye": [{"t": 0, "scaleX": 0.5, "scaleY": 0.5, "opacity": 0}, {"t": 0.4, "scaleX": 2, "scaleY": 2, "opacity": 230},
                         {"t": 1.6, "scaleX": 2.4, "scaleY": 2.4, "opacity": 200}, {"t": 2.0, "scaleX": 3, "scaleY": 3, "opacity": 0}],
                 "title": [{"t": 0, "opacity": 0, "y": 90}, {"t": 0.4, "opacity": 255, "y": 120}, {"t": 1.7, "opacity": 255}, {"t": 2.0, "opacity": 0}]})})
    for key, arm, text, rgb in (("spySuccess", "zhenchachenggong", "侦察成功", (255, 220, 90)),
                                ("spyFail", "zhenchashibai", "侦察失败", (170, 170, 200))):
        save(word(text, rgb, 60), out, fx + key + "/word.png")
        bones, track = pop(fx + key + "/word.png", 1.4)
        armature(out, fx + key + "/" + arm + ".ExportJson", arm, bones, {arm: movement(1.4, track)})
    save(word("▲", (90, 230, 90), 40, 2), out, fx + "spySucFailBuff/up.png")
    save(word("▼", (230, 80, 80), 40, 2), out, fx + "spySucFailBuff/down.png")
    armature(out, fx + "spySucFailBuff/tishengxiajiang.ExportJson", "tishengxiajiang",
             [{"name": "arrow", "opacity": 0}],
             {"tisheng": movement(0.9, {"arrow": [{"t": 0, "image": fx + "spySucFailBuff/up.png", "y": -10, "opacity": 0},
                                                 {"t": 0.3, "y": 5, "opacity": 255}, {"t": 0.9, "y": 20, "opacity": 0}]}),
              "xiajiang": movement(0.9, {"arrow": [{"t": 0, "image": fx + "spySucFailBuff/down.png", "y": 10, "opacity": 0},
                                                  {"t": 0.3, "y": -5, "opacity": 255}, {"t": 0.9, "y": -20, "opacity": 0}]})})
    # The melee start and the chase.
    save(word("白刃战", (255, 120, 80), 72), out, fx + "phy/word.png")
    save(slash(200, 90, (255, 90, 60)), out, fx + "phy/slash.png")
    armature(out, fx + "phy/bairenzhan.ExportJson", "bairenzhan",
             [{"name": "slash", "image": fx + "phy/slash.png", "opacity": 0}, {"name": "word", "image": fx + "phy/word.png", "opacity": 0}],
             {"bairenzhan": movement(1.6, {
                 "slash": [{"t": 0, "x": -300, "scaleX": 2, "scaleY": 2, "opacity": 0}, {"t": 0.3, "x": 0, "opacity": 255}, {"t": 1.2, "opacity": 200}, {"t": 1.6, "x": 120, "opacity": 0}],
                 "word": pop(fx + "phy/word.png", 1.6)[1]["fx"]})})
    save(word("乘胜追击", (255, 210, 120), 68), out, fx + "zhuiji/word.png")
    save(glow(128, (255, 160, 60)), out, fx + "zhuiji/fire.png")
    armature(out, fx + "zhuiji/zhuijituru.ExportJson", "zhuijituru",
             [{"name": "fire", "image": fx + "zhuiji/fire.png", "opacity": 0}, {"name": "word", "image": fx + "zhuiji/word.png", "opacity": 0}],
             {"zhuijituru": movement(2.0, {
                 "fire": [{"t": 0, "scaleX": 1, "scaleY": 1, "opacity": 0}, {"t": 0.5, "scaleX": 4, "scaleY": 3, "opacity": 220}, {"t": 2.0, "scaleX": 6, "scaleY": 4, "opacity": 0}],
                 "word": pop(fx + "zhuiji/word.png", 2.0)[1]["fx"]})})
    # Formations: the beast's name over a turning ring.
    save(glow(160, (255, 210, 120), 200), out, fx + "zhenxing/ring.png")
    moves = {}
    beasts = (("QLONG", "青龙", (90, 200, 140)), ("BH", "白虎", (230, 230, 240)), ("ZQ", "朱雀", (240, 90, 60)),
              ("XW", "玄武", (90, 110, 220)), ("QL", "麒麟", (240, 200, 80)))
    bones = [{"name": "ring", "image": fx + "zhenxing/ring.png", "opacity": 0}, {"name": "name", "opacity": 0}]
    for key, glyph, rgb in beasts:
        save(word(glyph, rgb, 44), out, fx + "zhenxing/%s.png" % key)
        moves[key] = movement(1.2, {
            "ring": [{"t": 0, "scaleX": 0.2, "scaleY": 0.2, "rotation": 0, "opacity": 0}, {"t": 0.3, "scaleX": 1, "scaleY": 1, "opacity": 255},
                     {"t": 1.2, "scaleX": 1.4, "scaleY": 1.4, "rotation": 180, "opacity": 0}],
            "name": [{"t": 0, "image": fx + "zhenxing/%s.png" % key, "opacity": 0, "y": -10}, {"t": 0.3, "opacity": 255, "y": 0},
                     {"t": 0.9, "opacity": 255}, {"t": 1.2, "opacity": 0, "y": 20}]})
    armature(out, fx + "zhenxing/zhenxing.ExportJson", "zhenxing", bones, moves)
    # The result: grade titles, marks and their star particles.
    bones = [{"name": "fx", "opacity": 0}]
    moves = {}
    for key, text, rgb in (("wansheng", "完胜", (255, 210, 60)), ("shengli", "胜利", (255, 230, 140)), ("xiaosheng", "小胜", (200, 230, 255))):
        save(word(text, rgb, 96, 6), out, fx + "jiesuan/%s.png" % key)
    save(word("S", (255, 210, 60), 120, 6), out, fx + "jiesuan/S.png")
    save(word("A", (120, 220, 255), 120, 6), out, fx + "jiesuan/A.png")
    save(star(40, (255, 230, 120)), out, fx + "jiesuan/star.png")
    for key in ("wansheng", "shengli", "xiaosheng", "S", "A"):
        b, track = pop(fx + "jiesuan/%s.png" % key, 0.6, 0.5)
        track["fx"] = [dict(k, **({"image": fx + "jiesuan/%s.png" % key} if i == 0 else {})) for i, k in enumerate(track["fx"])]
        track["fx"][-1] = {"t": 0.6, "scaleX": 0.5, "scaleY": 0.5, "opacity": 255}  # the grade stays
        moves[key] = movement(0.6, track)
    moves["star particle"] = movement(1.0, {"fx": [{"t": 0, "image": fx + "jiesuan/star.png", "opacity": 255, "scaleX": 0.2, "scaleY": 0.2, "rotation": 0},
                                                   {"t": 1.0, "opacity": 0, "scaleX": 1.5, "scaleY": 1.5, "rotation": 180}]})
    armature(out, fx + "jiesuan/jiesuan.ExportJson", "jiesuan", bones, moves)
    # Wound cut-ins (the picture comes from the cut-in layout) and lasting buffs.
    for key, arm, rgb in (("qingshangpoyi", "qingshang", (255, 190, 80)), ("zhongshang", "zhongshang", (255, 70, 50))):
        save(glow(120, rgb), out, fx + key + "/flash.png")
        armature(out, fx + key + "/" + arm + ".ExportJson", arm, [{"name": "flash", "image": fx + key + "/flash.png", "opacity": 0}],
                 {arm: movement(0.8, {"flash": [{"t": 0, "scaleX": 0.5, "scaleY": 0.5, "opacity": 0}, {"t": 0.3, "scaleX": 3, "scaleY": 3, "opacity": 230},
                                                {"t": 0.8, "scaleX": 4, "scaleY": 4, "opacity": 0}]}),
                  "baoyi": movement(0.6, {"flash": [{"t": 0, "scaleX": 2, "scaleY": 2, "opacity": 255}, {"t": 0.6, "scaleX": 5, "scaleY": 5, "opacity": 0}]})})
    save(glow(40, (255, 120, 40)), out, fx + "chixu/fire.png")
    save(glow(40, (120, 200, 255)), out, fx + "chixu/ice.png")
    armature(out, fx + "chixu/chixu.ExportJson", "chixu", [{"name": "fx", "opacity": 0}],
             {"ranshao": movement(0.8, {"fx": [{"t": 0, "image": fx + "chixu/fire.png", "opacity": 200, "y": 0, "scaleX": 1, "scaleY": 1},
                                               {"t": 0.4, "opacity": 255, "y": 8, "scaleX": 1.2, "scaleY": 1.4}, {"t": 0.8, "opacity": 200, "y": 0, "scaleX": 1, "scaleY": 1}]}, True),
              "bingdong": movement(1.2, {"fx": [{"t": 0, "image": fx + "chixu/ice.png", "opacity": 180, "scaleX": 1.6, "scaleY": 1.6},
                                                {"t": 0.6, "opacity": 255, "scaleX": 1.8, "scaleY": 1.8}, {"t": 1.2, "opacity": 180, "scaleX": 1.6, "scaleY": 1.6}]}, True)})
    # Skill effects: a sweep over the board for the attack, a burst on the card for each hit.
    colours = {10001: (255, 140, 60), 10002: (120, 200, 255), 10003: (200, 120, 255), 10004: (120, 230, 120),
               10005: (255, 80, 140), 10053: (255, 220, 90), 10054: (90, 230, 200), 10055: (230, 230, 230)}
    for eid, rgb in colours.items():
        n = str(eid)
        a = "attack_" + n
        save(slash(120, 60, rgb), out, fx + n + "/attack/slash.png")
        save(glow(48, rgb), out, fx + n + "/hit/burst.png")
        sweep = {"fx": [{"t": 0, "x": -60, "y": -40, "scaleX": 0.6, "scaleY": 0.6, "opacity": 0, "rotation": -20},
                        {"t": 0.3, "x": 0, "y": 0, "scaleX": 1, "scaleY": 1, "opacity": 255, "rotation": 0},
                        {"t": 0.9, "x": 40, "y": 30, "scaleX": 1.3, "scaleY": 1.3, "opacity": 0, "rotation": 15}]}
        moves = {"attack": movement(0.9, sweep), a: movement(0.9, sweep)}
        for i in (1, 2, 3):
            moves["attack_%d" % i] = movement(0.9, sweep)
            moves["attack_m_%d" % i] = movement(0.9, sweep)
        armature(out, fx + n + "/attack/attack_" + n + ".ExportJson", a,
                 [{"name": "fx", "image": fx + n + "/attack/slash.png", "opacity": 0}], moves)
        burst = {"fx": [{"t": 0, "scaleX": 0.3, "scaleY": 0.3, "opacity": 255}, {"t": 0.15, "scaleX": 1.2, "scaleY": 1.2, "opacity": 255},
                        {"t": 0.45, "scaleX": 1.6, "scaleY": 1.6, "opacity": 0}]}
        moves = {"hit": movement(0.45, burst), "hit_" + n: movement(0.45, burst)}
        for i in (1, 2, 3):
            moves["hit_%d" % i] = movement(0.45, burst)
        armature(out, fx + n + "/hit/hit_" + n + ".ExportJson", "hit_" + n,
                 [{"name": "fx", "image": fx + n + "/hit/burst.png", "opacity": 0}], moves)

    plot_effects(out)
    combination_banners(out)


# Combination banners: the stratagem's name over a flash, played upright at the screen centre
# (unlike the stratagem effect, which turns for the enemy side). Shown at twice the screen scale:
# drawn at twice the size and shown at half.
COMBINATIONS = (("nanmanruqin", "南蛮入侵", (235, 170, 90)), ("nanmanlieyan", "南蛮烈焰", (255, 110, 60)),
                ("nanmanbingshuang", "南蛮冰霜", (130, 200, 255)))


def combination_banners(out):
    fx = "effect/jiban/"
    half = 0.5
    save(glow(360, (255, 220, 150), 210), out, fx + "flash.png")
    # The name's bone has a name of its own: the screen tour waits for it.
    bones = [{"name": "flash", "image": fx + "flash.png", "opacity": 0}, {"name": "stratagem_name", "opacity": 0}]
    moves = {}
    for key, text, rgb in COMBINATIONS:
        save(word(text, rgb, 112, 8), out, fx + key + ".png")
        moves[key] = movement(1.5, {
            "flash": [{"t": 0, "scaleX": 0.4 * half, "scaleY": 0.2 * half, "opacity": 0},
                      {"t": 0.25, "scaleX": 1.8 * half, "scaleY": 0.7 * half, "opacity": 220},
                      {"t": 1.2, "scaleX": 2.0 * half, "scaleY": 0.8 * half, "opacity": 160},
                      {"t": 1.5, "scaleX": 2.4 * half, "scaleY": 0.9 * half, "opacity": 0}],
            "stratagem_name": pop(fx + key + ".png", 1.5, half)[1]["fx"]})
        moves[key]["tracks"]["stratagem_name"][0]["image"] = fx + key + ".png"
    armature(out, fx + "jiban.ExportJson", "jiban", bones, moves)


# The stratagem effects play at four times the screen scale: their pictures are drawn large and
# shown at a quarter, so they stay smooth.
PLOT = {20001: ("fire", (255, 120, 40)), 20002: ("bolt", (150, 190, 255)), 20003: ("shard", (140, 230, 255)),
        20004: ("rock", (190, 140, 90)), 20005: ("cloud", (120, 220, 100)), 20006: ("swirl", (220, 235, 240))}


def plot_picture(kind, rgb, size=480):
    img = glow(size, rgb, 170)
    d = ImageDraw.Draw(img)
    c = size / 2
    bright = tuple(min(255, v + 90) for v in rgb) + (255,)
    for i in range(8):
        a = i * math.pi / 4 + math.pi / 8
        if kind == "bolt":
            pts, r = [(c, c)], 0
            for k in range(1, 6):
                r = c * 0.18 * k
                off = 0.18 if k % 2 else -0.18
                pts.append((c + math.cos(a + off) * r, c + math.sin(a + off) * r))
            d.line(pts, fill=bright, width=9)
        elif kind in ("shard", "rock"):
            r0, r1 = c * 0.45, c * 0.9
            w = 0.16 if kind == "shard" else 0.3
            pts = [(c + math.cos(a) * r1, c + math.sin(a) * r1), (c + math.cos(a + w) * r0, c + math.sin(a + w) * r0),
                   (c + math.cos(a) * r0 * 0.8, c + math.sin(a) * r0 * 0.8), (c + math.cos(a - w) * r0, c + math.sin(a - w) * r0)]
            d.polygon(pts, fill=bright, outline=shade(rgb, 0.45) + (255,))
        elif kind == "cloud":
            r, b = c * 0.6, c * 0.22
            x, y = c + math.cos(a) * r, c + math.sin(a) * r
            d.ellipse([x - b, y - b, x + b, y + b], fill=rgb + (170,), outline=bright, width=4)
        else:  # fire and swirl: tongues bent round the centre
            for k in range(12):
                t = k / 11
                r = c * (0.25 + 0.65 * t)
                bend = t * (0.6 if kind == "swirl" else 0.2)
                x, y = c + math.cos(a + bend) * r, c + math.sin(a + bend) * r
                b = c * 0.1 * (1 - t) + 3
                d.ellipse([x - b, y - b, x + b, y + b], fill=bright[:3] + (int(255 * (1 - t * 0.6)),))
    d.ellipse([c - c * 0.2, c - c * 0.2, c + c * 0.2, c + c * 0.2], fill=(255, 255, 235, 230))
    return img


def plot_effects(out):
    fx = "effect/"
    q = 0.25  # shown at four times the screen scale
    for eid, (kind, rgb) in PLOT.items():
        n = str(eid)
        save(plot_picture(kind, rgb), out, fx + n + "/attack/plot.png")
        save(plot_picture(kind, rgb, 320), out, fx + n + "/hit/burst.png")
        # From the attacker's half across to the other side, growing, then a flash at the hit.
        fly = {"fx": [{"t": 0, "y": -260, "scaleX": 0.3 * q, "scaleY": 0.3 * q, "opacity": 0, "rotation": 0},
                      {"t": 0.4, "y": -180, "scaleX": 0.7 * q, "scaleY": 0.7 * q, "opacity": 255},
                      {"t": 1.6, "y": 180, "scaleX": 1.0 * q, "scaleY": 1.0 * q, "opacity": 255, "rotation": 200},
                      {"t": 2.1, "y": 220, "scaleX": 1.5 * q, "scaleY": 1.5 * q, "opacity": 0, "rotation": 260}]}
        armature(out, fx + n + "/attack/attack_" + n + ".ExportJson", "attack_" + n,
                 [{"name": "fx", "image": fx + n + "/attack/plot.png", "opacity": 0}], {"attack": movement(2.1, fly)})
        h = 0.1  # a card-sized burst
        burst = {"fx": [{"t": 0, "scaleX": 0.4 * h, "scaleY": 0.4 * h, "opacity": 255},
                        {"t": 0.2, "scaleX": 1.2 * h, "scaleY": 1.2 * h, "opacity": 255},
                        {"t": 0.6, "scaleX": 1.5 * h, "scaleY": 1.5 * h, "opacity": 0}]}
        moves = {"hit": movement(0.6, burst)}
        for i in (1, 2, 3):
            moves["hit_%d" % i] = movement(0.6, burst)
        armature(out, fx + n + "/hit/hit_" + n + ".ExportJson", "hit_" + n,
                 [{"name": "fx", "image": fx + n + "/hit/burst.png", "opacity": 0}], moves)


def panels(out):
    u = "Json/Velmire_Layout/"
    beasts = (("青龙", (60, 160, 110)), ("白虎", (150, 150, 170)), ("朱雀", (200, 70, 50)), ("玄武", (60, 80, 170)), ("麒麟", (200, 160, 50)))
    for i, (name, rgb) in enumerate(beasts, 1):
        save(medallion(136, rgb, name[0]), out, u + "zx_%d.png" % i)
        save(medallion(136, rgb, name[0], True), out, u + "zx_%d_p.png" % i)
    save(box(340, 80, (90, 50, 30)), out, u + "title.png")
    save(box(70, 40, (30, 30, 40), 220, 18), out, u + "count_bg.png")
    save(button(200, 70, (200, 120, 40)), out, u + "fast.png")
    save(button(200, 70, (200, 120, 40), True), out, u + "fast_p.png")
    u = "Json/Velmire_RoundNignt/"
    night = box(480, 340, (30, 40, 90), 235, 20, (170, 190, 255))
    d = ImageDraw.Draw(night)
    d.ellipse([380, 24, 440, 84], fill=(250, 245, 210, 255))
    d.ellipse([396, 18, 452, 74], fill=(36, 48, 108, 255))
    save(night, out, u + "night_bg.png")
    save(button(180, 70, (110, 110, 130)), out, u + "giveup.png")
    save(button(180, 70, (110, 110, 130), True), out, u + "giveup_p.png")
    save(button(180, 70, (190, 60, 40)), out, u + "continue.png")
    save(button(180, 70, (190, 60, 40), True), out, u + "continue_p.png")
    u = "Json/EditCard/missionCompletedUi/"
    save(box(440, 80, (90, 50, 30)), out, u + "title_bg.png")
    save(box(360, 50, (40, 30, 30), 200, 12, (170, 130, 80)), out, u + "row.png")
    save(box(300, 130, (50, 40, 45), 220, 12, (170, 130, 80)), out, u + "member_bg.png")
    save(box(180, 18, (20, 20, 20), 255, 9, (120, 100, 70)), out, u + "exp_back.png")
    bar = box(170, 14, (60, 170, 255), 255, 7, (180, 230, 255))
    save(bar, out, u + "exp_bar.png")
    save(glow(24, (200, 240, 255)), out, u + "exp_glow.png")
    for pct, rgb in ((50, (90, 170, 90)), (100, (200, 120, 40)), (150, (200, 60, 60))):
        save(word("+%d%%" % pct, rgb, 24, 2), out, u + "detail/%d.png" % pct)
    save(word("队长", (255, 220, 120), 22, 2), out, u + "leader.png")
    save(word("MVP", (255, 120, 80), 22, 2), out, u + "mvp.png")
    save(box(420, 300, (70, 40, 30), 240, 18), out, u + "popup_bg.png")
    save(button(150, 56, (60, 60, 80)), out, "Json/RecruitLayer/skip_bg.png")
    # The one drawer of the skip button (award and reveal screens): it blinks, so a bright face
    # keeps it readable through the fade.
    skip = box(150, 56, (200, 110, 30), 255, 28, (255, 235, 190))
    text_center(ImageDraw.Draw(skip), (75, 28), "跳过", 28, (255, 250, 235, 255), 2)
    save(skip, out, "Json/RecruitLayer/skip.png")


def coin(size, rgb, glyph):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([2, 2, size - 3, size - 3], fill=rgb + (255,), outline=shade(rgb, 0.5) + (255,), width=3)
    d.ellipse([8, 8, size - 9, size - 9], outline=shade(rgb, 1.3) + (255,), width=2)
    text_center(d, (size / 2, size / 2), glyph, int(size * 0.5), (255, 255, 255, 255), 2, shade(rgb, 0.4))
    return img


# Each money and item kind: a shape for its family, a colour and a mark of its own, so that two
# kinds whose names begin alike (the forge crystals, the explore caps, the ascension seals) never
# share an icon. Kinds missing here (the table's unnamed rows) get a grey question mark.
QUALITY_RGB = {"纸": (200, 200, 190), "并": (90, 190, 90), "强": (70, 140, 230), "凶": (170, 90, 220),
               "狂": (240, 130, 40), "神": (230, 60, 60)}
ICONS = {
    1: ("coin", (240, 190, 40), "金"), 2: ("crystal", (90, 200, 230), "晶"), 3: ("gem", (120, 160, 255), "钻"),
    7: ("cross", (230, 80, 80), "疗"), 10: ("star", (180, 110, 230), "荣"),
    11: ("log", (150, 100, 50), "木"), 12: ("ingot", (170, 180, 190), "钢"), 13: ("roll", (225, 205, 160), "布"),
    14: ("stone", (150, 135, 115), "石"), 15: ("ingot", (80, 80, 110), "玄"), 16: ("roll", (240, 150, 190), "丝"),
    17: ("stone", (150, 100, 200), "奇"),
    18: ("scroll", (120, 190, 100), "普"), 19: ("scroll", (240, 160, 60), "高"), 20: ("scroll", (80, 200, 220), "速"),
    21: ("compass", (60, 170, 150), "探"), 22: ("shield", (60, 120, 200), "事"), 23: ("shield", (60, 170, 150), "值"),
    24: ("bolt", (250, 210, 50), "战"), 25: ("card", (230, 120, 60), "卡"),
    26: ("flask", QUALITY_RGB["纸"], "纸"), 27: ("flask", QUALITY_RGB["并"], "并"), 28: ("flask", QUALITY_RGB["强"], "强"),
    29: ("flask", QUALITY_RGB["凶"], "凶"), 30: ("flask", QUALITY_RGB["狂"], "狂"),
    31: ("star", (220, 60, 50), "勋"), 32: ("gem", (230, 110, 200), "积"), 33: ("coin", (250, 130, 60), "活"),
    34: ("shield", (200, 50, 50), "团"),
    35: ("badge", QUALITY_RGB["并"], "并"), 36: ("badge", QUALITY_RGB["强"], "强"), 37: ("badge", QUALITY_RGB["凶"], "凶"),
    38: ("badge", QUALITY_RGB["狂"], "狂"), 39: ("badge", QUALITY_RGB["神"], "神"),
    40: ("coin", (90, 190, 110), "换"), 41: ("badge", (230, 190, 60), "徽"), 42: ("orb", (230, 70, 70), "丹"),
    43: ("flame", (160, 200, 250), "魂"), 44: ("key", (180, 190, 200), "匙"), 45: ("key", (240, 190, 60), "高"),
    46: ("seal", (230, 200, 80), "乾"), 47: ("seal", (120, 200, 160), "巽"), 48: ("seal", (70, 130, 220), "坎"),
    49: ("seal", (160, 120, 80), "艮"), 50: ("seal", (200, 160, 90), "坤"), 51: ("seal", (150, 110, 230), "震"),
    52: ("seal", (230, 90, 60), "离"), 53: ("seal", (90, 190, 220), "兑"),
    54: ("octagon", (230, 70, 50), "雀"), 55: ("octagon", (230, 230, 225), "虎"), 56: ("octagon", (60, 60, 80), "武"),
    57: ("octagon", (60, 180, 110), "龙"), 58: ("orb", (250, 200, 80), "阳"), 59: ("orb", (110, 70, 160), "阴"),
    60: ("coin", (200, 90, 160), "险"), 61: ("coin", (190, 120, 70), "铜"),
    62: ("crystal", (240, 120, 200), "饰"), 63: ("crystal", (240, 90, 70), "刃"), 64: ("crystal", (120, 200, 90), "甲"),
}


def _outline(d, shape, s, fill, edge):
    """Draws the family's outline filling the square s; returns the centre of its mark."""
    c = s / 2
    kw = {"fill": fill, "outline": edge, "width": 3}
    if shape == "coin" or shape == "compass":
        d.ellipse([2, 2, s - 3, s - 3], **kw)
        d.ellipse([8, 8, s - 9, s - 9], outline=edge, width=1 if shape == "coin" else 3)
        if shape == "compass":
            d.polygon([(c, 4), (c + 5, c), (c, s - 5), (c - 5, c)], fill=edge)
    elif shape == "orb":
        d.ellipse([4, 4, s - 5, s - 5], **kw)
        d.ellipse([14, 10, 28, 22], fill=(255, 255, 255, 150))
    elif shape == "gem":
        d.polygon([(c, s - 3), (3, 22), (14, 5), (s - 15, 5), (s - 4, 22)], **kw)
        d.line([(3, 22), (s - 4, 22)], fill=edge, width=2)
        return c, 30
    elif shape == "crystal":
        d.polygon([(c, 1), (s - 12, 16), (s - 12, s - 16), (c, s - 2), (11, s - 16), (11, 16)], **kw)
        d.line([(c, 1), (c, s - 2)], fill=(255, 255, 255, 90), width=2)
    elif shape == "star":
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            r = (s / 2 - 2) if i % 2 == 0 else s / 4.2
            pts.append((c + r * math.cos(a), c + 2 + r * math.sin(a)))
        d.polygon(pts, **kw)
        return c, c + 4
    elif shape == "cross":
        d.polygon([(22, 3), (42, 3), (42, 22), (s - 3, 22), (s - 3, 42), (42, 42), (42, s - 3), (22, s - 3),
                   (22, 42), (3, 42), (3, 22), (22, 22)], **kw)
    elif shape == "log":
        d.rounded_rectangle([3, 14, s - 12, s - 14], radius=6, **kw)
        d.ellipse([s - 24, 14, s - 3, s - 14], fill=shade(fill[:3], 1.35) + (255,), outline=edge, width=3)
        d.ellipse([s - 18, 24, s - 9, s - 24], outline=edge, width=2)
        return (s - 15) / 2 + 2, c
    elif shape == "ingot":
        d.polygon([(12, 14), (s - 13, 14), (s - 3, s - 12), (3, s - 12)], **kw)
        d.line([(12, 20), (s - 13, 20)], fill=(255, 255, 255, 110), width=2)
        return c, c + 2
    elif shape == "roll":
        d.rounded_rectangle([4, 10, s - 5, s - 11], radius=12, **kw)
        for x in (14, s - 15):
            d.line([(x, 12), (x, s - 13)], fill=edge, width=2)
    elif shape == "stone":
        d.polygon([(16, 5), (44, 3), (s - 3, 24), (s - 8, 50), (34, s - 3), (8, 52), (2, 26)], **kw)
    elif shape == "octagon":
        k = 18
        d.polygon([(k, 2), (s - k, 2), (s - 3, k), (s - 3, s - k), (s - k, s - 3), (k, s - 3), (2, s - k), (2, k)], **kw)
        d.polygon([(k + 5, 8), (s - k - 5, 8), (s - 9, k + 5), (s - 9, s - k - 5), (s - k - 5, s - 9), (k + 5, s - 9),
                   (8, s - k - 5), (8, k + 5)], outline=shade(fill[:3], 1.4) + (255,))
    elif shape == "scroll":
        d.rectangle([10, 8, s - 11, s - 9], **kw)
        for y in (4, s - 16):
            d.rounded_rectangle([4, y, s - 5, y + 12], radius=6, fill=shade(fill[:3], 0.7) + (255,), outline=edge, width=2)
    elif shape == "shield":
        d.polygon([(6, 6), (c, 2), (s - 7, 6), (s - 7, 30), (c, s - 2), (6, 30)], **kw)
        d.polygon([(c, 8), (c + 8, 16), (c - 8, 16)], fill=(255, 255, 255, 200))
        return c, c + 6
    elif shape == "bolt":
        d.ellipse([2, 2, s - 3, s - 3], fill=(60, 60, 80, 255), outline=edge, width=3)
        d.polygon([(36, 4), (14, 36), (30, 36), (24, s - 4), (50, 26), (34, 26), (42, 4)], fill=fill, outline=edge)
        return 18, 46
    elif shape == "card":
        d.rounded_rectangle([12, 3, s - 13, s - 4], radius=6, **kw)
        d.rounded_rectangle([17, 8, s - 18, 30], radius=4, fill=shade(fill[:3], 1.4) + (255,))
        return c, 44
    elif shape == "flask":
        d.rectangle([25, 3, s - 26, 20], **kw)
        d.ellipse([6, 16, s - 7, s - 3], **kw)
        return c, 40
    elif shape == "badge":
        pts = [(c + (s / 2 - 2) * math.cos(a), c + (s / 2 - 2) * math.sin(a))
               for a in (math.pi / 6 + i * math.pi / 3 for i in range(6))]
        d.polygon(pts, **kw)
        inner = [(c + (s / 2 - 9) * math.cos(a), c + (s / 2 - 9) * math.sin(a))
                 for a in (math.pi / 6 + i * math.pi / 3 for i in range(6))]
        d.polygon(inner, outline=(255, 240, 190, 255))
    elif shape == "seal":
        d.rounded_rectangle([4, 4, s - 5, s - 5], radius=8, **kw)
        d.rectangle([10, 10, s - 11, s - 11], outline=(150, 30, 20, 255), width=2)
    elif shape == "flame":
        d.polygon([(c, 2), (s - 10, 30), (s - 8, 46), (c, s - 3), (8, 46), (10, 30), (22, 20), (26, 34)], **kw)
        return c, 42
    elif shape == "key":
        d.ellipse([4, 4, 34, 34], **kw)
        d.ellipse([13, 13, 25, 25], fill=(0, 0, 0, 0), outline=edge, width=2)
        d.polygon([(28, 26), (s - 6, s - 14), (s - 14, s - 6), (26, 32)], fill=fill, outline=edge)
        d.line([(s - 20, s - 20), (s - 12, s - 28)], fill=edge, width=4)
        return 44, 18
    return c, c


def item_icon(size, shape, rgb, mark):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    x, y = _outline(d, shape, size, rgb + (255,), shade(rgb, 0.45) + (255,))
    dark = sum(rgb) < 300
    text_center(d, (x, y), mark, int(size * (0.42 if len(mark) == 1 else 0.3)),
                (255, 255, 255, 255) if dark or shape == "bolt" else (255, 255, 255, 255), 3, shade(rgb, 0.3) + (255,))
    return img


def items(out, table_dir):
    """The money and item icons of the moneyDesc table, and the small card borders by quality."""
    path = os.path.join(table_dir, "moneyDesc.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            t = json.load(f)
        name = t["fields"].index("name") + 1
        for row in t["rows"]:
            shape, rgb, mark = ICONS.get(row[0], ("coin", (150, 150, 150), "?"))
            if row[0] not in ICONS and row[name] and row[name] != "无":
                shape, rgb, mark = "coin", (150, 110, 80), row[name][:1]
            save(item_icon(64, shape, rgb, mark), out, "photo/moneyIcon/money%d.png" % row[0])
    for name, rgb in QUALITY.values():
        save(frame(84, 84, rgb, 5), out, "border/s_%skuang.png" % name)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if Image is None:
        print("fight_art: Pillow is missing; the fight panels show placeholders")
        return 0
    tables = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "..", "res", "data")
    panels(sys.argv[1])
    effects(sys.argv[1])
    items(sys.argv[1], tables)
    return 0


if __name__ == "__main__":
    sys.exit(main())
