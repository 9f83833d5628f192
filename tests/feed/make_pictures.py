#!/usr/bin/env python3
"""Makes the sample feed's pictures (the house ad and three more-games tiles) procedurally: bands,
rings and stripes in the game's colours, written as PNG files with zlib only. Run it from any
folder; it writes into sample/ads2018/img/ beside this script."""
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample", "ads2018", "img")


def png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)  # no filter
        for x in range(w):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def clamp(v):
    return max(0, min(255, int(v)))


def menu_ad(x, y):
    # A night road to a gold horizon, the lane lines running to the vanishing point.
    w, h = 640, 360
    t = y / h
    sky = (20 + 60 * t, 24 + 40 * t, 60 + 30 * t)
    if y > h * 0.55:
        d = (y - h * 0.55) / (h * 0.45)
        half = 0.05 + 0.45 * d
        u = (x / w - 0.5) / half
        if abs(u) < 1.0:
            lane = abs((u * 1.5) % 1.0 - 0.5) < 0.04 and int(d * 12) % 2 == 0
            c = (230, 200, 60) if lane else (50, 52, 58)
        else:
            c = (30, 70, 40)
    else:
        glow = math.exp(-((x - w / 2) ** 2) / 9000.0 - ((y - h * 0.55) ** 2) / 800.0)
        c = tuple(s + g for s, g in zip(sky, (255 * glow, 160 * glow, 30 * glow)))
    return bytes((clamp(c[0]), clamp(c[1]), clamp(c[2]), 255))


def tile(hue):
    def pixel(x, y):
        cx, cy = x - 64, y - 64
        r = math.hypot(cx, cy)
        ring = 1.0 if abs(r - 40) < 8 else 0.35 + 0.2 * math.sin((x + y) / 6.0)
        c = [v * ring for v in hue]
        return bytes((clamp(c[0]), clamp(c[1]), clamp(c[2]), 255))

    return pixel


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    png(os.path.join(HERE, "menuad.png"), 640, 360, menu_ad)
    for name, hue in (("mg1.png", (240, 90, 40)), ("mg2.png", (60, 160, 240)), ("mg3.png", (90, 220, 110))):
        png(os.path.join(HERE, name), 128, 128, tile(hue))
