"""A small RGBA canvas for the drawn art: spans, rounded boxes, discs, gradients, PNG output, and
the boxes and buttons every art script draws.

Only the standard library is used; shapes are drawn row by row so that full-screen pictures
stay quick.
"""
import math
import os
import struct
import zlib


def clamp(v):
    return max(0, min(255, int(round(v))))


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(fill) * (w * h))

    def blend(self, x, y, rgba, cover=1.0):
        if x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        a = rgba[3] / 255.0 * cover
        if a <= 0:
            return
        i = (y * self.w + x) * 4
        p = self.px
        da = p[i + 3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for k in range(3):
            p[i + k] = clamp((rgba[k] * a + p[i + k] * da * (1 - a)) / oa)
        p[i + 3] = clamp(oa * 255)

    def span(self, y, x0, x1, rgba):
        """Fills [x0, x1) of row y; an opaque colour is copied, a translucent one blended."""
        x0, x1 = max(0, int(x0)), min(self.w, int(x1))
        if y < 0 or y >= self.h or x1 <= x0:
            return
        if rgba[3] == 255:
            i = (y * self.w + x0) * 4
            self.px[i:i + (x1 - x0) * 4] = bytes(rgba) * (x1 - x0)
        else:
            for x in range(x0, x1):
                self.blend(x, y, rgba)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(clamp(top[k] + (bottom[k] - top[k]) * t) for k in range(len(top)))
            if len(c) == 3:
                c = c + (255,)
            self.span(y, x0, x1, c)

    def rounded(self, x0, y0, w, h, r, fill, border=None, bw=0):
        """A rounded box with soft edges and an optional border of width bw."""
        for y in range(y0, y0 + h):
            cy = y + 0.5
            dy = max(y0 + r - cy, cy - (y0 + h - r), 0)
            if dy > r:
                continue
            half = math.sqrt(max(0.0, r * r - dy * dy)) if dy > 0 else r
            left = x0 + r - half
            right = x0 + w - r + half
            inner_l, inner_r = math.ceil(left), math.floor(right)
            # soft edge pixels
            for ex, cov in ((inner_l - 1, inner_l - left), (inner_r, right - inner_r)):
                if cov > 0:
                    self.blend(ex, y, border or fill, min(1.0, cov))
            if border and bw:
                ib = y < y0 + bw or y >= y0 + h - bw
                if ib:
                    self.span(y, inner_l, inner_r, border)
                    continue
                self.span(y, inner_l, inner_l + bw, border)
                self.span(y, inner_r - bw, inner_r, border)
                self.span(y, inner_l + bw, inner_r - bw, fill)
            else:
                self.span(y, inner_l, inner_r, fill)

    def disc(self, cx, cy, r, fill, border=None, bw=0, shade=0.0):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            dy = y + 0.5 - cy
            if abs(dy) > r:
                continue
            half = math.sqrt(r * r - dy * dy)
            for x in range(int(cx - half) - 1, int(cx + half) + 2):
                d = math.hypot(x + 0.5 - cx, dy)
                cov = min(1.0, max(0.0, r - d + 0.5))
                if cov <= 0:
                    continue
                col = border if border and d > r - bw else fill
                if shade and col is fill:
                    k = 1.0 - shade * (d / r) + shade * 0.6 * max(0.0, 1 - math.hypot(x - cx + r * 0.3, y - cy + r * 0.35) / (r * 0.7))
                    col = (clamp(fill[0] * k), clamp(fill[1] * k), clamp(fill[2] * k), fill[3])
                self.blend(x, y, col, cov)

    def polygon(self, pts, fill):
        """A filled polygon (even-odd rule), no soft edges."""
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            cy = y + 0.5
            xs = []
            for i in range(len(pts)):
                (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % len(pts)]
                if (y1 <= cy < y2) or (y2 <= cy < y1):
                    xs.append(x1 + (cy - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                self.span(y, round(a), round(b), fill)

    def save(self, path):
        rows = bytearray()
        stride = self.w * 4
        for y in range(self.h):
            rows.append(0)
            rows.extend(self.px[y * stride:(y + 1) * stride])

        def chunk(tag, data):
            c = tag + data
            return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def shade(rgb, k):
    return tuple(clamp(v * k) for v in rgb[:3]) + tuple(rgb[3:])


def box(path, w, h, r, fill, border=None, bw=0, shine=False):
    """A rounded box written to path: a panel, a frame or a button face; `shine` lights the upper
    half as a button's face."""
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, r, fill, border, bw)
    if shine:
        inset = bw + 2
        c.rounded(inset, inset, w - 2 * inset, h // 2 - inset, max(1, r - bw - 2), (255, 255, 255, 48))
    c.save(path)


def button(path, pressed, w, h, r, face, border=None, bw=0):
    """A button's two faces: the face lit, and the pressed face a shade darker and unlit."""
    box(path, w, h, r, face, border, bw, shine=True)
    box(pressed, w, h, r, shade(face, 0.78), border, bw)
