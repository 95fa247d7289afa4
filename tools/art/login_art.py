#!/usr/bin/env python3
"""Draws the login screens' simple art (lights, badges, frames, backgrounds) as PNG files.

Run from the repository root: python3 tools/art/login_art.py. Only the standard library is used, but
for the words on the status and new-world badges (Pillow).
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import box, button  # noqa: E402


def png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(bytes(pixel(x, y)))
    def chunk(tag, data):
        c = tag + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def clamp(v):
    return max(0, min(255, int(round(v))))


def disc(size, rgb):
    r = size / 2
    def px(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        a = clamp((r - 1 - d + 0.5) * 255)
        shade = 1.0 - 0.35 * (d / r)
        hl = max(0.0, 1.0 - math.hypot(x - r * 0.7, y - r * 0.6) / (r * 0.6))
        return (clamp(rgb[0] * shade + 120 * hl), clamp(rgb[1] * shade + 120 * hl), clamp(rgb[2] * shade + 120 * hl), a)
    return px


def gradient(w, h, top, bottom):
    def px(x, y):
        t = y / (h - 1)
        glow = max(0.0, 1.0 - math.hypot(x - w / 2, y - h * 0.32) / (w * 0.7)) * 40
        return tuple(clamp(top[i] * (1 - t) + bottom[i] * t + glow) for i in range(3)) + (255,)
    return px


def emblem(w, h, rgb):
    """A camp picture: a glowing disc on a dark field with a ring."""
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.36
    def px(x, y):
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        glow = max(0.0, 1.0 - d / (r * 1.6))
        ring = max(0.0, 1.0 - abs(d - r) / 6.0)
        core = max(0.0, 1.0 - d / r) ** 0.6
        base = (20, 16, 30)
        out = [base[i] + rgb[i] * (0.35 * glow + 0.9 * core) + 255 * 0.8 * ring for i in range(3)]
        return (clamp(out[0]), clamp(out[1]), clamp(out[2]), 255)
    return px


def spinner(size):
    """A ring that fades along its length: turned by the hold-on animation."""
    r = size / 2
    def px(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r
        d = math.hypot(dx, dy)
        edge = clamp((1.0 - abs(d - r * 0.72) / (r * 0.16)) * 255)
        t = (math.atan2(dy, dx) + math.pi) / (2 * math.pi)
        return (250, 210, 120, clamp(edge * t))
    return px


def caption(path, word, size):
    """Writes a word across the middle of a drawn badge (with Pillow; without it the badge stays bare)."""
    try:
        from PIL import Image, ImageDraw, ImageFont
        from pil_art import FONT
    except ImportError:
        return
    img = Image.open(path).convert("RGBA")
    ImageDraw.Draw(img).text((img.width / 2, img.height / 2), word, font=ImageFont.truetype(FONT, size),
                             fill=(255, 255, 255, 255), anchor="mm")
    img.save(path)


def main():
    j = "res/Json/LoginScene/"
    lights = {"green": (40, 200, 70), "blue": (50, 120, 230), "red": (220, 50, 40), "yellow": (230, 190, 40)}
    for name, rgb in lights.items():
        png(j + name + ".png", 26, 26, disc(26, rgb))
    icons = {"good": ((40, 170, 70), "流畅"), "normal": ((50, 110, 210), "正常"), "busy": ((210, 120, 30), "繁忙"),
             "over": ((200, 40, 40), "爆满"), "maintain": ((150, 150, 150), "维护")}
    for name, (rgb, word) in icons.items():
        box(j + name + ".png", 64, 32, 14, rgb + (255,), (255, 255, 255, 200), 2)
        caption(j + name + ".png", word, 18)
    box(j + "newWorld.png", 48, 28, 12, (230, 40, 40, 255), (255, 230, 120, 255), 2)
    caption(j + "newWorld.png", "新", 20)
    box(j + "xuanqukuang.png", 440, 66, 14, (36, 32, 56, 235), (120, 110, 170, 255), 2)
    box(j + "xuanqukuang_click.png", 440, 66, 14, (56, 50, 86, 235), (160, 150, 210, 255), 2)
    box(j + "dangqianqu.png", 440, 66, 14, (70, 50, 30, 240), (250, 200, 90, 255), 3)
    box(j + "dangqianqu_click.png", 440, 66, 14, (90, 66, 40, 240), (255, 220, 120, 255), 3)
    button(j + "loginBtn.png", j + "loginBtn_click.png", 260, 84, 24, (220, 120, 40, 255), (255, 220, 140, 255), 3)
    box("res/Json/MainFrame/gonggaodi.png", 420, 64, 18, (10, 10, 20, 200), (200, 170, 110, 255), 2)
    box("res/Json/GameBaseLayer/default.png", 300, 45, 8, (250, 245, 230, 255), (160, 120, 80, 255), 2)
    for camp, rgb in ((2, (230, 180, 60)), (3, (60, 200, 110)), (4, (150, 90, 230))):
        png("res/Json/SelectBeginCard/camp_%d.png" % camp, 360, 380, emblem(360, 380, rgb))
    png("res/Json/Reconnect/holdOn.png", 96, 96, spinner(96))
    png("res/bg/loginBg.png", 640, 960, gradient(640, 960, (30, 24, 70), (8, 6, 20)))


if __name__ == "__main__":
    main()
