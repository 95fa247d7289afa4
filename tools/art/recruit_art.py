#!/usr/bin/env python3
"""Draws the recruit scene's and the card-score shop's pictures into the build's resource folder:
backdrops, frames, buttons, marks, the card name plates of every card kind and the arm picker's pieces.

Usage: recruit_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, face, save  # noqa: E402


def gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / h
        d.line((0, y, w, y), fill=tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)) + (255,))
    return img


def with_text(img, text, size, fill=(255, 235, 200, 255)):
    d = ImageDraw.Draw(img)
    w, h = img.size
    font = ImageFont.truetype(FONT, size)
    d.text((w / 2 + 1, h / 2 + 2), text, font=font, fill=(0, 0, 0, 150), anchor="mm")
    d.text((w / 2, h / 2), text, font=font, fill=fill, anchor="mm")
    return img


def shop(out):
    j = os.path.join(out, "Json/CardScoreLayer/")
    bg = gradient(640, 960, (40, 26, 60), (14, 10, 24))
    d = ImageDraw.Draw(bg)
    for k in range(0, 960, 48):
        d.line((0, k, 640, k + 120), fill=(255, 255, 255, 10), width=2)
    save(bg, j + "bg.png")
    save(with_text(face(360, 72, 20, (90, 40, 100, 235), (240, 200, 120, 255), 3), "卡牌积分兑换", 34), j + "title.png")
    save(face(220, 44, 12, (20, 12, 24, 200), (200, 160, 100, 255), 2, shine=False), j + "valBg.png")
    save(face(180, 190, 16, (50, 36, 70, 230), (210, 170, 110, 255), 3, shine=False), j + "slot.png")
    save(face(150, 60, 16, (170, 90, 40, 255), (255, 220, 140, 255), 3), j + "btn.png")
    save(face(150, 60, 16, (120, 64, 30, 255), (220, 180, 100, 255), 3), j + "btn_p.png")
    save(face(600, 160, 16, (20, 12, 24, 180), (160, 120, 80, 255), 2, shine=False), j + "explain.png")
    ring = Image.new("RGBA", (180, 190), (0, 0, 0, 0))
    ImageDraw.Draw(ring).rounded_rectangle((2, 2, 177, 187), 16, outline=(255, 230, 90, 255), width=6)
    save(ring, j + "choose.png")
    save(with_text(face(180, 190, 16, (0, 0, 0, 160), shine=False), "已兑换", 32, (220, 220, 220, 255)), j + "mask.png")
    coin = Image.new("RGBA", (28, 28), (0, 0, 0, 0))
    cd = ImageDraw.Draw(coin)
    cd.ellipse((1, 1, 26, 26), fill=(120, 60, 170, 255), outline=(255, 220, 130, 255), width=2)
    cd.text((14, 14), "积", font=ImageFont.truetype(FONT, 16), fill=(255, 240, 200, 255), anchor="mm")
    save(coin, j + "point.png")


def hero(kind, fill, glow):
    """A summoning circle with a banner figure: the draw panel's centre piece."""
    w, h = 420, 420
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for k in range(10, 0, -1):
        r = 40 + k * 17
        d.ellipse((w / 2 - r, h / 2 - r * 0.9, w / 2 + r, h / 2 + r * 0.9), fill=glow[:3] + (12 + k * 3,))
    d.ellipse((60, 300, 360, 380), outline=glow[:3] + (255,), width=4)
    d.ellipse((90, 312, 330, 368), outline=glow[:3] + (180,), width=2)
    d.polygon([(210, 70), (290, 300), (130, 300)], fill=fill)
    d.ellipse((175, 40, 245, 110), fill=fill)
    d.rectangle((205, 300, 215, 340), fill=(60, 40, 30, 255))
    return with_text(img, {"diamond": "钻", "gold": "金", "free": "免"}[kind], 64)


