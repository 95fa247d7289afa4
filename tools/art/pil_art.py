"""Pillow helpers of the drawn art that carries texts or soft shapes: the CJK font, PNG output
and a rounded face drawn at four times its size, then scaled down for soft edges."""
import os

from PIL import Image, ImageDraw

FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
SS = 4


def save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def face(w, h, r, fill, border=None, bw=0, shine=True):
    """A rounded face as an image: a fill, an optional border and, for a button, a lit upper half."""
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), r * SS, fill=fill, outline=border, width=bw * SS)
    if shine:
        top = Image.new("RGBA", img.size, (0, 0, 0, 0))
        inset = (bw + 2) * SS
        ImageDraw.Draw(top).rounded_rectangle((inset, inset, w * SS - inset, h * SS // 2), max(1, r - bw - 2) * SS,
                                              fill=(255, 255, 255, 48))
        img = Image.alpha_composite(img, top)
    return img.resize((w, h), Image.LANCZOS)
