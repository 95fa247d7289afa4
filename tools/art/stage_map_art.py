#!/usr/bin/env python3
"""Writes the stage maps into a resource folder at build time (never committed).

    python3 tools/art/stage_map_art.py OUT_DIR TABLE_DIR

Layouts (standard library only): one section map "Json/Velmire_Level/layout<chapter>_<section>.json"
for every row of sectionDef, laid out from the node graph of tollgateDef: the map picture
"MapPic", a road piece for each branch, one node widget per node named by its id, and the marker
"map_qidian" on the start node.

Pictures (Pillow; without it only the layouts are written and the client shows placeholders): the
section backgrounds, the frame's pictures (bottom bar, title plates, start and retreat buttons,
road buttons, award banner), node and road pieces, section name plates and the comment button.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from battle_art import Image, save, text_center  # noqa: E402  (Image is None without Pillow)

if Image is not None:
    from PIL import ImageDraw

MAP_W = 960
MAP_MIN_H, MAP_MAX_H = 1000, 1500
BOTTOM, TOP = 280, 220  # free bands for the frame's bottom bar and title plate
NODE = 76
# The map opens with its picture's bottom on the screen's; the frame's title panel covers the
# screen from 860 up (mainMap.json). A node there would open half hidden, so such a row moves up
# to just off the screen (the map scrolls to it as the team climbs).
SCREEN_H, TITLE_BOTTOM, TITLE_GAP = 960, 860, 12
UI = "Json/Velmire_Level/ui/"
# The section's background picture number, as the client reads it (an elite section takes the
# picture of its normal section).
BACKGROUND = {11: 11, 12: 12, 13: 13, 14: 14, 21: 21, 22: 22, 23: 23, 24: 24, 31: 31, 32: 32, 33: 33, 34: 34,
              41: 32, 42: 41, 43: 31, 44: 42, 51: 41, 52: 11, 53: 11, 54: 31, 61: 21, 62: 22, 63: 23, 64: 24,
              71: 11, 72: 24, 73: 41, 74: 32, 7011: 42}


def read_table(folder, name):
    with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
        doc = json.load(f)
    fields = doc["fields"]
    return {r[0]: dict(zip(fields, r[1:])) for r in doc["rows"]}


def background_of(section):
    return BACKGROUND.get(section) or BACKGROUND.get(section % 5000) or 0


def map_picture_of(section):
    """The picture the section's map layout shows: the pre-loaded one, or for a section the client
    pre-loads nothing for (daily battles, the explore bosses) one of the same pictures by its id,
    so that no map opens as its road on black."""
    pictures = sorted(set(BACKGROUND.values()))
    return background_of(section) or pictures[section % len(pictures)]


def node_kind(row):
    if row.get("monsterid1"):
        return {1: "boss", 2: "hole"}.get(row.get("type") or 0, "fight")
    return "award"


def graph(nodes, start):
    """Breadth-first depth of every node reachable from the start node."""
    depth, order = {start: 0}, [start]
    for n in order:
        row = nodes.get(n)
        if not row:
            continue
        for k in (1, 2, 3):
            b = row.get("branchid%d" % k) or 0
            if b and b in nodes and b not in depth:
                depth[b] = depth[n] + 1
                order.append(b)
    return depth


def layout(section, row, nodes):
    start = (row.get("branchid1") or 0) // 100 * 100
    depth = graph(nodes, start) if start in nodes else {}
    levels = max(depth.values()) if depth else 1
    step = 130
    h = max(MAP_MIN_H, min(MAP_MAX_H, BOTTOM + TOP + levels * step))
    step = (h - BOTTOM - TOP) / max(1, levels)
    rows = {}
    for n, d in depth.items():
        rows.setdefault(d, []).append(n)
    ys, lift = {}, 0
    for d in sorted(rows):
        y = BOTTOM - 60 + d * step + lift
        if TITLE_BOTTOM - TITLE_GAP - NODE / 2 < y < SCREEN_H + NODE / 2:
            lift += SCREEN_H + NODE / 2 - y
            y = SCREEN_H + NODE / 2
        ys[d] = y
    if ys:
        h = max(h, round(max(ys.values()) + TOP + 60))
    pos = {}
    for d, ids in rows.items():
        ids.sort()
        # The start node stands in the middle; the road winds left or right by the section.
        cx = MAP_W / 2 + (1 if section % 2 else -1) * 170 * math.sin(d * 0.95)
        for i, n in enumerate(ids):
            x = cx + (i - (len(ids) - 1) / 2) * 220
            pos[n] = (round(max(200, min(MAP_W - 200, x))), round(ys[d]))
    children = []
    for n in sorted(pos):
        for k in (1, 2, 3):
            b = nodes[n].get("branchid%d" % k) or 0
            if b not in pos:
                continue
            (x1, y1), (x2, y2) = pos[n], pos[b]
            length = math.hypot(x2 - x1, y2 - y1)
            children.append({"type": "ImageView", "name": "road_%d_%d" % (n, b), "position": [(x1 + x2) / 2, (y1 + y2) / 2],
                             "size": [round(length), 26], "rotation": round(-math.degrees(math.atan2(y2 - y1, x2 - x1)), 2),
                             "images": {"image": UI + "road.png"}, "z": 1})
    for n in sorted(pos):
        kind = "start" if n == start else node_kind(nodes[n])
        children.append({"type": "ImageView", "name": str(n), "position": list(pos[n]), "size": [NODE, NODE],
                         "images": {"image": UI + "node_%s.png" % kind}, "z": 2})
    sx, sy = pos.get(start, (MAP_W / 2, BOTTOM))
    children.append({"type": "Node", "name": "map_qidian", "position": [sx, sy], "size": [92, 124], "anchor": [0.5, 0.22],
                     "z": 10, "children": [
                         {"type": "ImageView", "name": "playerIcon", "position": [46, 80], "size": [76, 76]},
                         {"type": "ImageView", "name": "border", "position": [46, 80], "size": [86, 86],
                          "images": {"image": "border/s_greenkuang.png"}},
                         {"type": "ImageView", "name": "pin", "position": [46, 28], "size": [40, 36],
                          "images": {"image": UI + "marker_pin.png"}}]})
    bg = map_picture_of(section)
    pic = {"type": "ImageView", "name": "MapPic", "position": [320, h / 2], "size": [MAP_W, h], "children": children}
    if bg:
        pic["images"] = {"image": "Json/Velmire_Level/bg/sec%d.png" % bg}
    return {"version": 1, "designSize": [640, 960],
            "root": {"type": "Panel", "name": "SectionMap", "size": [640, 960], "children": [pic]}}


def write_layouts(out, sections, nodes):
    folder = os.path.join(out, "Json/Velmire_Level")
    os.makedirs(folder, exist_ok=True)
    for sid, row in sections.items():
        doc = layout(sid, row, nodes)
        path = os.path.join(folder, "layout%d_%d.json" % (row.get("chapterid") or 0, sid))
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, separators=(",", ":"))


# ---- pictures ---------------------------------------------------------------------------------

# Ground colour, feature colour and feature kind of each background family (the tens digit).
TERRAIN = {1: ((118, 150, 78), (64, 104, 52), "tree"), 2: ((196, 168, 112), (150, 120, 80), "rock"),
           3: ((92, 124, 84), (40, 78, 46), "pine"), 4: ((206, 214, 222), (120, 136, 156), "peak")}


def terrain(n):
    rnd = random.Random(n)
    ground, feature, kind = TERRAIN.get(n // 10, TERRAIN[1])
    w, h = MAP_W, MAP_MAX_H
    img = Image.new("RGBA", (w, h), ground + (255,))
    d = ImageDraw.Draw(img)
    for _ in range(900):  # ground texture
        x, y = rnd.randrange(w), rnd.randrange(h)
        s = rnd.randrange(-18, 18)
        c = tuple(max(0, min(255, v + s)) for v in ground)
        r = rnd.randrange(6, 22)
        d.ellipse([x - r, y - r // 2, x + r, y + r // 2], fill=c + (255,))
    # A river winding down the map.
    off = rnd.uniform(0, 6)
    pts = [(w * 0.5 + w * 0.42 * math.sin(y / 260.0 + off), y) for y in range(-20, h + 40, 40)]
    d.line(pts, fill=(86, 132, 176, 255), width=46, joint="curve")
    d.line(pts, fill=(120, 170, 210, 255), width=26, joint="curve")
    for _ in range(70):
        x, y = rnd.randrange(w), rnd.randrange(h)
        dark = tuple(int(v * 0.7) for v in feature)
        if kind == "tree":
            d.rectangle([x - 3, y, x + 3, y + 16], fill=(96, 70, 40, 255))
            d.ellipse([x - 16, y - 24, x + 16, y + 6], fill=feature + (255,), outline=dark + (255,))
        elif kind == "pine":
            d.rectangle([x - 3, y + 8, x + 3, y + 20], fill=(80, 60, 40, 255))
            d.polygon([(x, y - 28), (x - 16, y + 10), (x + 16, y + 10)], fill=feature + (255,), outline=dark + (255,))
        elif kind == "rock":
            r = rnd.randrange(10, 24)
            d.polygon([(x - r, y + r // 2), (x - r // 2, y - r // 2), (x + r // 3, y - r), (x + r, y + r // 2)],
                      fill=feature + (255,), outline=dark + (255,))
        else:
            r = rnd.randrange(24, 48)
            d.polygon([(x - r, y + r // 2), (x, y - r), (x + r, y + r // 2)], fill=feature + (255,))
            d.polygon([(x - r // 3, y - r // 3), (x, y - r), (x + r // 3, y - r // 3)], fill=(250, 250, 255, 255))
    return img.convert("RGB")


def panel(w, h, fill, edge, radius=14, width=4):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=radius, fill=edge + (255,))
    d.rounded_rectangle([width, width, w - 1 - width, h - 1 - width], radius=max(2, radius - width), fill=fill + (255,))
    return img, d


def button(w, h, label, fill, edge, size=32):
    img, d = panel(w, h, fill, edge, radius=h // 3, width=5)
    d.rounded_rectangle([10, 8, w - 11, h // 2], radius=h // 4, fill=tuple(min(255, v + 30) for v in fill) + (255,))
    text_center(d, (w / 2, h / 2), label, size, (255, 250, 230, 255), 3, (80, 40, 10, 255))
    return img


def node_icon(kind):
    s = NODE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    ring = {"start": (80, 160, 90), "fight": (200, 90, 60), "boss": (160, 40, 40), "hole": (110, 60, 140),
            "award": (220, 170, 60)}[kind]
    d.ellipse([4, s * 0.42, s - 4, s - 4], fill=(40, 30, 20, 120))
    d.ellipse([6, 6, s - 7, s - 12], fill=(250, 240, 214, 255), outline=ring + (255,), width=6)
    c = s / 2
    if kind == "start":
        d.line([(c - 8, 18), (c - 8, s - 22)], fill=(90, 60, 30, 255), width=4)
        d.polygon([(c - 6, 18), (c + 18, 26), (c - 6, 36)], fill=(210, 50, 40, 255))
    elif kind == "fight":
        d.line([(c - 14, 20), (c + 14, s - 26)], fill=(90, 90, 100, 255), width=5)
        d.line([(c + 14, 20), (c - 14, s - 26)], fill=(90, 90, 100, 255), width=5)
    elif kind == "boss":
        d.ellipse([c - 16, 18, c + 16, 48], fill=(230, 230, 220, 255), outline=(40, 20, 20, 255), width=2)
        d.ellipse([c - 10, 28, c - 3, 35], fill=(160, 20, 20, 255))
        d.ellipse([c + 3, 28, c + 10, 35], fill=(160, 20, 20, 255))
        d.polygon([(c - 20, 20), (c - 12, 6), (c - 8, 22)], fill=(200, 170, 60, 255))
        d.polygon([(c + 20, 20), (c + 12, 6), (c + 8, 22)], fill=(200, 170, 60, 255))
    elif kind == "hole":
        d.ellipse([c - 20, 24, c + 20, 48], fill=(30, 16, 40, 255), outline=(90, 50, 110, 255), width=3)
    else:
        d.rectangle([c - 18, 26, c + 18, 50], fill=(170, 100, 40, 255), outline=(90, 50, 20, 255), width=2)
        d.rectangle([c - 18, 20, c + 18, 30], fill=(200, 130, 50, 255), outline=(90, 50, 20, 255), width=2)
        d.rectangle([c - 4, 28, c + 4, 36], fill=(250, 220, 80, 255))
    return img


def money_icon(kind):
    """The crystal of the award banner, also the crystal reward of task rows and growth costs."""
    s = 64
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # Purple like the role summary's crystal mark: drawn blue it read as diamonds.
    rgb = (200, 110, 240)
    d.polygon([(32, 4), (58, 24), (32, 60), (6, 24)], fill=rgb + (255,), outline=(110, 40, 150, 255))
    d.polygon([(32, 4), (44, 24), (32, 60), (20, 24)], fill=tuple(min(255, v + 40) for v in rgb) + (255,))
    return img


def draw_pictures(out, sections):
    for n in sorted(set(BACKGROUND.values())):
        save(terrain(n), out, "Json/Velmire_Level/bg/sec%d.png" % n)
    bar, d = panel(640, 150, (120, 78, 40), (70, 42, 20), radius=0, width=6)
    for x in range(0, 640, 40):
        d.line([(x, 10), (x + 20, 140)], fill=(130, 86, 46, 255), width=2)
    d.rectangle([0, 0, 639, 8], fill=(210, 170, 90, 255))
    save(bar.convert("RGB"), out, UI + "LevelSelBg.png")
    for name, fill, edge in (("titlebg", (90, 60, 36), (200, 160, 80)), ("dtitle", (140, 30, 30), (240, 200, 90))):
        img, d = panel(380, 84, fill, edge, radius=20, width=5)
        save(img, out, UI + name + ".png")
    save(button(210, 84, "出发", (200, 80, 40), (110, 40, 20)), out, UI + "startBtn.png")
    save(button(160, 70, "撤退", (90, 110, 140), (40, 50, 70), 28), out, UI + "retreatBtn.png")
    card, d = panel(180, 220, (246, 232, 200), (140, 96, 50), radius=16, width=5)
    d.rectangle([14, 14, 165, 58], fill=(180, 120, 50, 255))
    save(card, out, UI + "roadBtn.png")
    save(card.convert("LA").convert("RGBA"), out, UI + "roadBtn_d.png")
    stamina, d = panel(170, 52, (50, 36, 24), (150, 110, 60), radius=24, width=3)
    d.polygon([(30, 8), (18, 28), (30, 28), (22, 46), (42, 22), (30, 22), (38, 8)], fill=(250, 210, 60, 255))
    save(stamina, out, UI + "phyBg.png")
    banner = Image.new("RGBA", (520, 140), (0, 0, 0, 0))
    d = ImageDraw.Draw(banner)
    d.polygon([(0, 30), (40, 20), (40, 120), (0, 110), (18, 70)], fill=(150, 30, 30, 255))
    d.polygon([(520, 30), (480, 20), (480, 120), (520, 110), (502, 70)], fill=(150, 30, 30, 255))
    d.rounded_rectangle([30, 10, 490, 130], radius=18, fill=(60, 30, 20, 235), outline=(230, 190, 90, 255), width=5)
    text_center(d, (260, 38), "恭喜获得", 30, (255, 226, 120, 255), 3, (90, 30, 10, 255))
    save(banner, out, UI + "gongxihuode.png")
    road = Image.new("RGBA", (40, 26), (0, 0, 0, 0))
    d = ImageDraw.Draw(road)
    d.rectangle([0, 3, 39, 22], fill=(150, 116, 70, 255))
    d.rectangle([0, 7, 39, 18], fill=(206, 172, 116, 255))
    d.rectangle([8, 11, 20, 14], fill=(240, 220, 170, 255))
    save(road, out, UI + "road.png")
    for kind in ("start", "fight", "boss", "hole", "award"):
        save(node_icon(kind), out, UI + "node_%s.png" % kind)
    pin = Image.new("RGBA", (40, 36), (0, 0, 0, 0))
    ImageDraw.Draw(pin).polygon([(4, 0), (36, 0), (20, 34)], fill=(250, 220, 90, 255), outline=(120, 80, 20, 255))
    save(pin, out, UI + "marker_pin.png")
    for row in sections.values():
        name, pic = row.get("sectionName") or "", row.get("levelTitle") or ""
        if not pic or "/" in pic or ".." in pic:
            continue
        img = Image.new("RGBA", (340, 56), (0, 0, 0, 0))
        text_center(ImageDraw.Draw(img), (170, 28), name.split("·")[-1] or name, 30, (255, 240, 200, 255), 3,
                    (70, 40, 10, 255))
        save(img, out, "photo/sectionDes/" + pic)
    # The banner's crystal is drawn here (the other money icons are the money table's), the drop
    # tiles' borders are the fight art's.
    save(money_icon("crystal"), out, "photo/moneyIcon2/money2.png")
    bubble = Image.new("RGBA", (72, 72), (0, 0, 0, 0))
    d = ImageDraw.Draw(bubble)
    d.ellipse([4, 6, 68, 56], fill=(250, 250, 240, 255), outline=(90, 70, 40, 255), width=4)
    d.polygon([(18, 48), (12, 68), (34, 52)], fill=(250, 250, 240, 255), outline=(90, 70, 40, 255))
    for x in (22, 36, 50):
        d.ellipse([x - 4, 27, x + 4, 35], fill=(90, 70, 40, 255))
    save(bubble, out, "Json/Comment/commentIcon.png")


def main():
    out, tables = sys.argv[1], sys.argv[2]
    sections = read_table(tables, "sectionDef")
    nodes = read_table(tables, "tollgateDef")
    write_layouts(out, sections, nodes)
    if Image is None:
        print("stage_map_art: Pillow missing; the stage maps get no pictures", file=sys.stderr)
        return
    draw_pictures(out, sections)


if __name__ == "__main__":
    main()
