#!/usr/bin/env python3
"""Writes the few plain UI images the client ships: boxes drawn from colours, no artwork."""
import os
import struct
import sys
import zlib


def png(path, w, h, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def rounded_box(fill, border, size=32, radius=8, width=3):
    def pixel(x, y):
        cx = min(max(x + 0.5, radius), size - radius)
        cy = min(max(y + 0.5, radius), size - radius)
        d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
        if d > radius:
            return (0, 0, 0, 0)
        edge = min(x, y, size - 1 - x, size - 1 - y)
        if d > radius - width or (d == 0 and edge < width):
            return border + (255,)
        return fill + (240,)
    return pixel


def main(root):
    # The toast's nine-slice box: stretched around a 1 x 1 centre at (15, 15).
    png(os.path.join(root, "Json/MessageBox/messageboxnine.png"), 32, 32,
        rounded_box((243, 227, 192), (138, 65, 44)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../res"))
