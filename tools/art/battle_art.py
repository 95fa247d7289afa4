#!/usr/bin/env python3
"""Draws the fight screens' simple art into a resource folder at build time.

    python3 tools/art/battle_art.py OUT_DIR [TABLE_DIR]

Board backgrounds (night and day), card frames and backgrounds by quality, HP bars, wound badges,
grade and career badges, the scouting banners and spotlight, the cut-in pictures and the result
screens' grade marks (the card portraits are card_faces.py's alone). Needs Pillow; without it nothing is drawn (the client shows its placeholders).
"""
import math
import os
import random
import sys

try:
    from PIL import Image, ImageDraw, ImageFilter, ImageFont
except ImportError:  # pragma: no cover
    Image = None

FONT_PATHS = ["/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"]


def font(size):
    for p in FONT_PATHS:
        if os.path.exists(p):
            return ImageFont.truetype(p, size)
    return ImageFont.load_default()


def save(img, out, rel):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path)


def gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    return img


def text_center(d, xy, s, size, fill, stroke=0, stroke_fill=(0, 0, 0)):
    f = font(size)
    box = d.textbbox((0, 0), s, font=f, stroke_width=stroke)
    d.text((xy[0] - (box[2] - box[0]) / 2 - box[0], xy[1] - (box[3] - box[1]) / 2 - box[1]), s, font=f, fill=fill,
           stroke_width=stroke, stroke_fill=stroke_fill)


def battlefield(day, seed):
    rnd = random.Random(seed)
    w, h = 640, 960
    sky = ((120, 170, 220), (200, 220, 200)) if day else ((10, 14, 40), (40, 40, 70))
    img = gradient(w, h, *sky)
    d = ImageDraw.Draw(img)
    if not day:
        for _ in range(120):
            x, y = rnd.randrange(w), rnd.randrange(0, 90)
            r = rnd.choice((1, 1, 2))
            d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 230, rnd.randrange(120, 255)))
        d.ellipse([500, 14, 560, 74], fill=(250, 245, 210, 255))
    else:
        d.ellipse([500, 14, 560, 74], fill=(255, 240, 160, 255))
    # Far hills, then the field where the cards stand (image y grows downward).
    hill = (60, 90, 70) if day else (25, 30, 50)
    pts = [(x, 90 + int(14 * math.sin(x / 50.0 + seed))) for x in range(0, w + 1, 20)]
    d.polygon([(0, 130)] + pts + [(w, 130)], fill=hill + (255,))
    field_top, field_bottom = ((120, 140, 80), (150, 130, 80)) if day else ((34, 44, 52), (46, 40, 44))
    img.alpha_composite(gradient(w, h - 120, field_top, field_bottom), (0, 120))
    d = ImageDraw.Draw(img)
    for _ in range(260):
        x, y = rnd.randrange(w), rnd.randrange(130, h)
        shade = rnd.randrange(-25, 25)
        c = tuple(max(0, min(255, field_top[i] + shade)) for i in range(3))
        d.line([(x, y), (x + rnd.randrange(-4, 5), y - rnd.randrange(3, 9))], fill=c + (255,))
    # The middle lane where the effects play.
    lane = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ld = ImageDraw.Draw(lane)
    ld.rectangle([0, 320, w, 640], fill=(255, 230, 180, 26 if day else 14))
    img.alpha_composite(lane)
    return img


QUALITY = {1: ("green", (70, 170, 80)), 2: ("blue", (60, 120, 220)), 3: ("purple", (150, 80, 200)),
           4: ("yellow", (230, 180, 50)), 5: ("red", (210, 60, 50))}


def frame(w, h, rgb, bw=6):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    dark = tuple(int(c * 0.45) for c in rgb)
    light = tuple(min(255, int(c * 1.35) + 30) for c in rgb)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=8, outline=dark + (255,), width=bw)
    d.rounded_rectangle([2, 2, w - 3, h - 3], radius=7, outline=rgb + (255,), width=bw - 2)
    d.rounded_rectangle([bw - 1, bw - 1, w - bw, h - bw], radius=5, outline=light + (255,), width=1)
    for cx, cy in ((6, 6), (w - 7, 6), (6, h - 7), (w - 7, h - 7)):
        d.ellipse([cx - 4, cy - 4, cx + 4, cy + 4], fill=light + (255,), outline=dark + (255,))
    return img


def card_bg(w, h, rgb):
    top = tuple(min(255, int(c * 0.9) + 40) for c in rgb)
    bottom = tuple(int(c * 0.35) for c in rgb)
    img = gradient(w, h, top, bottom)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=8, fill=255)
    img.putalpha(mask)
    return img


