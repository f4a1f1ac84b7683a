#!/usr/bin/env python3
"""Draws the application's own interface artwork: flat shapes written once as
SVG (Tiny-compatible: rect, circle, polygon only) and once as a PNG at scale
1, rasterised here with 4x4 supersampling so that no outside tool is needed.

Usage: ui_artwork.py OUTPUT_DIR
Writes OUTPUT_DIR/Icons/... and OUTPUT_DIR/Images/... and the resource
collection file OUTPUT_DIR/Artwork.qrc that lists them (":/Icons/...",
":/Images/...")."""
import math
import os
import struct
import sys
import zlib

TEAL = (18, 161, 161)
TEAL_LIGHT = (48, 191, 191)
TEAL_DARK = (10, 120, 120)
GREY = (128, 128, 128)
GREY_LIGHT = (192, 192, 192)
GREY_DARK = (66, 66, 66)
WHITE = (255, 255, 255)
RED = (200, 50, 50)
YELLOW = (235, 180, 40)
BLUE = (40, 110, 200)

# ---------------------------------------------------------------- shapes


class Rect:
    def __init__(self, x, y, w, h, color, r=0.0, alpha=255):
        self.x, self.y, self.w, self.h, self.r = x, y, w, h, r
        self.color, self.alpha = color, alpha

    def svg(self):
        rr = ' rx="%g" ry="%g"' % (self.r, self.r) if self.r else ""
        return '<rect x="%g" y="%g" width="%g" height="%g"%s fill="%s"%s/>' % (
            self.x, self.y, self.w, self.h, rr, hexcolor(self.color), opacity(self.alpha))

    def inside(self, px, py):
        if px < self.x or py < self.y or px > self.x + self.w or py > self.y + self.h:
            return False
        r = self.r
        if r <= 0:
            return True
        cx = min(max(px, self.x + r), self.x + self.w - r)
        cy = min(max(py, self.y + r), self.y + self.h - r)
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


class Circle:
    def __init__(self, cx, cy, r, color, alpha=255):
        self.cx, self.cy, self.r, self.color, self.alpha = cx, cy, r, color, alpha

    def svg(self):
        return '<circle cx="%g" cy="%g" r="%g" fill="%s"%s/>' % (
            self.cx, self.cy, self.r, hexcolor(self.color), opacity(self.alpha))

    def inside(self, px, py):
        return (px - self.cx) ** 2 + (py - self.cy) ** 2 <= self.r * self.r


class Polygon:
    def __init__(self, points, color, alpha=255):
        self.points, self.color, self.alpha = points, color, alpha

    def svg(self):
        pts = " ".join("%g,%g" % (round(x, 3), round(y, 3)) for x, y in self.points)
        return '<polygon points="%s" fill="%s"%s/>' % (pts, hexcolor(self.color), opacity(self.alpha))

    def inside(self, px, py):
        result = False
        pts = self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result


def hexcolor(c):
    return "#%02x%02x%02x" % c


def opacity(alpha):
    return ' fill-opacity="%g"' % round(alpha / 255.0, 3) if alpha != 255 else ""


