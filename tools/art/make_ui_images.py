#!/usr/bin/env python3
"""Writes the few plain UI images the client ships: boxes drawn from colours, no artwork."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import box  # noqa: E402


def main(root):
    # The toast's nine-slice box: stretched around a 1 x 1 centre at (15, 15).
    box(os.path.join(root, "Json/MessageBox/messageboxnine.png"), 32, 32, 8, (243, 227, 192, 240), (138, 65, 44, 255), 3)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../res"))
