#!/usr/bin/env python3
"""Draws the gift centre's and the sign-in calendar's pictures into the build's resource folder:
the gift centre's backdrop, tabs and red dot, the list rows, reward slots, claim buttons and
stamps, the tab titles, the first-charge banner and buttons, the calendar board, day tiles, the
due glow, the signed check, the VIP badges and the award strip.

Usage: gift_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pil_art import FONT, face, save  # noqa: E402

GOLD = (232, 192, 110, 255)
BROWN = (120, 60, 36, 255)
DARK = (46, 26, 20, 255)


def font(size):
    return ImageFont.truetype(FONT, size)


def label(img, text, size, fill=(255, 246, 220, 255), stroke=BROWN, at=None):
    d = ImageDraw.Draw(img)
    x, y = at or (img.width / 2, img.height / 2)
    d.text((x, y), text, font=font(size), fill=fill, anchor="mm", stroke_width=2, stroke_fill=stroke)
    return img


def button(w, h, text, fill, border=GOLD, size=26, pressed=False):
    c = tuple(max(0, v - 35) for v in fill[:3]) + (255,) if pressed else fill
    return label(face(w, h, 14, c, border, 3), text, size)


def panel(w, h, fill=DARK, border=GOLD, r=22):
    img = face(w, h, r, fill, border, 4, shine=False)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((10, 10, w - 11, h - 11), r - 8, outline=(232, 192, 110, 90), width=2)
    return img


def title(w, h, text):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(0, h / 2), (30, 4), (w - 30, 4), (w, h / 2), (w - 30, h - 4), (30, h - 4)], fill=(150, 40, 30, 240),
              outline=GOLD)
    return label(img, text, int(h * 0.52))


def stamp(w, h, text, colour):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((3, 3, w - 4, h - 4), 12, outline=colour, width=4)
    d.text((w / 2, h / 2), text, font=font(int(h * 0.45)), fill=colour, anchor="mm")
    return img.rotate(12, resample=Image.BICUBIC, expand=True)


def red_dot(size):
    img = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((2, 2, size * 4 - 3, size * 4 - 3), fill=(230, 30, 30, 255), outline=(255, 230, 200, 255), width=8)
    d.text((size * 2, size * 2), "!", font=font(size * 3), fill=(255, 255, 255, 255), anchor="mm")
    return img.resize((size, size), Image.LANCZOS)


def slot(size):
    img = face(size, size, 10, (70, 44, 30, 255), GOLD, 3, shine=False)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((6, 6, size - 7, size - 7), 6, outline=(255, 220, 150, 70), width=2)
    return img


def banner(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / h
        d.line([(0, y), (w, y)], fill=(int(170 - 60 * t), int(40 + 20 * t), int(40 + 60 * t), 255))
    d.rounded_rectangle((0, 0, w - 1, h - 1), 20, outline=GOLD, width=5)
    for k in range(12):
        x, y, r = 30 + k * 49, 22, 10
        pts = []
        for j in range(10):
            import math
            a = math.pi / 2 + j * math.pi / 5
            rr = r if j % 2 == 0 else r * 0.45
            pts.append((x + rr * math.cos(a), y - rr * math.sin(a)))
        d.polygon(pts, fill=(255, 220, 120, 255))
    label(img, "首充豪礼", 64, fill=(255, 226, 120, 255), at=(w / 2, h * 0.42))
    label(img, "首次充值任意金额 领取珍稀卡牌与大量资源", 24, at=(w / 2, h * 0.78))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w - 1, h - 1), 20, fill=255)
    img.putalpha(mask)
    return img


def day_tile(w, h):
    img = face(w, h, 10, (92, 58, 38, 255), (200, 160, 100, 255), 2, shine=True)
    return img


def glow(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for k in range(6):
        a = 200 - k * 30
        d.rounded_rectangle((k, k, w - 1 - k, h - 1 - k), 12, outline=(255, 230, 90, a), width=2)
    return img


def check(size):
    img = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, size * 4 - 1, size * 4 - 1), fill=(20, 20, 20, 150))
    d.line([(size * 0.9, size * 2.1), (size * 1.7, size * 2.9), (size * 3.2, size * 1.1)], fill=(90, 230, 90, 255),
           width=size // 2, joint="curve")
    return img.resize((size, size), Image.LANCZOS)


def vip(level):
    img = face(40, 22, 8, (200, 60, 200, 255), (255, 220, 255, 255), 2, shine=False)
    d = ImageDraw.Draw(img)
    d.text((20, 11), "V%d" % level, font=font(15), fill=(255, 255, 255, 255), anchor="mm", stroke_width=1,
           stroke_fill=(90, 20, 90, 255))
    return img


def strip(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for y in range(h):
        a = int(220 * (1 - abs(y - h / 2) / (h / 2)) ** 0.5)
        d.line([(0, y), (w, y)], fill=(40, 20, 10, a))
    d.line([(0, 8), (w, 8)], fill=GOLD, width=3)
    d.line([(0, h - 9), (w, h - 9)], fill=GOLD, width=3)
    label(img, "获得奖励", 28, fill=(255, 226, 120, 255), at=(w / 2, 34))
    return img


def main():
    out = sys.argv[1]
    g = os.path.join(out, "Json", "GiftLayer")
    s = os.path.join(out, "Json", "SignIn")
    save(panel(540, 600), os.path.join(g, "gift_bg.png"))
    save(button(148, 56, "", (90, 56, 40, 255), (160, 120, 80, 255)), os.path.join(g, "tab_nor.png"))
    save(button(148, 56, "", (196, 70, 40, 255)), os.path.join(g, "tab_sel.png"))
    save(red_dot(26), os.path.join(g, "redtips.png"))
    save(panel(96, 96, (60, 34, 24, 235), GOLD, 18), os.path.join(g, "row_bg.png"))
    save(slot(84), os.path.join(g, "slot.png"))
    save(button(124, 58, "领取", (60, 150, 60, 255)), os.path.join(g, "getbtn.png"))
    save(button(124, 58, "领取", (60, 150, 60, 255), pressed=True), os.path.join(g, "getbtn_p.png"))
    save(button(124, 58, "未达成", (110, 110, 110, 255), (170, 170, 170, 255)), os.path.join(g, "unable.png"))
    save(stamp(112, 64, "已领取", (230, 60, 40, 255)), os.path.join(g, "already.png"))
    save(title(380, 56, "斩杀首领礼包"), os.path.join(g, "killBoss", "zhanshatitle.png"))
    save(title(380, 56, "累计招募礼包"), os.path.join(g, "oh", "zhaomutitle.png"))
    save(title(380, 56, "等级成长礼包"), os.path.join(g, "lvup", "lvtitle.png"))
    save(banner(600, 230), os.path.join(g, "firstCharge", "banner.png"))
    save(button(220, 72, "去充值", (210, 120, 30, 255), size=32), os.path.join(g, "firstCharge", "chongzhi.png"))
    save(button(220, 72, "去充值", (210, 120, 30, 255), size=32, pressed=True), os.path.join(g, "firstCharge", "chongzhi_p.png"))
    save(button(220, 72, "领取奖励", (60, 160, 60, 255), size=32), os.path.join(g, "firstCharge", "lingqu.png"))
    save(button(220, 72, "领取奖励", (60, 160, 60, 255), size=32, pressed=True), os.path.join(g, "firstCharge", "lingqu_p.png"))
    save(panel(600, 670), os.path.join(s, "board.png"))
    save(day_tile(78, 88), os.path.join(s, "day_bg.png"))
    save(glow(84, 94), os.path.join(s, "can_sign.png"))
    save(check(52), os.path.join(s, "sign_over.png"))
    for level in range(1, 16):
        save(vip(level), os.path.join(s, "v%d.png" % level))
    save(strip(640, 170), os.path.join(out, "Json", "TaskScene", "awardbg.png"))


if __name__ == "__main__":
    main()
