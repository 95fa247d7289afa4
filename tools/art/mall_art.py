#!/usr/bin/env python3
"""Draws the mall's and the two card screens' pictures into the build's resource folder: the
backdrops, header, tabs, buttons, the VIP bar, item rows, badges, the diamond pack pictures, the
shop girl in two dresses with her speech, the reward tip, the card faces and their stamps.

Usage: mall_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, face, save  # noqa: E402

GOLD = (230, 190, 110, 255)
BROWN = (110, 55, 35, 255)


def label(img, text, size, fill=(255, 235, 200, 255), pos=None):
    d = ImageDraw.Draw(img)
    w, h = img.size
    x, y = pos or (w / 2, h / 2)
    font = ImageFont.truetype(FONT, size)
    d.text((x + 1, y + 2), text, font=font, fill=(0, 0, 0, 150), anchor="mm")
    d.text((x, y), text, font=font, fill=fill, anchor="mm")
    return img


def gradient(w, h, top, bottom, radius=18, border=GOLD):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)) + (255,))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w - 1, h - 1), radius, fill=255)
    img.putalpha(mask)
    ImageDraw.Draw(img).rounded_rectangle((1, 1, w - 2, h - 2), radius, outline=border, width=3)
    return img


def diamond_pile(n, size=110):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    count = min(6, 1 + len(str(n)) - 3)
    for i in range(count):
        cx = size / 2 + (i % 3 - 1) * 24
        cy = size * 0.62 - (i // 3) * 22
        s = 20
        d.polygon([(cx - s, cy - s / 2), (cx - s / 2, cy - s), (cx + s / 2, cy - s), (cx + s, cy - s / 2), (cx, cy + s)],
                  fill=(240, 90, 200, 255), outline=(130, 30, 110, 255))
        d.line([(cx - s, cy - s / 2), (cx + s, cy - s / 2)], fill=(255, 210, 245, 255), width=2)
    return label(img, str(n), 18, pos=(size / 2, size - 12))


def girl(dress, hair):
    w, h = 110, 140
    img = Image.new("RGBA", (w * 4, h * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((120, 20, 320, 220), fill=hair)                          # hair
    d.polygon([(140, 230), (300, 230), (380, 560), (60, 560)], fill=dress, outline=BROWN)  # dress
    d.ellipse((150, 50, 290, 200), fill=(255, 224, 196, 255))          # face
    d.ellipse((180, 110, 200, 130), fill=(40, 30, 30, 255))
    d.ellipse((240, 110, 260, 130), fill=(40, 30, 30, 255))
    d.arc((195, 140, 245, 175), 20, 160, fill=(200, 60, 80, 255), width=6)
    d.rectangle((120, 40, 320, 80), fill=hair)
    return img.resize((w, h), Image.LANCZOS)


def speech(text):
    img = face(260, 70, 22, (255, 250, 235, 240), BROWN, 3, shine=False)
    return label(img, text, 22, fill=(110, 55, 35, 255))


def stamp(text, rgb):
    img = Image.new("RGBA", (110, 110), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((6, 6, 104, 104), outline=rgb + (255,), width=6)
    return label(img.rotate(15, resample=Image.BICUBIC), text, 26, fill=rgb + (255,))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "build/res"
    tables = sys.argv[2] if len(sys.argv) > 2 else "res/data"
    m = lambda n: os.path.join(out, "Json/MallLayer", n)  # noqa: E731
    save(gradient(630, 850, (70, 40, 30), (35, 20, 18)), m("mall_bg.png"))
    save(gradient(630, 140, (130, 60, 40), (80, 35, 25)), m("TopBg.png"))
    save(gradient(630, 140, (200, 90, 20), (90, 30, 60)), m("HolidayTopBg.png"))
    save(face(240, 76, 18, (200, 120, 40, 255), (255, 220, 140, 255), 3), m("btn.png"))
    save(face(240, 76, 18, (150, 90, 30, 255), (220, 180, 100, 255), 3), m("btn_p.png"))
    save(face(140, 54, 14, (90, 50, 35, 255), (170, 130, 90, 255), 2), m("tab_nor.png"))
    save(face(140, 54, 14, (210, 130, 50, 255), (255, 225, 150, 255), 3), m("tab_sel.png"))
    save(face(360, 22, 10, (255, 190, 60, 255), None, 0), m("bar.png"))
    save(face(368, 30, 14, (30, 18, 14, 255), GOLD, 2, shine=False), m("bar_bg.png"))
    save(face(600, 670, 24, (45, 28, 22, 235), GOLD, 4, shine=False), m("frame.png"))
    save(face(460, 360, 24, (70, 40, 28, 250), GOLD, 4, shine=False), m("verify_bg.png"))
    save(face(600, 118, 16, (95, 55, 38, 255), (170, 120, 80, 255), 2, shine=False), m("item_bg.png"))
    save(label(face(64, 34, 10, (220, 40, 40, 255), (255, 220, 120, 255), 2), "首充", 18), m("first.png"))
    save(label(Image.new("RGBA", (30, 30), (0, 0, 0, 0)), "￥", 26, fill=(255, 220, 90, 255)), m("yuan.png"))
    chest = face(96, 80, 12, (170, 100, 40, 255), (255, 210, 90, 255), 4)
    save(chest, m("baoxiang.png"))
    save(girl((220, 90, 140, 255), (60, 40, 30, 255)), m("RoleNor.png"))
    save(girl((70, 120, 220, 255), (230, 200, 90, 255)), m("RoleSex.png"))
    save(speech("欢迎光临！"), m("zimu.png"))
    save(speech("换身衣服如何？"), m("zimu2.png"))
    # The tips plate (map_gettips.png) is the social art's, the reward strip (Json/TaskScene/awardbg.png)
    # the gift art's.
    with open(os.path.join(tables, "shopDef.json"), encoding="utf-8") as f:
        doc = json.load(f)
    col = doc["fields"].index("getnum") + 1
    cat = doc["fields"].index("category") + 1
    for row in doc["rows"]:
        if row[cat] == 1:
            save(diamond_pile(row[col]), os.path.join(out, "photo/shopIcon/%d.png" % row[col]))
    save(diamond_pile(6480), os.path.join(out, "photo/shopIcon/6480.png"))

    g = lambda n: os.path.join(out, "Json/GiftLayer", n)  # noqa: E731
    save(label(gradient(500, 520, (40, 90, 150), (20, 40, 80), border=(150, 210, 255, 255)), "", 10), g("monthCard/card_bg.png"))
    save(stamp("未购买", (200, 200, 200)), g("weigoumai.png"))
    save(stamp("已拥有", (255, 210, 80)), g("monthCard/yiyongyou.png"))

    n = lambda p: os.path.join(out, "Json/NewMonthCard", p)  # noqa: E731
    save(gradient(520, 600, (150, 60, 120), (60, 20, 60), border=(255, 190, 230, 255)), n("buy_bg.png"))
    save(face(96, 96, 30, (60, 24, 50, 245), (255, 190, 230, 255), 4, shine=False), n("nine.png"))
    save(face(600, 150, 18, (95, 40, 75, 255), (220, 160, 200, 255), 2, shine=False), n("row_bg.png"))
    save(stamp("已领取", (255, 210, 80)), n("yilingqu.png"))
    save(stamp("已售罄", (220, 220, 220)), n("map_empty.png"))
    save(face(240, 76, 18, (200, 120, 40, 255), (255, 220, 140, 255), 3), n("button.png"))
    save(face(240, 76, 18, (150, 90, 30, 255), (220, 180, 100, 255), 3), n("button-nor.png"))
    save(face(240, 76, 18, (60, 150, 200, 255), (180, 230, 255, 255), 3), n("button1.png"))
    save(face(240, 76, 18, (40, 110, 150, 255), (150, 200, 230, 255), 3), n("button1-nor.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
