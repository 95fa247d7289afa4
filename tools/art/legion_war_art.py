#!/usr/bin/env python3
"""Draws the legion war's pictures into the build's resource folder: the sign-up panel with its
state pictures and button faces, the war map's backdrop, roads, city marks and killer plate, a
city's walls and gates, the hit-point bar, the breach shade, the formation choices, the reward
rows and titles, the picker's selection mask and the fighting marker's animation.

Usage: legion_war_art.py OUT_DIR TABLE_DIR (Pillow).
"""
import json
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, face, save  # noqa: E402

GOLD = (230, 190, 110, 255)
DARK = (60, 34, 18, 255)
L = "Json/LegionScene/"
W = L + "warMap/"


def font(size):
    return ImageFont.truetype(FONT, size)


def centred(d, xy, s, size, fill, stroke=0, stroke_fill=DARK):
    d.text(xy, s, font=font(size), fill=fill, anchor="mm", stroke_width=stroke, stroke_fill=stroke_fill)


def plate(w, h, fill=(60, 34, 18, 255), border=GOLD, r=14):  # opaque: the camp must not show through
    return face(w, h, r, fill, border, 3, shine=False)


def titled(w, h, s, size, fill, border=GOLD, colour=(255, 240, 200, 255)):
    img = face(w, h, min(18, h // 3), fill, border, 3)
    centred(ImageDraw.Draw(img), (w / 2, h / 2), s, size, colour, 2)
    return img


def state_picture(s, colour, mark):
    img = Image.new("RGBA", (300, 220), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((10, 10, 290, 210), 24, fill=(40, 26, 16, 230), outline=GOLD, width=3)
    d.polygon([(150, 30), (210, 60), (200, 130), (150, 160), (100, 130), (90, 60)], fill=colour, outline=DARK)
    centred(d, (150, 95), mark, 52, (255, 250, 230, 255), 3)
    centred(d, (150, 188), s, 26, (255, 230, 160, 255), 2)
    return img


def map_backdrop(w, h):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / h
        d.line([(0, y), (w, y)], fill=(int(58 + 30 * t), int(84 + 20 * t), int(48 + 10 * t), 255))
    rnd = random.Random(11)
    for _ in range(70):
        x, y, r = rnd.randrange(w), rnd.randrange(h), rnd.randrange(14, 40)
        d.ellipse((x - r, y - r // 2, x + r, y + r // 2), fill=(46, 70, 40, 255))
    for _ in range(40):
        x, y = rnd.randrange(w), rnd.randrange(h)
        d.polygon([(x, y - 22), (x - 14, y + 8), (x + 14, y + 8)], fill=(34, 58, 34, 255))
    d.line([(0, h * 0.62), (w, h * 0.55)], fill=(70, 110, 160, 255), width=18)
    return img


def city_mark(w, h, roof, wall):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((20, 60, w - 20, h - 16), fill=wall, outline=DARK, width=3)
    for x in range(20, w - 20, 24):
        d.rectangle((x, 44, x + 14, 60), fill=wall, outline=DARK, width=2)
    d.polygon([(w / 2 - 44, 60), (w / 2, 12), (w / 2 + 44, 60)], fill=roof, outline=DARK)
    d.rectangle((w / 2 - 20, h - 60, w / 2 + 20, h - 16), fill=(50, 30, 18, 255))
    return img


def city_walls(w, h, wall):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), 26, fill=(70, 92, 60, 255))
    d.rectangle((60, 60, w - 60, h - 60), outline=wall, width=26)
    for x in range(60, w - 60, 40):
        d.rectangle((x, 40, x + 24, 60), fill=wall)
        d.rectangle((x, h - 60, x + 24, h - 40), fill=wall)
    d.rectangle((w / 2 - 90, h / 2 - 70, w / 2 + 90, h / 2 + 70), fill=(150, 60, 40, 255), outline=DARK, width=4)
    d.polygon([(w / 2 - 110, h / 2 - 70), (w / 2, h / 2 - 140), (w / 2 + 110, h / 2 - 70)], fill=(120, 40, 30, 255), outline=DARK)
    return img


def gate(w, h, wood, s=None):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((6, 20, w - 6, h - 4), 12, fill=(120, 110, 100, 255), outline=DARK, width=3)
    d.pieslice((24, 30, w - 24, h + 40), 180, 360, fill=wood, outline=DARK, width=3)
    d.rectangle((24, (h + 70) / 2, w - 24, h - 8), fill=wood, outline=DARK, width=3)
    for x in range(36, w - 30, 18):
        d.line([(x, 46), (x, h - 10)], fill=DARK, width=2)
    if s:
        centred(d, (w / 2, 18), s, 20, (255, 240, 200, 255), 2)
    return img


def formation(selected):
    img = face(86, 86, 16, (150, 96, 40, 255) if selected else (70, 46, 26, 255), GOLD, 3)
    return img


def armature(out, path, name, bones, movements):
    full = os.path.join(out, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump({"name": name, "bones": bones, "movements": movements}, f, ensure_ascii=False)


def marker(out):
    # Two crossed swords over a red glow, pulsing: the city is being fought over.
    fx = "effect/zhandouzhong/"
    img = Image.new("RGBA", (90, 90), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((8, 8, 82, 82), fill=(220, 50, 30, 150))
    for a, b in (((18, 72), (72, 18)), ((18, 18), (72, 72))):
        d.line([a, b], fill=(235, 235, 245, 255), width=7)
    centred(d, (45, 45), "战", 30, (255, 240, 120, 255), 2)
    save(img, os.path.join(out, fx + "sword.png"))
    armature(out, fx + "zhandouzhong.ExportJson", "zhandouzhong", [{"name": "sword", "image": fx + "sword.png"}],
             {"zhandouzhong": {"duration": 0.8, "loop": True, "tracks": {"sword": [
                 {"t": 0, "scaleX": 0.8, "scaleY": 0.8, "opacity": 200}, {"t": 0.4, "scaleX": 1.1, "scaleY": 1.1, "opacity": 255},
                 {"t": 0.8, "scaleX": 0.8, "scaleY": 0.8, "opacity": 200}]}}})


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "build/res"
    p = lambda rel: os.path.join(out, rel)  # noqa: E731
    # Sign-up.
    save(plate(560, 620), p(L + "apply/panel.png"))
    save(state_picture("尚未报名", (150, 60, 50, 255), "未"), p(L + "apply/bm1.png"))
    save(state_picture("已报名，派出卡牌", (60, 110, 170, 255), "报"), p(L + "apply/bm2.png"))
    save(state_picture("已派出卡牌", (60, 150, 80, 255), "战"), p(L + "apply/bm3.png"))
    save(titled(240, 90, "备战", 36, (70, 120, 170, 255)), p(L + "apply/tubiaojtz.png"))
    save(titled(240, 90, "出征", 36, (180, 60, 40, 255)), p(L + "apply/tubiaojtz2.png"))
    # Map and cities.
    save(map_backdrop(1300, 520), p(W + "map_bg.png"))
    save(city_mark(180, 170, (170, 50, 40, 255), (150, 140, 120, 255)), p(W + "city.png"))
    save(city_mark(180, 170, (50, 90, 170, 255), (170, 160, 140, 255)), p(W + "city_self.png"))
    road = Image.new("RGBA", (200, 24), (0, 0, 0, 0))
    ImageDraw.Draw(road).rounded_rectangle((0, 4, 199, 20), 8, fill=(170, 140, 90, 220))
    save(road, p(W + "path.png"))
    save(plate(170, 44, (90, 14, 10, 230), (255, 120, 90, 255), 10), p(W + "killer.png"))
    save(city_walls(600, 600, (150, 140, 120, 255)), p(W + "chengchi.png"))
    save(city_walls(600, 600, (120, 140, 170, 255)), p(W + "chengchi_self.png"))
    save(gate(130, 130, (130, 80, 40, 255)), p(W + "door.png"))
    for g in range(1, 5):
        save(gate(130, 130, (60, 90, 140, 255)), p(W + "door_self_%d.png" % g))
    hp = Image.new("RGBA", (136, 12), (0, 0, 0, 0))
    ImageDraw.Draw(hp).rounded_rectangle((0, 0, 135, 11), 5, fill=(210, 50, 40, 255))
    save(hp, p(W + "hp_bar.png"))
    breach = Image.new("RGBA", (220, 90), (0, 0, 0, 0))
    d = ImageDraw.Draw(breach)
    d.rounded_rectangle((0, 0, 219, 89), 14, fill=(120, 20, 14, 220), outline=(255, 120, 90, 255), width=3)
    centred(d, (110, 45), "城门已破", 34, (255, 230, 200, 255), 3)
    save(breach, p(W + "breach.png"))
    edit = Image.new("RGBA", (96, 96), (0, 0, 0, 0))
    d = ImageDraw.Draw(edit)
    d.rounded_rectangle((2, 2, 93, 93), 12, outline=(230, 190, 110, 160), width=3)
    save(edit, p(W + "slot_edit.png"))
    save(formation(False), p(W + "camp.png"))
    save(formation(True), p(W + "camp_sel.png"))
    flag = Image.new("RGBA", (30, 30), (0, 0, 0, 0))
    ImageDraw.Draw(flag).polygon([(4, 16), (12, 26), (27, 4), (12, 18)], fill=(110, 230, 110, 255))
    save(flag, p(W + "flag.png"))
    ring = Image.new("RGBA", (110, 110), (0, 0, 0, 0))
    ImageDraw.Draw(ring).ellipse((2, 2, 107, 107), outline=GOLD, width=4)
    save(ring, p(W + "badge_ring.png"))
    # The map's edge hint: a chevron pointing to the side where more of the map lies.
    arrow = Image.new("RGBA", (44, 72), (0, 0, 0, 0))
    ImageDraw.Draw(arrow).polygon([(6, 4), (40, 36), (6, 68), (6, 50), (20, 36), (6, 22)], fill=(255, 226, 140, 255),
                                  outline=DARK, width=3)
    save(arrow, p(W + "arrow.png"))
    # Detail and rewards.
    # The legion screens' nine-slice backdrop is the shop's (legion_shop_art draws it).
    save(plate(600, 104, (70, 46, 26, 235)), p(L + "warReward/rankRow.png"))
    save(plate(610, 114, (58, 36, 20, 235)), p(L + "warReward/itemScore.png"))
    save(plate(610, 114, (40, 52, 70, 235), (160, 190, 230, 255)), p(L + "warReward/itemReward.png"))
    for name, s in (("rankTitle", "军团排行"), ("personTitle", "个人积分奖励"), ("legionTitle", "军团排名奖励")):
        save(titled(300, 56, s, 28, (120, 40, 30, 240)), p(L + "warReward/%s.png" % name))
    # The card picker's selection mask: a dark veil with a check mark.
    sel = Image.new("RGBA", (100, 270), (0, 0, 0, 130))
    d = ImageDraw.Draw(sel)
    d.rectangle((0, 0, 99, 269), outline=(255, 220, 90, 255), width=4)
    d.line([(28, 140), (46, 160), (76, 112)], fill=(120, 240, 120, 255), width=8)
    save(sel, p("Json/GameBaseLayer/zhezhaoban.png"))
    marker(out)


if __name__ == "__main__":
    main()
