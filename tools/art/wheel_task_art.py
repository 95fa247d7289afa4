#!/usr/bin/env python3
"""Draws the lucky wheel's and the task screen's pictures into the build's resource folder: the
wheel's board, prize cells and the three highlight frames, the spin and popup buttons, the five
boxes shut and open with their frames, the locks and the progress bar; the task screen's tabs,
red dot, bar, buttons, reward slot and task icons, and the few reward icons the task rewards need.

Usage: wheel_task_art.py OUT_DIR TABLE_DIR (Pillow; the texts use the system CJK font).
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gift_art import GOLD, button, font, label, panel, red_dot, slot  # noqa: E402
from pil_art import face, save  # noqa: E402


def board(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / h
        d.line([(0, y), (w, y)], fill=(int(70 - 30 * t), int(30 + 10 * t), int(60 + 40 * t), 245))
    for k in range(40):
        x = (k * 97) % w
        y = (k * 53) % h
        d.ellipse((x, y, x + 3, y + 3), fill=(255, 230, 160, 90))
    d.rectangle((0, 0, w - 1, h - 1), outline=GOLD, width=3)
    return img


def cell(w, h):
    img = face(w, h, 14, (92, 50, 40, 255), (200, 150, 90, 255), 3, shine=True)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((8, 8, w - 9, h - 9), 10, outline=(255, 220, 150, 60), width=2)
    return img


def highlight(w, h, colour):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for k in range(7):
        a = 255 - k * 32
        d.rounded_rectangle((k, k, w - 1 - k, h - 1 - k), 16, outline=colour[:3] + (a,), width=2)
    d.rounded_rectangle((7, 7, w - 8, h - 8), 12, fill=colour[:3] + (40,))
    return img


def centre(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, w - 1, h - 1), fill=(60, 24, 30, 230), outline=GOLD, width=4)
    cx, cy = w / 2, h / 2
    for k in range(12):
        a = k * math.pi / 6
        d.line([(cx, cy), (cx + (w / 2 - 8) * math.cos(a), cy + (h / 2 - 8) * math.sin(a))], fill=(232, 192, 110, 50),
               width=3)
    d.ellipse((18, 18, w - 19, h - 19), outline=(232, 192, 110, 120), width=2)
    return img


def chest(size, n, opened):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    tones = [(150, 100, 60), (90, 140, 200), (160, 90, 200), (220, 160, 40), (220, 70, 60)]
    body = tones[(n - 1) % 5] + (255,)
    m = size // 8
    d.rounded_rectangle((m, size // 2 - 2, size - m, size - m), 6, fill=body, outline=GOLD, width=3)
    if opened:
        d.polygon([(m, size // 2), (m + 6, size // 5), (size - m - 6, size // 5), (size - m, size // 2)],
                  fill=tuple(max(0, v - 40) for v in body[:3]) + (255,), outline=GOLD)
        d.ellipse((size // 2 - 12, size // 2 - 10, size // 2 + 12, size // 2 + 6), fill=(255, 236, 140, 255))
    else:
        d.rounded_rectangle((m, size // 4, size - m, size // 2 + 2), 8, fill=body, outline=GOLD, width=3)
        d.rectangle((size // 2 - 5, size // 2 - 8, size // 2 + 5, size // 2 + 8), fill=GOLD)
    return label(img, str(n), 18, at=(size / 2, size - m - 10))


def frame(w, h, colour):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((2, 2, w - 3, h - 3), 14, fill=(30, 16, 14, 150), outline=colour, width=3)
    return img


def lock(size, kind):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    colours = {"shut": (150, 150, 150, 255), "claimed": (232, 192, 110, 255), "due": (90, 220, 90, 255)}
    c = colours[kind]
    d.ellipse((1, 1, size - 2, size - 2), fill=(40, 22, 18, 255), outline=c, width=3)
    if kind == "shut":
        d.rectangle((size * 0.3, size * 0.45, size * 0.7, size * 0.75), fill=c)
        d.arc((size * 0.35, size * 0.22, size * 0.65, size * 0.6), 180, 360, fill=c, width=3)
    else:
        d.ellipse((size * 0.3, size * 0.3, size * 0.7, size * 0.7), fill=c)
    return img


def bar(w, h, colour):
    img = face(w, h, h // 2, colour, None, 0, shine=True)
    return img


def coin(size, rgb, mark):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((2, 2, size - 3, size - 3), fill=rgb + (255,), outline=(255, 240, 200, 255), width=3)
    d.text((size / 2, size / 2), mark, font=font(int(size * 0.5)), fill=(255, 255, 255, 255), anchor="mm",
           stroke_width=2, stroke_fill=(60, 30, 20, 255))
    return img


def task_icon(size, rgb, mark):
    img = face(size, size, 16, rgb + (255,), GOLD, 3, shine=True)
    return label(img, mark, int(size * 0.45))


def close(size, pressed=False):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    fill = (150, 40, 30, 255) if not pressed else (110, 30, 24, 255)
    d.ellipse((2, 2, size - 3, size - 3), fill=fill, outline=GOLD, width=3)
    k = size * 0.3
    d.line([(k, k), (size - k, size - k)], fill=(255, 240, 220, 255), width=5)
    d.line([(k, size - k), (size - k, k)], fill=(255, 240, 220, 255), width=5)
    return img


def main():
    out = sys.argv[1]
    w = os.path.join(out, "Json", "WheelSurf")
    t = os.path.join(out, "Json", "TaskScene")
    p = lambda *a: os.path.join(*a)  # noqa: E731
    save(board(640, 726), p(w, "wheel_bg.png"))
    save(cell(130, 120), p(w, "cell_bg.png"))
    save(highlight(134, 124, (255, 230, 90, 255)), p(w, "jiangpin1.png"))
    save(highlight(134, 124, (120, 230, 255, 255)), p(w, "jiangpin2.png"))
    save(highlight(134, 124, (255, 130, 220, 255)), p(w, "jiangpin3.png"))
    save(centre(300, 270), p(w, "centre_bg.png"))
    save(slot(96), p(w, "item_slot.png"))
    for pressed, suffix in ((False, ""), (True, "_p")):
        save(button(140, 70, "转1次", (200, 110, 30, 255), pressed=pressed), p(w, "btn_one%s.png" % suffix))
        save(button(140, 70, "转5次", (170, 50, 150, 255), pressed=pressed), p(w, "btn_five%s.png" % suffix))
        save(close(56, pressed), p(w, "close%s.png" % suffix))
    for pressed, suffix in ((False, "_nor"), (True, "_click")):
        save(button(160, 64, "确定", (60, 120, 190, 255), pressed=pressed), p(w, "queding%s.png" % suffix))
        save(button(160, 64, "领取", (60, 150, 60, 255), pressed=pressed), p(w, "lingqu%s.png" % suffix))
        save(button(160, 64, "再转1次", (200, 110, 30, 255), pressed=pressed, size=24), p(w, "zhuan1%s.png" % suffix))
        save(button(160, 64, "再转5次", (170, 50, 150, 255), pressed=pressed, size=24), p(w, "zhuan5%s.png" % suffix))
    for n in range(1, 6):
        save(chest(72, n, False), p(w, "box%d.png" % n))
        save(chest(72, n, True), p(w, "box%d_o.png" % n))
    save(frame(92, 84, (140, 130, 120, 255)), p(w, "baoxiangkuang.png"))
    save(frame(92, 84, (232, 192, 110, 255)), p(w, "baoxiangkuangkeling.png"))
    save(lock(30, "shut"), p(w, "bisuo.png"))
    save(lock(30, "claimed"), p(w, "kaisuodian.png"))
    save(lock(30, "due"), p(w, "kaisuodianlv.png"))
    save(bar(540, 18, (250, 190, 60, 255)), p(w, "prog_bar.png"))
    save(bar(548, 26, (30, 16, 14, 230)), p(w, "prog_bg.png"))
    save(panel(120, 120), p(w, "popup_bg.png"))

    save(button(144, 56, "", (90, 56, 40, 255), (160, 120, 80, 255)), p(t, "tab_nor.png"))
    save(button(144, 56, "", (196, 70, 40, 255)), p(t, "tab_sel.png"))
    save(red_dot(30), p(t, "tips.png"))
    save(panel(96, 96, (70, 40, 28, 240), GOLD, 18), p(t, "bar_bg.png"))
    save(frame(104, 104, GOLD), p(t, "icon_frame.png"))
    save(slot(60), p(t, "reward_slot.png"))
    for pressed, suffix in ((False, ""), (True, "_p")):
        save(button(124, 58, "", (60, 120, 190, 255), pressed=pressed), p(t, "go_btn%s.png" % suffix))
        save(button(124, 58, "", (60, 150, 60, 255), pressed=pressed), p(t, "finish_btn%s.png" % suffix))
    icons = {2: ((60, 130, 200), "成"), 3: ((190, 60, 50), "战"), 4: ((60, 150, 80), "日"), 6: ((150, 80, 180), "周")}
    for n, (rgb, mark) in icons.items():
        save(task_icon(96, rgb, mark), p(out, "photo", "taskIcon", "%d.png" % n))
    # Task rewards beyond the icons other screens draw: cure potions, money 24 and stamina.
    save(coin(48, (220, 80, 110), "药"), p(out, "photo", "moneyIcon2", "money7.png"))
    save(coin(48, (90, 170, 170), "令"), p(out, "photo", "moneyIcon2", "money24.png"))
    save(coin(64, (90, 200, 90), "体"), p(out, "Json", "MainFrame", "button_spirit_normal.png"))


if __name__ == "__main__":
    main()