def bar(w, h, rgb):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=h // 2, fill=rgb + (255,))
    d.rounded_rectangle([2, 1, w - 3, h // 2 - 1], radius=h // 4, fill=tuple(min(255, c + 70) for c in rgb) + (255,))
    return img


def badge(size, rgb, label, shape="circle"):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if shape == "circle":
        d.ellipse([1, 1, size - 2, size - 2], fill=rgb + (255,), outline=(255, 255, 255, 255), width=2)
    else:
        d.regular_polygon((size / 2, size / 2, size / 2 - 1), 6, fill=rgb + (255,), outline=(255, 255, 255, 255))
    text_center(d, (size / 2, size / 2), label, int(size * 0.55), (255, 255, 255, 255), 1)
    return img


def banner(text, rgb, w=360, h=110):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(20, 10), (w - 20, 10), (w - 2, h / 2), (w - 20, h - 10), (20, h - 10), (2, h / 2)],
              fill=tuple(int(c * 0.4) for c in rgb) + (220,), outline=rgb + (255,))
    text_center(d, (w / 2, h / 2), text, 54, (255, 240, 200, 255), 4, tuple(int(c * 0.5) for c in rgb))
    return img


def circle(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(img).ellipse([0, 0, size - 1, size - 1], fill=(255, 255, 255, 255))
    return img


def grade_mark(letter, rgb, size=120):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    text_center(d, (size / 2, size / 2), letter, int(size * 0.85), rgb + (255,), 6, (60, 20, 0))
    return img


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    out = sys.argv[1]
    if Image is None:
        print("battle_art: Pillow is missing; the fight screens show placeholders")
        return 0
    # Campaign backgrounds 0-5; 9 the arena and wheel war, 11 the legion war.
    for bg in list(range(6)) + [9, 11]:
        save(battlefield(False, bg), out, "bg/heiye/%d.png" % bg)
        save(battlefield(True, bg), out, "bg/baitian/%d.png" % bg)
    tb = "Json/cardTemplate/typeBorder/"
    for q, (name, rgb) in QUALITY.items():
        save(frame(100, 136, rgb), out, tb + "map_cardframe_%s2.png" % name)
        save(card_bg(94, 130, rgb), out, tb + "map_%sbg2.png" % name)
    save(frame(100, 136, (250, 200, 90), 8), out, tb + "god.png")
    save(frame(100, 136, (240, 190, 40), 8), out, tb + "bossgold.png")
    save(frame(100, 136, (200, 205, 215), 8), out, tb + "bosssliver.png")
    ui = "Json/cardTemplate/ui/"
    save(bar(92, 10, (60, 200, 80)), out, ui + "hp_green.png")
    save(bar(92, 10, (230, 190, 40)), out, ui + "hp_yellow.png")
    save(bar(92, 10, (220, 50, 40)), out, ui + "hp_red.png")
    save(bar(96, 14, (30, 25, 25)), out, ui + "hp_back.png")
    save(badge(36, (220, 150, 30), "伤"), out, ui + "map_state_lightinjured.png")
    save(badge(36, (200, 40, 30), "危"), out, ui + "map_state_heavyinjured.png")
    save(badge(36, (90, 90, 90), "退"), out, ui + "map_state_retreat.png")
    for g in range(1, 7):
        save(badge(30, (120 + 20 * g, 80, 200 - 25 * g), str(g), "hex"), out, "Json/EditCard/cardUI/grade/grade_%d.png" % g)
    careers = ["", "武", "谋", "弓", "骑", "盾", "医"]
    for c in range(1, 7):
        save(badge(28, (50, 60 + 25 * c, 120), careers[c]), out, "Json/cardTemplate/career/career_%d.png" % c)
    save(banner("先手", (230, 170, 40)), out, "fightUI/xianshou.png")
    save(banner("后手", (90, 120, 200)), out, "fightUI/houshou.png")
    save(circle(256), out, "circle.png")
    # The wheel war's middle teams entering.
    save(banner("我方中军出战", (230, 170, 40), 460), out, "Json/BattleAmongScene/tx_wfzjzy.png")
    save(banner("敌方中军来袭", (210, 70, 60), 460), out, "Json/BattleAmongScene/tx_dfzjlx.png")
    pbg = gradient(640, 960, (120, 10, 30), (20, 0, 10))
    ImageDraw.Draw(pbg).polygon([(0, 380), (640, 300), (640, 660), (0, 580)], fill=(255, 200, 220, 60))
    save(pbg, out, "Json/Velmire_PerfectAtk/perfect_bg.png")
    save(banner("完美一击", (230, 60, 90), 420, 110), out, "Json/Velmire_PerfectAtk/perfect_title.png")
    crack = Image.new("RGBA", (420, 560), (0, 0, 0, 0))
    cd = ImageDraw.Draw(crack)
    rnd = random.Random(5)
    for _ in range(9):
        x, y = 210, 280
        pts = [(x, y)]
        a = rnd.uniform(0, 2 * math.pi)
        for _ in range(6):
            a += rnd.uniform(-0.5, 0.5)
            x += math.cos(a) * 40
            y += math.sin(a) * 40
            pts.append((x, y))
        cd.line(pts, fill=(255, 255, 255, 230), width=4)
    save(crack, out, "Json/PoYiAni/crack.png")
    save(banner("破衣", (200, 40, 40)), out, "Json/PoYiAni/poyi_title.png")
    for letter, rgb, name in (("S", (255, 210, 60), "S"), ("A", (120, 220, 255), "A")):
        save(grade_mark(letter, rgb), out, "Json/EditCard/missionCompletedUi/mark_%s.png" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