def bar(x0, y0, x1, y1, width, color):
    """A straight stroke as a polygon."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return Polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], color)


def arc(cx, cy, r, width, start, end, color, steps=16):
    """A thick arc from start to end degrees (clockwise on screen) as a polygon."""
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        outer.append((cx + (r + width / 2) * math.cos(a), cy + (r + width / 2) * math.sin(a)))
        inner.append((cx + (r - width / 2) * math.cos(a), cy + (r - width / 2) * math.sin(a)))
    return Polygon(outer + inner[::-1], color)


def question_mark(cx, cy, size, color):
    """A question mark centred on (cx, cy), size its height."""
    s = size / 10.0
    return [arc(cx, cy - 2.2 * s, 2.2 * s, 1.4 * s, 180, 405, color),
            bar(cx + 1.55 * s, cy - 0.65 * s, cx, cy + 1.0 * s, 1.4 * s, color),
            Rect(cx - 0.7 * s, cy + 0.9 * s, 1.4 * s, 1.4 * s, color),
            Circle(cx, cy + 4.0 * s, 0.9 * s, color)]


def triangle(cx, cy, w, h, color, down):
    if down:
        return Polygon([(cx - w / 2, cy - h / 2), (cx + w / 2, cy - h / 2), (cx, cy + h / 2)], color)
    return Polygon([(cx - w / 2, cy + h / 2), (cx + w / 2, cy + h / 2), (cx, cy - h / 2)], color)

# ---------------------------------------------------------------- output


def svg_text(w, h, shapes):
    body = "\n".join("  " + s.svg() for s in shapes)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            'width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n' % (w, h, w, h, body))


def rasterise(w, h, shapes, n=4):
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(n):
                for sx in range(n):
                    px, py = x + (sx + 0.5) / n, y + (sy + 0.5) / n
                    r = g = b = a = 0.0
                    for s in shapes:
                        if s.inside(px, py):
                            sa = s.alpha / 255.0
                            r = s.color[0] * sa + r * (1 - sa)
                            g = s.color[1] * sa + g * (1 - sa)
                            b = s.color[2] * sa + b * (1 - sa)
                            a = sa + a * (1 - sa)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            a = acc[3] / (n * n)
            if a <= 0:
                row += bytes(4)
            else:
                row += bytes([min(255, int(round(acc[i] / (n * n) / a))) for i in range(3)] +
                             [min(255, int(round(a * 255)))])
        rows.append(bytes(row))
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


WRITTEN = []


def write(out, name, w, h, shapes, png=True):
    path = os.path.join(out, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".svg", "w", encoding="utf-8") as f:
        f.write(svg_text(w, h, shapes))
    WRITTEN.append(name + ".svg")
    if png:
        with open(path + ".png", "wb") as f:
            f.write(rasterise(w, h, shapes))
        WRITTEN.append(name + ".png")

# ---------------------------------------------------------------- artwork

STATES = {  # border, fill, mark
    "normal": (GREY, WHITE, TEAL),
    "hover": (TEAL_LIGHT, WHITE, TEAL_LIGHT),
    "pressed": (TEAL_DARK, (224, 240, 240), TEAL_DARK),
    "disabled": (GREY_LIGHT, (240, 240, 240), GREY_LIGHT),
}


def icons(out):
    # The dialog icon: a sheet with a folded corner and a teal band.
    sheet = [Polygon([(6, 2), (20, 2), (26, 8), (26, 30), (6, 30)], GREY_DARK),
             Polygon([(7.5, 3.5), (19.4, 3.5), (24.5, 8.6), (24.5, 28.5), (7.5, 28.5)], WHITE),
             Polygon([(19, 2.5), (25.5, 9), (19, 9)], GREY_LIGHT),
             Rect(10, 13, 12, 2, GREY_LIGHT), Rect(10, 17, 12, 2, GREY_LIGHT),
             Rect(6, 21, 20, 6, TEAL)]
    write(out, "Icons/QZAP", 32, 32, sheet)
    # The tray icon: a sheet going into a printer body.
    printer = [Rect(9, 2, 14, 12, WHITE), Rect(9, 2, 14, 1.5, GREY_DARK),
               Rect(9, 2, 1.5, 12, GREY_DARK), Rect(21.5, 2, 1.5, 12, GREY_DARK),
               Rect(3, 12, 26, 12, TEAL, r=3), Rect(8, 20, 16, 10, WHITE),
               Rect(8, 20, 16, 1.5, GREY_DARK), Rect(11, 24, 10, 1.5, GREY_LIGHT),
               Circle(25, 16, 1.5, WHITE)]
    write(out, "Icons/M/Relaydock", 32, 32, printer)


def dialog_buttons(out):
    # Only the help button: the settings button ships no artwork and is drawn
    # blank.
    for state, (border, fill, mark) in (("Normal", STATES["normal"]), ("Hover", STATES["hover"]),
                                        ("Pressed", STATES["pressed"]), ("Disabled", STATES["disabled"])):
        write(out, "Images/Dialog/HelpButton-" + state, 26, 26,
              [Circle(13, 13, 12, border), Circle(13, 13, 10.5, fill)] + question_mark(13, 13, 14, mark), png=False)


def message_boxes(out):
    kinds = {
        "Error": [Circle(24, 24, 22, RED), bar(15, 15, 33, 33, 5, WHITE), bar(33, 15, 15, 33, 5, WHITE)],
        "Warning": [Polygon([(24, 3), (46, 43), (2, 43)], YELLOW), Rect(21.5, 15, 5, 16, WHITE, r=1.5),
                    Circle(24, 36.5, 3, WHITE)],
        "Information": [Circle(24, 24, 22, BLUE), Circle(24, 13.5, 3.2, WHITE), Rect(21.5, 20, 5, 17, WHITE, r=1.5)],
    }
    for name, shapes in kinds.items():
        write(out, "Images/MessageBox/" + name, 48, 48, shapes)
        badge = [Circle(38, 38, 9.5, WHITE), Circle(38, 38, 8, TEAL)] + question_mark(38, 38, 11, WHITE)
        write(out, "Images/MessageBox/%s-Question" % name, 48, 48, shapes + badge)


def check_boxes(out):
    for state, (border, fill, mark) in STATES.items():
        box = [Rect(0.5, 0.5, 15, 15, border, r=2.5), Rect(2, 2, 12, 12, fill, r=1.5)]
        write(out, "Images/OptionsDialog/check-box-off-" + state, 16, 16, box)
        check = Polygon([(3.5, 8), (5.2, 6.3), (7, 8.1), (11.2, 3.9), (12.9, 5.6), (7, 11.5)], mark)
        write(out, "Images/OptionsDialog/check-box-on-" + state, 16, 16, box + [check])
        write(out, "Images/OptionsDialog/check-box-indeterminate-" + state, 16, 16,
              box + [Rect(4, 7, 8, 2.2, mark, r=0.5)])


def radio_buttons(out):
    for state, key in (("Normal", "normal"), ("Hover", "hover"), ("Pressed", "pressed"), ("Disabled", "disabled")):
        border, fill, mark = STATES[key]
        ring = [Circle(8, 8, 7.5, border), Circle(8, 8, 6, fill)]
        write(out, "Images/RadioButton/Unchecked-" + state, 16, 16, ring)
        write(out, "Images/RadioButton/Checked-" + state, 16, 16, ring + [Circle(8, 8, 3.5, mark)])


def arrows(out):
    colors = {"normal": GREY_DARK, "hover": TEAL_LIGHT, "pressed": TEAL_DARK, "disabled": GREY_LIGHT}
    for state, color in colors.items():
        write(out, "Images/OptionsDialog/spin-up-" + state, 12, 8, [triangle(6, 4, 8, 5, color, False)])
        write(out, "Images/OptionsDialog/spin-down-" + state, 12, 8, [triangle(6, 4, 8, 5, color, True)])
    for state, color in (("normal", GREY_DARK), ("down", TEAL_DARK), ("hover", TEAL_LIGHT), ("disabled", GREY_LIGHT)):
        write(out, "Images/OptionsDialog/drop-down-btn-" + state, 16, 16, [triangle(8, 8, 9, 5.5, color, True)])


def main():
    out = sys.argv[1]
    icons(out)
    dialog_buttons(out)
    message_boxes(out)
    check_boxes(out)
    radio_buttons(out)
    arrows(out)
    lines = ["<!DOCTYPE RCC>", '<RCC version="1.0">', '  <qresource prefix="/">']
    lines += ["    <file>%s</file>" % name for name in sorted(WRITTEN)]
    lines += ["  </qresource>", "</RCC>"]
    with open(os.path.join(out, "Artwork.qrc"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
