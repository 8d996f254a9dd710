#!/usr/bin/env python3
"""Serves sample cross-promotion feeds and their pictures from 127.0.0.1.

    tools/sample-feed-server.py [--port PORT]

    /icon.xml   the icon-ad feed: one entry, its picture /icon.png
    /popup.xml  the pop-up-ad feed: one entry, its picture /popup.png
    /icon.png   a 256 x 256 picture, /popup.png a 960 x 600 one

Port 0 (the default is 8642) takes any free port. The first line printed is
"serving on http://127.0.0.1:PORT/", so a script can read where it went.
The store links point at reserved example addresses (play.example.com),
which never belong to a real store. The pictures are drawn here, pixel by
pixel, and written as PNG with zlib: nothing is downloaded.
"""

import argparse
import http.server
import struct
import sys
import zlib

ICON_LINK = "https://play.example.com/store/apps/details?id=com.example.citycoach"
POPUP_LINK = "https://play.example.com/store/apps/details?id=com.example.mountainrally"

# The colours the pictures are made of, so tests can look for them.
ICON_BACK = (242, 165, 49)      # amber
ICON_DISC = (31, 79, 160)       # deep blue
ICON_RING = (255, 255, 255)
POPUP_SKY = (92, 170, 235)
POPUP_GROUND = (52, 150, 70)
POPUP_BANNER = (200, 40, 60)


def png(width, height, pixel):
    """A PNG of RGB rows, top first; pixel(x, y) gives each colour."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def icon_pixel(x, y):
    # A blue disc with a white ring on amber: reads at any size.
    dx, dy = x - 127.5, y - 127.5
    d2 = dx * dx + dy * dy
    if d2 < 70 * 70:
        return ICON_DISC
    if d2 < 86 * 86:
        return ICON_RING
    return ICON_BACK


def popup_pixel(x, y):
    # Sky over green ground, and a red banner across the middle.
    if 250 <= y < 350:
        return POPUP_BANNER
    return POPUP_SKY if y < 400 else POPUP_GROUND


def feed(store_link, picture_link):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<ads>\n  <ad>\n'
            f'    <adstorelink>{store_link}</adstorelink>\n'
            f'    <adimagelink>{picture_link}</adimagelink>\n'
            '  </ad>\n</ads>\n').encode("utf-8")


class Handler(http.server.BaseHTTPRequestHandler):
    files = {}

    def do_GET(self):
        found = self.files.get(self.path)
        if found is None:
            self.send_error(404)
            return
        kind, body = found
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, form, *args):
        sys.stderr.write("sample-feed-server: " + (form % args) + "\n")


def main():
    parser = argparse.ArgumentParser(description="Serves sample cross-promotion feeds from 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8642, help="port to listen on; 0 takes a free one (default 8642)")
    args = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    Handler.files = {
        "/icon.xml": ("text/xml", feed(ICON_LINK, base + "icon.png")),
        "/popup.xml": ("text/xml", feed(POPUP_LINK, base + "popup.png")),
        "/icon.png": ("image/png", png(256, 256, icon_pixel)),
        "/popup.png": ("image/png", png(960, 600, popup_pixel)),
    }
    print(f"serving on {base}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
