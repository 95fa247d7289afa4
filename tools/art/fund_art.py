#!/usr/bin/env python3
"""Draws the month fund's, the growth fund's and the holiday web event's pictures into the build's
resource folder: backdrops, titles, tabs, buttons, the fund tiers' description cards, the day
cells with their stamps and dots, the fund rows and digits, the event's rows, slots, marks and
buy panel, and the two activity-score icons.

Usage: fund_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gift_art import BROWN, GOLD, font, label, panel, red_dot  # noqa: E402
from pil_art import face, save  # noqa: E402


def button(w, h, fill, pressed=False, r=14):
    c = tuple(max(0, v - 35) for v in fill[:3]) + (255,) if pressed else fill
    return face(w, h, r, c, GOLD, 3)


def ribbon(w, h, text, fill=(150, 40, 30, 240)):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(img).polygon([(0, h / 2), (30, 4), (w - 30, 4), (w, h / 2), (w - 30, h - 4), (30, h - 4)],
                                fill=fill, outline=GOLD)
    return label(img, text, int(h * 0.5))


def stamp(w, h, text, colour):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((6, 6, w - 7, h - 7), outline=colour, width=5)
    d.text((w / 2, h / 2), text, font=font(int(h * 0.3)), fill=colour, anchor="mm")
    return img.rotate(-15, resample=Image.BICUBIC)


def tier_card(w, h, price, rate, colour):
    img = panel(w, h, (60 + colour[0] // 4, 30 + colour[1] // 5, 30 + colour[2] // 5, 240))
    label(img, "%d元月基金" % price, 40, fill=(255, 226, 120, 255), at=(w / 2, 44))
    label(img, "连续20天每日领取 · 总返还%d倍" % rate, 24, at=(w / 2, 100))
    label(img, "需持有月卡 · 开启前在商城购买", 20, fill=(255, 210, 170, 255), at=(w / 2, 142))
    return img


def slot(size, fill=(70, 44, 30, 255)):
    img = face(size, size, 10, fill, GOLD, 3, shine=False)
    ImageDraw.Draw(img).rounded_rectangle((6, 6, size - 7, size - 7), 6, outline=(255, 220, 150, 70), width=2)
    return img


def coin(size, fill, text):
    img = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((4, 4, size * 4 - 5, size * 4 - 5), fill=fill, outline=(255, 240, 200, 255), width=10)
    d.text((size * 2, size * 2), text, font=font(size * 2), fill=(255, 255, 255, 255), anchor="mm",
           stroke_width=6, stroke_fill=BROWN)
    return img.resize((size, size), Image.LANCZOS)


def main(out):
    def put(rel, img):
        save(img, os.path.join(out, rel))

    mf, fl, de = "Json/MonthFund/", "Json/FundLayer/", "Json/DoubleElevenLayer/"
    # Shared looks.
    for base in (mf, fl, de):
        put(base + "btn_gold.png", button(200, 60, (196, 120, 30, 255)))
        put(base + "btn_gold_p.png", button(200, 60, (196, 120, 30, 255), True))
        put(base + "btn_red.png", button(150, 56, (180, 48, 40, 255)))
        put(base + "btn_red_p.png", button(150, 56, (180, 48, 40, 255), True))
        put(base + "tab_nor.png", button(200, 58, (92, 58, 38, 255)))
        put(base + "tab_sel.png", button(200, 58, (196, 70, 40, 255)))
        put(base + "red.png", red_dot(26))
    put("Json/MallLayer/nine.png", panel(120, 120, (58, 34, 26, 235)))

    # Month fund.
    put(mf + "title.png", ribbon(360, 70, "月卡基金"))
    put(mf + "btn_green.png", button(200, 60, (50, 140, 60, 255)))
    put(mf + "btn_green_p.png", button(200, 60, (50, 140, 60, 255), True))
    for price, rate, colour in ((98, 10, (120, 160, 220)), (198, 12, (200, 120, 220)), (328, 15, (240, 180, 80))):
        put(mf + "%ddescribe.png" % price, tier_card(580, 176, price, rate, colour))
    put(mf + "got.png", stamp(90, 112, "已领取", (80, 210, 90, 255)))
    put(mf + "overdue.png", stamp(90, 112, "已过期", (150, 150, 150, 255)))
    put(mf + "date.png", face(88, 30, 8, (150, 40, 30, 255), GOLD, 2, shine=False))
    put(mf + "hongdian.png", red_dot(24))
    sp = Image.new("RGBA", (70, 70), (0, 0, 0, 0))
    ImageDraw.Draw(sp).ellipse((0, 0, 69, 69), fill=(255, 210, 90, 110))
    put(mf + "spaue.png", sp)

    # Growth fund.
    put(fl + "title.png", ribbon(320, 70, "开服基金"))
    put(fl + "map_nine.png", panel(120, 120, (52, 30, 24, 235)))
    put(fl + "top_bg.png", panel(600, 200, (88, 40, 30, 255)))
    put(fl + "digit.png", face(80, 96, 12, (40, 20, 16, 255), GOLD, 3, shine=True))
    put(fl + "slot.png", panel(620, 130, (80, 50, 34, 240), r=16))
    yet = stamp(110, 70, "已领取", (80, 210, 90, 255))
    put(fl + "yet.png", yet)
    put(fl + "none.png", label(face(124, 52, 14, (90, 90, 90, 255), (170, 170, 170, 255), 3), "未达成", 24,
                               stroke=(60, 60, 60, 255)))

    # Web event.
    put(de + "nine.png", panel(120, 120, (52, 28, 40, 235)))
    put(de + "title.png", ribbon(420, 72, "节日狂欢", (150, 30, 60, 240)))
    put(de + "title_arbor.png", ribbon(420, 72, "植树节狂欢", (40, 120, 60, 240)))
    for name in ("daily", "rush", "point"):
        put(de + "btn_%s_nor.png" % name, button(150, 58, (92, 58, 38, 255)))
        put(de + "btn_%s_pre.png" % name, button(150, 58, (196, 70, 40, 255)))
    # The rebate tab carries its word: the month celebration lays the same picture over a blank tab.
    put(de + "btn_rebate_nor.png", label(button(150, 58, (92, 58, 38, 255)), "充值返利", 24, fill=(220, 200, 170, 255)))
    put(de + "btn_rebate_pre.png", label(button(150, 58, (196, 70, 40, 255)), "充值返利", 24, fill=(255, 240, 200, 255)))
    put(de + "btn_grey.png", button(140, 56, (110, 110, 110, 255)))
    put(de + "btn_grey_p.png", button(140, 56, (110, 110, 110, 255), True))
    put(de + "row.png", panel(620, 150, (80, 44, 40, 240), r=16))
    put(de + "slot.png", slot(84))
    put(de + "verify_bg.png", panel(400, 300))
    put(de + "yuan.png", coin(36, (200, 40, 40, 255), "¥"))
    put(de + "notfinish.png", label(face(124, 52, 14, (90, 90, 90, 255), (170, 170, 170, 255), 3), "未完成", 24,
                                    stroke=(60, 60, 60, 255)))
    put(de + "finish.png", stamp(110, 70, "已领取", (80, 210, 90, 255)))
    put(de + "over.png", stamp(110, 70, "已售罄", (220, 80, 60, 255)))
    # The small icons' folder is the fight art's (every row of the money table); a fallback here
    # raced it in a clean build.
    put("photo/moneyIcon2/money33.png", coin(64, (220, 60, 120, 255), "节"))
    put("photo/moneyIcon2/money40.png", coin(64, (60, 140, 220, 255), "积"))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
