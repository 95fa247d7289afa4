#!/usr/bin/env python3
"""Draws the tutorial's simple art into a resource folder at build time.

    python3 tools/art/guide_art.py OUT_DIR

The guide's stencil pictures (glowing frames drawn over the dimming, and the hole shapes above
100), the arrow, the swipe finger, the skip button, the nine-slice hole picture, and the story's
dialogue box, title buttons and confirm button. Needs Pillow; without it nothing is drawn (the
client shows its placeholders).
"""
import os
import sys

try:
    from PIL import Image, ImageDraw, ImageFilter
except ImportError:  # pragma: no cover
    Image = None

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
if Image is not None:
    from battle_art import save, text_center  # noqa: E402  (one font lookup and writer for the drawn art)

TITLES = ["校尉", "都尉", "中郎将", "偏将军", "将军", "大将军"]
GOLD = (255, 214, 96)


def glow_frame(w, h, round_shape):
    """A bright frame with a soft glow, transparent inside: drawn over the dimming."""
    pad = 18
    img = Image.new("RGBA", (w + 2 * pad, h + 2 * pad))
    d = ImageDraw.Draw(img)
    box = [pad, pad, pad + w, pad + h]
    if round_shape:
        d.ellipse(box, outline=GOLD + (255,), width=8)
    else:
        d.rounded_rectangle(box, radius=18, outline=GOLD + (255,), width=8)
    glow = img.filter(ImageFilter.GaussianBlur(7))
    glow.alpha_composite(img)
    return glow


def hole_shape(w, h, round_shape):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    if round_shape:
        d.ellipse([0, 0, w - 1, h - 1], fill=(255, 255, 255, 255))
    else:
        d.rounded_rectangle([0, 0, w - 1, h - 1], radius=24, fill=(255, 255, 255, 255))
    return img


def arrow():
    w, h = 64, 96
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    # Points down at the bottom edge's middle (its anchor), so the rotation turns it to the target.
    shape = [(w // 2, h - 2), (2, h - 42), (20, h - 42), (20, 2), (w - 20, 2), (w - 20, h - 42), (w - 2, h - 42)]
    d.polygon(shape, fill=GOLD + (255,), outline=(120, 60, 10, 255))
    d.line(shape + [shape[0]], fill=(120, 60, 10, 255), width=3)
    return img


def finger():
    img = Image.new("RGBA", (90, 140))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([30, 0, 60, 90], radius=15, fill=(250, 228, 200, 255), outline=(90, 60, 40, 255), width=3)
    d.rounded_rectangle([10, 60, 85, 138], radius=22, fill=(250, 228, 200, 255), outline=(90, 60, 40, 255), width=3)
    d.ellipse([36, 6, 54, 24], fill=(255, 255, 255, 200))
    return img


def button(w, h, text, top, bottom, size=28):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        d.line([(0, y), (w, y)], fill=c + (255,))
    mask = Image.new("L", (w, h))
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=h // 3, fill=255)
    img.putalpha(mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, w - 2, h - 2], radius=h // 3, outline=(255, 236, 170, 255), width=3)
    text_center(d, (w / 2, h / 2), text, size, (255, 255, 255), 2, (60, 30, 10))
    return img


def dialog_box():
    w, h = 620, 230
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 20, w - 1, h - 1], radius=20, fill=(20, 18, 30, 225), outline=(200, 160, 80, 255), width=4)
    # The name plate behind the speaker's name (at 60, 175 from the bottom-left).
    d.rounded_rectangle([40, 20, 300, 90], radius=14, fill=(120, 40, 30, 240), outline=GOLD + (255,), width=3)
    return img


def title_button(i, chosen):
    img = Image.new("RGBA", (170, 120))
    d = ImageDraw.Draw(img)
    fill = (170, 50, 40, 255) if chosen else (60, 50, 70, 235)
    edge = GOLD + (255,) if chosen else (160, 150, 170, 255)
    d.rounded_rectangle([4, 4, 165, 115], radius=18, fill=fill, outline=edge, width=5 if chosen else 3)
    text_center(d, (85, 60), TITLES[i - 1], 34, (255, 255, 255), 2, (30, 10, 10))
    return img


def nine_slice_hole():
    img = Image.new("RGBA", (48, 48))
    ImageDraw.Draw(img).rounded_rectangle([0, 0, 47, 47], radius=12, fill=(0, 0, 0, 255))
    return img


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if Image is None:
        print("guide_art: Pillow missing, nothing drawn")
        return 0
    out = sys.argv[1]
    for n in list(range(1, 25)) + [99]:
        w = 150 + (n * 37) % 120
        h = w if n % 2 else int(w * 0.62)
        save(glow_frame(w, h, n % 2 == 1), out, "Json/GuideLayer/stencil/%d.png" % n)
    save(hole_shape(170, 170, True), out, "Json/GuideLayer/stencil/101.png")
    save(hole_shape(200, 140, False), out, "Json/GuideLayer/stencil/102.png")
    save(arrow(), out, "Json/GuideLayer/jiantou.png")
    save(finger(), out, "Json/GuideLayer/finger.png")
    save(button(110, 50, "跳过", (90, 90, 110), (40, 40, 60), 24), out, "Json/GuideLayer/btn_skip_nor.png")
    save(button(110, 50, "跳过", (60, 60, 80), (20, 20, 40), 24), out, "Json/GuideLayer/btn_skip_pre.png")
    save(nine_slice_hole(), out, "blackDefault9Scale.png")
    save(dialog_box(), out, "Json/Story/diban.png")
    for i in range(1, 7):
        save(title_button(i, False), out, "Json/Story/normal_%d.png" % i)
        save(title_button(i, True), out, "Json/Story/click_%d.png" % i)
    save(button(150, 64, "确定", (220, 140, 40), (160, 70, 20)), out, "Json/Story/btn_ok_nor.png")
    save(button(150, 64, "确定", (180, 100, 30), (120, 50, 10)), out, "Json/Story/btn_ok_pre.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