def recruit(out):
    j = os.path.join(out, "Json/RecruitLayer/")
    save(face(190, 64, 14, (60, 40, 70, 230), (160, 130, 90, 255), 2), j + "tab_nor.png")
    save(face(190, 64, 14, (180, 90, 40, 255), (255, 220, 140, 255), 3), j + "tab_sel.png")
    for name, fill in (("btn", (190, 90, 30, 255)), ("btnb", (50, 100, 180, 255))):
        save(face(240, 76, 18, fill, (255, 220, 140, 255), 3), j + name + ".png")
        save(face(240, 76, 18, tuple(int(v * 0.75) for v in fill[:3]) + (255,), (220, 180, 100, 255), 3), j + name + "_p.png")
    save(face(240, 76, 18, (90, 90, 90, 255), (150, 150, 150, 255), 3), j + "recruitunable.png")
    save(face(170, 44, 12, (20, 12, 24, 200), (200, 160, 100, 255), 2, shine=False), j + "priceBg.png")
    save(hero("diamond", (70, 120, 210, 255), (120, 180, 255, 255)), j + "hero_diamond.png")
    save(hero("gold", (200, 150, 40, 255), (255, 210, 90, 255)), j + "hero_gold.png")
    save(hero("free", (70, 160, 90, 255), (130, 230, 150, 255)), j + "hero_free.png")
    for lv in range(0, 16):
        save(with_text(face(150, 56, 14, (120, 30, 60, 255), (255, 210, 120, 255), 3), "VIP%d" % lv, 30),
             os.path.join(out, "Json/MallLayer/vip%d.png" % lv))


def name_plates(out, tables):
    with open(os.path.join(tables, "cardDef.json"), encoding="utf-8") as f:
        doc = json.load(f)
    col = doc["fields"].index("name") + 1
    font = ImageFont.truetype(FONT, 26)
    for r in doc["rows"]:
        img = face(170, 40, 12, (60, 20, 24, 220), (235, 190, 110, 255), 2, shine=False)
        ImageDraw.Draw(img).text((85, 20), str(r[col]), font=font, fill=(255, 230, 170, 255), anchor="mm")
        save(img, os.path.join(out, "photo/newAssets/cardname/%d.png" % r[0]))


def arms(out):
    """The arm picker's and attribute popup's pieces (the arm icons are the card detail art's)."""
    for t, ch in enumerate("血武智闪防命侦斩运追", 1):
        img = Image.new("RGBA", (28, 28), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        d.ellipse((1, 1, 26, 26), fill=(80, 50, 30, 255), outline=(240, 200, 120, 255), width=2)
        d.text((14, 14), ch, font=ImageFont.truetype(FONT, 16), fill=(255, 240, 200, 255), anchor="mm")
        save(img, os.path.join(out, "photo/armAttr/attr%d.png" % t))
    save(face(260, 360, 16, (24, 16, 30, 235), (220, 180, 110, 255), 3, shine=False),
         os.path.join(out, "Json/EditCard/attrDetail/bg.png"))
    g = os.path.join(out, "Json/GameBaseLayer/")
    # Flat and dark enough for the cream titles: a lit upper half washed them out.
    save(face(150, 60, 16, (124, 60, 26, 255), (255, 220, 140, 255), 3, shine=False), g + "armBtn.png")
    save(face(150, 60, 16, (92, 44, 20, 255), (220, 180, 100, 255), 3, shine=False), g + "armBtn_p.png")
    save(face(500, 64, 16, (40, 24, 20, 220), (210, 170, 110, 255), 2, shine=False), g + "armTop.png")
    save(face(300, 440, 20, (30, 20, 24, 240), (220, 180, 110, 255), 3, shine=False), g + "armFilter.png")
    save(face(22, 22, 5, (30, 24, 20, 255), (200, 160, 100, 255), 2, shine=False), g + "armSlot.png")
    lock = Image.new("RGBA", (22, 22), (0, 0, 0, 0))
    ld = ImageDraw.Draw(lock)
    ld.rounded_rectangle((0, 0, 21, 21), 5, fill=(20, 20, 24, 230))
    ld.arc((6, 3, 15, 13), 180, 360, fill=(200, 200, 210, 255), width=2)
    ld.rectangle((5, 9, 16, 18), fill=(200, 200, 210, 255))
    save(lock, g + "armLock.png")
    save(face(606, 118, 14, (50, 34, 30, 230), (190, 150, 100, 255), 2, shine=False), g + "armRow.png")
    night = gradient(640, 1136, (14, 16, 40), (30, 20, 30))
    d = ImageDraw.Draw(night)
    for k in range(60):
        x, y = (k * 97) % 640, (k * 53) % 600
        d.ellipse((x, y, x + 2, y + 2), fill=(255, 255, 230, 200))
    save(night, os.path.join(out, "bg/heiye/8.png"))


def main():
    out, tables = sys.argv[1:3]
    shop(out)
    recruit(out)
    name_plates(out, tables)
    arms(out)


if __name__ == "__main__":
    main()
