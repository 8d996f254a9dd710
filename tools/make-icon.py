#!/usr/bin/env python3
"""Draws the game's icon: a yellow bus on a road under a blue sky.

The same few shapes are written as an SVG (the scalable icon) and rasterised
here into PNGs for the fixed icon sizes, so no drawing program or image
library is needed. The results are committed in app/desktop/; run this again
after changing a shape:

    python3 tools/make-icon.py app/desktop
"""
import os
import struct
import sys
import zlib

# Shapes on a 64 x 64 canvas, drawn in order: (kind, colour, geometry).
# rect: x, y, width, height, corner radius; circle: cx, cy, radius.
SHAPES = [
    ("rect", (74, 144, 217), (2, 2, 60, 60, 12)),       # sky
    ("rect", (86, 160, 72), (2, 40, 60, 22, 0)),        # grass
    ("rect", (70, 70, 76), (2, 44, 60, 12, 0)),         # road
    ("rect", (240, 240, 240), (8, 49, 10, 2, 0)),       # lane marks
    ("rect", (240, 240, 240), (27, 49, 10, 2, 0)),
    ("rect", (240, 240, 240), (46, 49, 10, 2, 0)),
    ("rect", (245, 190, 30), (7, 18, 50, 26, 5)),       # body
    ("rect", (200, 60, 40), (7, 35, 50, 3, 0)),         # stripe
    ("rect", (190, 225, 245), (11, 22, 9, 9, 1.5)),     # windows
    ("rect", (190, 225, 245), (22, 22, 9, 9, 1.5)),
    ("rect", (190, 225, 245), (33, 22, 9, 9, 1.5)),
    ("rect", (190, 225, 245), (45, 22, 8, 13, 1.5)),    # door
    ("circle", (30, 30, 34), (18, 44, 5.5)),            # wheels
    ("circle", (30, 30, 34), (46, 44, 5.5)),
    ("circle", (160, 160, 165), (18, 44, 2.2)),
    ("circle", (160, 160, 165), (46, 44, 2.2)),
]

# The sky's rounded outline clips everything, so the corners stay clear.
CLIP = SHAPES[0][2]


def inside_rect(x, y, g):
    rx, ry, w, h, r = g
    if x < rx or y < ry or x > rx + w or y > ry + h:
        return False
    cx = min(max(x, rx + r), rx + w - r)
    cy = min(max(y, ry + r), ry + h - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside(kind, x, y, g):
    if kind == "rect":
        return inside_rect(x, y, g)
    cx, cy, r = g
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    if not inside_rect(x, y, CLIP):
        return None
    colour = None
    for kind, rgb, g in SHAPES:
        if inside(kind, x, y, g):
            colour = rgb
    return colour


def png(size):
    samples = 4
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * 64.0 / size
                    y = (py + (sy + 0.5) / samples) * 64.0 / size
                    c = colour_at(x, y)
                    if c:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            n = samples * samples
            row += bytes([r // a, g // a, b // a, 255 * a // n] if a else [0, 0, 0, 0])
        rows.append(bytes(row))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def svg():
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">',
           '  <clipPath id="sky"><rect x="%g" y="%g" width="%g" height="%g" rx="%g"/></clipPath>' % CLIP,
           '  <g clip-path="url(#sky)">']
    for kind, rgb, g in SHAPES:
        fill = "#%02x%02x%02x" % rgb
        if kind == "rect":
            out.append('    <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (g + (fill,)))
        else:
            out.append('    <circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (g + (fill,)))
    out += ['  </g>', '</svg>', '']
    return "\n".join(out)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "app/desktop"
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "bus-sim.svg"), "w") as f:
        f.write(svg())
    for size in (48, 128):
        with open(os.path.join(folder, "bus-sim-%d.png" % size), "wb") as f:
            f.write(png(size))


if __name__ == "__main__":
    main()
