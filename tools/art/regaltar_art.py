#!/usr/bin/env python3
"""Draws the registration activities' and the dimension altar's pictures into the build's resource
folder: the backdrops, day buttons, tabs and their offer labels, red dot, list rows, reward slots,
buttons and stamps, the discount panel and buy box; the altar's line strips, markers, cells, trap,
cost boxes, buttons and the ranking's row plates (the light is the lucky wheel's highlight).

Usage: regaltar_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gift_art import BROWN, GOLD, button, font, label, panel, red_dot, slot, stamp  # noqa: E402
from pil_art import face, save  # noqa: E402



def backdrop(w, h, top, bottom):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / h
        d.line([(0, y), (w, y)], fill=tuple(int(top[k] * (1 - t) + bottom[k] * t) for k in range(3)) + (255,))
    # The sparkles are blended in: drawn straight they would punch see-through holes in the face.
    dots = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    dd = ImageDraw.Draw(dots)
    for k in range(40):
        x, y = (k * 97) % w, (k * 53) % h
        dd.ellipse((x, y, x + 3, y + 3), fill=(255, 230, 160, 90))
    img.alpha_composite(dots)
    d.rounded_rectangle((0, 0, w - 1, h - 1), 24, outline=GOLD, width=5)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w - 1, h - 1), 24, fill=255)
    img.putalpha(Image.composite(img.getchannel("A"), mask, mask))
    return img


def word(w, h, text, fill):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    return label(img, text, int(h * 0.62), fill=fill)


def tab(w, h, text, selected):
    fill = (196, 70, 40, 255) if selected else (90, 56, 40, 255)
    img = face(w, h, 14, fill, GOLD if selected else (160, 120, 80, 255), 3)
    return label(img, text, 22, fill=(255, 240, 200, 255) if selected else (220, 200, 170, 255)) if text else img


def marker(size, lit):
    img = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    fill = (230, 150, 40, 255) if lit else (90, 80, 80, 255)
    d.ellipse((4, 4, size * 4 - 5, size * 4 - 5), fill=fill, outline=(255, 235, 190, 255) if lit else (150, 140, 140, 255),
              width=10)
    return img.resize((size, size), Image.LANCZOS)


def trap(size):
    img = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size * 2
    d.ellipse((8, 8, size * 4 - 9, size * 4 - 9), fill=(70, 20, 60, 255), outline=(200, 80, 200, 255), width=10)
    for k in range(8):
        a = k * math.pi / 4
        d.line([(c, c), (c + math.cos(a) * c * 0.8, c + math.sin(a) * c * 0.8)], fill=(200, 200, 210, 255), width=10)
    d.ellipse((c - 30, c - 30, c + 30, c + 30), fill=(230, 40, 40, 255))
    return img.resize((size, size), Image.LANCZOS)


def plate(w, h, rank):
    colours = {1: (190, 140, 30), 2: (150, 150, 165), 3: (160, 95, 50)}
    base = colours.get(rank, (70, 44, 30))
    img = face(w, h, 16, base + (235,), GOLD, 3, shine=rank in colours)
    if rank in colours:
        d = ImageDraw.Draw(img)
        d.ellipse((18, h / 2 - 32, 82, h / 2 + 32), fill=(255, 235, 150, 255), outline=BROWN, width=3)
        d.text((50, h / 2), str(rank), font=font(40), fill=BROWN, anchor="mm")
    return img


def strike(w):
    img = Image.new("RGBA", (w, 6), (0, 0, 0, 0))
    ImageDraw.Draw(img).line([(0, 3), (w, 3)], fill=(230, 40, 40, 255), width=3)
    return img


def main():
    out = sys.argv[1]
    r = os.path.join(out, "Json", "RegActivityLayer")
    a = os.path.join(out, "Json", "DimensionAltar")
    save(backdrop(620, 720, (90, 40, 40), (40, 20, 30)), os.path.join(r, "bg.png"))
    save(face(70, 62, 12, (92, 58, 38, 255), (200, 160, 100, 255), 2), os.path.join(r, "day_nor.png"))
    save(face(70, 62, 12, (200, 90, 40, 255), GOLD, 3), os.path.join(r, "day_sel.png"))
    save(red_dot(24), os.path.join(r, "hint.png"))
    save(button(84, 62, "商店", (150, 60, 150, 255), size=22), os.path.join(r, "store_btn.png"))
    save(button(84, 62, "商店", (150, 60, 150, 255), size=22, pressed=True), os.path.join(r, "store_btn_p.png"))
    for stem, text in (("daily", "每日福利"), ("major", "成长目标"), ("todaytask", "今日任务"), ("store", "折扣抢购")):
        save(tab(150, 54, text, False), os.path.join(r, stem + "_nor.png"))
        save(tab(150, 54, text, True), os.path.join(r, stem + "_pre.png"))
    save(tab(150, 54, "", False), os.path.join(r, "tab_blank_nor.png"))
    save(tab(150, 54, "", True), os.path.join(r, "tab_blank_pre.png"))
    for stem, text in (("shenbin", "神兵任务"), ("jingji", "竞技任务"), ("tansuo", "探索任务"), ("teji", "特技任务"),
                       ("tupo", "突破任务"), ("half", "半价商店")):
        save(word(130, 36, text, (220, 200, 170, 255)), os.path.join(r, "btn_%s_nor.png" % stem))
        save(word(130, 36, text, (255, 240, 200, 255)), os.path.join(r, "btn_%s_pre.png" % stem))
    # The month celebration's rebate tab is the web event's (fund_art draws it).
    save(panel(600, 468), os.path.join(r, "discount_bg.png"))
    save(panel(420, 280), os.path.join(r, "verify_bg.png"))
    save(panel(600, 130, (60, 34, 24, 235), GOLD, 18), os.path.join(r, "row_bg.png"))
    save(slot(72), os.path.join(r, "slot.png"))
    save(strike(80), os.path.join(r, "strike.png"))
    for name, colour in (("buy_btn", (210, 120, 30, 255)), ("get_btn", (60, 150, 60, 255)), ("grey_btn", (110, 110, 110, 255))):
        save(button(170, 64, "", colour), os.path.join(r, name + ".png"))
        save(button(170, 64, "", colour, pressed=True), os.path.join(r, name + "_p.png"))
    save(button(120, 56, "已售罄", (110, 110, 110, 255), (170, 170, 170, 255), size=22), os.path.join(r, "buy_normal.png"))
    save(stamp(112, 56, "未完成", (200, 200, 200, 255)), os.path.join(r, "notfinish.png"))
    save(stamp(112, 56, "已领取", (230, 60, 40, 255)), os.path.join(r, "finish.png"))
    save(stamp(112, 56, "已过期", (150, 150, 150, 255)), os.path.join(r, "over.png"))

    save(backdrop(620, 720, (30, 30, 80), (60, 20, 70)), os.path.join(a, "bg.png"))
    save(face(560, 80, 30, (255, 255, 255, 28), (200, 180, 255, 90), 2, shine=False), os.path.join(a, "line_bar.png"))
    save(marker(76, False), os.path.join(a, "wyuandian.png"))
    save(marker(76, True), os.path.join(a, "xyuandian.png"))
    save(slot(68), os.path.join(a, "cell.png"))
    save(trap(60), os.path.join(a, "xianjing.png"))
    save(face(200, 40, 12, (20, 14, 30, 210), (160, 140, 200, 255), 2, shine=False), os.path.join(a, "cost_bg.png"))
    save(button(90, 50, "", (80, 70, 150, 255)), os.path.join(a, "small_btn.png"))
    save(button(90, 50, "", (80, 70, 150, 255), pressed=True), os.path.join(a, "small_btn_p.png"))
    for name, colour in (("btn_up", (60, 150, 60, 255)), ("btn_go", (210, 120, 30, 255)), ("btn_reset", (170, 50, 50, 255))):
        save(button(160, 64, "", colour), os.path.join(a, name + ".png"))
        save(button(160, 64, "", colour, pressed=True), os.path.join(a, name + "_p.png"))
    for k in (1, 2, 3):
        save(plate(600, 96, k), os.path.join(a, "RankRes", "bg_%d.png" % k))
    save(plate(600, 96, 0), os.path.join(a, "RankRes", "bg_n.png"))


if __name__ == "__main__":
    main()
