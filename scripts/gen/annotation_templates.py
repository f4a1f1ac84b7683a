#!/usr/bin/env python3
"""Draws the annotation appearance templates: one-page PDFs whose page content
is the drawing of a stamp, a note icon, an attachment or sound icon, or the
caret's paragraph symbol.

The library copies only the operators of page 1 and its MediaBox into an
appearance stream, never the page's resources. So every drawing here is made
of paths and device colours alone (m l c h re, S s f B*, g G rg RG, w J j, q Q
cm): no fonts, images, forms, shadings or graphics states. Lettering is drawn
with the small stroke alphabet below.

Icons that take the annotation's colour (notes, attachments, sounds) follow
one rule: a single fill colour is set first, the body is a closed outline
painted with "h S" (it becomes filled in the annotation's colour), and every
detail that keeps its own colour is stroked with the stroke colour and never
closed by "h" right before its "S". Stamps and the caret's symbol keep their
colours.

Usage: annotation_templates.py OUTPUT_DIR
Writes OUTPUT_DIR/<Subtype>-<name>-N.pdf; the same bytes on every run."""
import math
import os
import sys

KAPPA = 0.5522847498


def num(value):
    """A number as the content writes it: at most three decimals, no
    trailing zeros, never "-0"."""
    text = "%.3f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Drawing:
    """Collects content operators."""

    def __init__(self):
        self.lines = []

    def op(self, *parts):
        self.lines.append(" ".join(num(p) if isinstance(p, (int, float)) else p for p in parts))

    def fill_rgb(self, r, g, b):
        self.op(r, g, b, "rg")

    def stroke_rgb(self, r, g, b):
        self.op(r, g, b, "RG")

    def width(self, w):
        self.op(w, "w")

    def round_ends(self):
        self.op(1, "J")
        self.op(1, "j")

    def polyline(self, points, closed=False):
        """A path of straight segments; closed adds "h"."""
        x, y = points[0]
        self.op(x, y, "m")
        for x, y in points[1:]:
            self.op(x, y, "l")
        if closed:
            self.op("h")

    def ellipse(self, cx, cy, rx, ry):
        """Four Bezier quarters ending where they start; no "h"."""
        kx, ky = rx * KAPPA, ry * KAPPA
        self.op(cx + rx, cy, "m")
        self.op(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry, "c")
        self.op(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy, "c")
        self.op(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry, "c")
        self.op(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy, "c")

    def arc(self, cx, cy, r, start, end, move=True):
        """A circular arc from angle start to end (degrees), in Bezier pieces
        of at most a quarter turn."""
        pieces = max(1, int(math.ceil(abs(end - start) / 90.0 - 1e-9)))
        step = math.radians(end - start) / pieces
        a = math.radians(start)
        if move:
            self.op(cx + r * math.cos(a), cy + r * math.sin(a), "m")
        k = 4.0 / 3.0 * math.tan(step / 4.0)
        for _ in range(pieces):
            b = a + step
            self.op(cx + r * (math.cos(a) - k * math.sin(a)), cy + r * (math.sin(a) + k * math.cos(a)),
                    cx + r * (math.cos(b) + k * math.sin(b)), cy + r * (math.sin(b) - k * math.cos(b)),
                    cx + r * math.cos(b), cy + r * math.sin(b), "c")
            a = b

    def rounded_rect(self, x, y, w, h, r):
        """A rounded rectangle as one subpath ending where it starts; no "h"."""
        self.op(x + r, y, "m")
        self.op(x + w - r, y, "l")
        self.arc(x + w - r, y + r, r, -90, 0, move=False)
        self.op(x + w, y + h - r, "l")
        self.arc(x + w - r, y + h - r, r, 0, 90, move=False)
        self.op(x + r, y + h, "l")
        self.arc(x + r, y + h - r, r, 90, 180, move=False)
        self.op(x, y + r, "l")
        self.arc(x + r, y + r, r, 180, 270, move=False)

    def content(self):
        return ("\n".join(self.lines) + "\n").encode("ascii")


# ---- Lettering: a stroke alphabet on a grid 6 units high ----

GLYPHS = {  # letter: (advance, strokes as "x,y x,y ...")
    "A": (4, ["0,0 2,6 4,0", "0.67,2 3.33,2"]),
    "B": (4, ["0,3 3,3 4,2 4,1 3,0 0,0 0,6 3,6 4,5 4,4 3,3"]),
    "C": (4, ["4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1"]),
    "D": (4, ["0,0 0,6 2.5,6 4,4.5 4,1.5 2.5,0 0,0"]),
    "E": (3.6, ["3.6,6 0,6 0,0 3.6,0", "0,3 3,3"]),
    "F": (3.6, ["3.6,6 0,6 0,0", "0,3 3,3"]),
    "G": (4, ["4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,2.8 2.4,2.8"]),
    "H": (4, ["0,0 0,6", "4,0 4,6", "0,3 4,3"]),
    "I": (0, ["0,0 0,6"]),
    "J": (3.6, ["3.6,6 3.6,1 2.6,0 1,0 0,1"]),
    "K": (4, ["0,0 0,6", "4,6 0,2", "1.5,3.5 4,0"]),
    "L": (3.6, ["0,6 0,0 3.6,0"]),
    "M": (5, ["0,0 0,6 2.5,2 5,6 5,0"]),
    "N": (4, ["0,0 0,6 4,0 4,6"]),
    "O": (4, ["1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0"]),
    "P": (4, ["0,0 0,6 3,6 4,5 4,4 3,3 0,3"]),
    "Q": (4, ["1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0", "2.6,1.4 4.2,-0.2"]),
    "R": (4, ["0,0 0,6 3,6 4,5 4,4 3,3 0,3", "2,3 4,0"]),
    "S": (4, ["4,5 3,6 1,6 0,5 0,4 1,3 3,3 4,2 4,1 3,0 1,0 0,1"]),
    "T": (4, ["0,6 4,6", "2,6 2,0"]),
    "U": (4, ["0,6 0,1 1,0 3,0 4,1 4,6"]),
    "V": (4, ["0,6 2,0 4,6"]),
    "W": (5.6, ["0,6 1.4,0 2.8,4.2 4.2,0 5.6,6"]),
    "X": (4, ["0,0 4,6", "0,6 4,0"]),
    "Y": (4, ["0,6 2,3 4,6", "2,3 2,0"]),
    "Z": (4, ["0,6 4,6 0,0 4,0"]),
    " ": (1.6, []),
}
LETTER_GAP = 1.6


def text_width(text):
    return sum(GLYPHS[ch][0] for ch in text) + LETTER_GAP * (len(text) - 1)


def lettering(d, text, x, y, scale):
    """Strokes the text with its baseline at y, starting at x; the caller sets
    the stroke colour and width."""
    for ch in text:
        advance, strokes = GLYPHS[ch]
        for stroke in strokes:
            points = [tuple(float(v) for v in p.split(",")) for p in stroke.split()]
            d.polyline([(x + px * scale, y + py * scale) for px, py in points])
            d.op("S")
        x += (advance + LETTER_GAP) * scale


# ---- Stamps ----

GREEN = (0.1, 0.45, 0.2)
RED = (0.72, 0.1, 0.12)
BLUE = (0.1, 0.22, 0.55)

STAMPS = [  # stamp name, lettering, colour
    ("Approved", "APPROVED", GREEN),
    ("AsIs", "AS IS", BLUE),
    ("Confidential", "CONFIDENTIAL", RED),
    ("Departmental", "DEPARTMENTAL", BLUE),
    ("Draft", "DRAFT", BLUE),
    ("Experimental", "EXPERIMENTAL", BLUE),
    ("Expired", "EXPIRED", RED),
    ("Final", "FINAL", GREEN),
    ("ForComment", "FOR COMMENT", BLUE),
    ("ForPublicRelease", "FOR PUBLIC RELEASE", GREEN),
    ("NotApproved", "NOT APPROVED", RED),
    ("NotForPublicRelease", "NOT FOR PUBLIC RELEASE", RED),
    ("Sold", "SOLD", BLUE),
    ("TopSecret", "TOP SECRET", RED),
    ("SBApproved", "APPROVED", GREEN),
    ("SBCompleted", "COMPLETED", GREEN),
    ("SBConfidential", "CONFIDENTIAL", RED),
    ("SBDraft", "DRAFT", BLUE),
    ("SBFinal", "FINAL", GREEN),
    ("SBForComment", "FOR COMMENT", BLUE),
    ("SBForPublicRelease", "FOR PUBLIC RELEASE", GREEN),
    ("SBInformationOnly", "INFORMATION ONLY", BLUE),
    ("SBNotApproved", "NOT APPROVED", RED),
    ("SBNotForPublicRelease", "NOT FOR PUBLIC RELEASE", RED),
    ("SBPreliminaryResults", "PRELIMINARY RESULTS", BLUE),
    ("SBVoid", "VOID", RED),
    ("SBRejected", "REJECTED", RED),
    ("SHAccepted", None, GREEN),
    ("SHInitialHere", "INITIAL HERE", BLUE),
    ("SHSignHere", "SIGN HERE", RED),
    ("SHWitness", "WITNESS", BLUE),
]


def pale(colour, amount=0.85):
    return tuple(c + (1 - c) * amount for c in colour)


def standard_stamp(text, colour):
    """Lettering inside a double rounded frame, no fill."""
    scale = 2.4
    w = text_width(text) * scale + 36
    h = 44
    d = Drawing()
    d.round_ends()
    d.stroke_rgb(*colour)
    d.width(2.5)
    d.rounded_rect(2, 2, w - 4, h - 4, 7)
    d.op("S")
    d.width(1)
    d.rounded_rect(6, 6, w - 12, h - 12, 4)
    d.op("S")
    d.width(2.6)
    lettering(d, text, 18, (h - 6 * scale) / 2, scale)
    return w, h, d


def business_stamp(text, colour):
    """Lettering on a pale rounded band with a thin frame."""
    scale = 2.2
    w = text_width(text) * scale + 28
    h = 36
    d = Drawing()
    d.round_ends()
    d.fill_rgb(*pale(colour))
    d.stroke_rgb(*colour)
    d.width(1.5)
    d.rounded_rect(1, 1, w - 2, h - 2, h / 2 - 1)
    d.op("B")
    d.width(2.2)
    lettering(d, text, 14, (h - 6 * scale) / 2, scale)
    return w, h, d


def sign_here_stamp(text, colour):
    """A flag pointing left with pale lettering on it."""
    scale = 2.2
    h = 36
    tip = 18
    w = text_width(text) * scale + tip + 22
    d = Drawing()
    d.round_ends()
    d.fill_rgb(*colour)
    d.polyline([(0, h / 2), (tip, 0), (w, 0), (w, h), (tip, h)], closed=True)
    d.op("f")
    d.stroke_rgb(*pale(colour, 0.92))
    d.width(2.2)
    lettering(d, text, tip + 8, (h - 6 * scale) / 2, scale)
    return w, h, d


def accepted_stamp(colour):
    """A check mark in a ring."""
    d = Drawing()
    d.round_ends()
    d.stroke_rgb(*colour)
    d.width(3)
    d.ellipse(24, 24, 21, 21)
    d.op("S")
    d.fill_rgb(*colour)
    d.polyline([(12, 25), (16, 29), (21, 22), (34, 37), (38, 33), (21, 13)], closed=True)
    d.op("f")
    return 48, 48, d


def stamp(name, text, colour):
    if text is None:
        return accepted_stamp(colour)
    if name.startswith("SH"):
        return sign_here_stamp(text, colour)
    if name.startswith("SB"):
        return business_stamp(text, colour)
    return standard_stamp(text, colour)


# ---- Tintable icons, 20 x 20 ----

INK = (0.0, 0.0, 0.0)
NOTE_TINT = (1.0, 0.85, 0.25)


def icon_start():
    d = Drawing()
    d.fill_rgb(*NOTE_TINT)  # replaced by the annotation's colour
    d.stroke_rgb(*INK)
    d.width(1)
    d.round_ends()
    return d


def body(d, points):
    """A closed outline that takes the annotation's colour."""
    d.polyline(points, closed=True)
    d.op("S")


def detail(d, points):
    d.polyline(points)
    d.op("S")


def turned(points, degrees, cx=10, cy=10):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def star_points(cx, cy, outer, inner, count=5):
    points = []
    for i in range(count * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(90 + i * 180.0 / count)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def circle_points(cx, cy, r, count=24, start=0.0):
    return [(cx + r * math.cos(math.radians(start + i * 360.0 / count)),
             cy + r * math.sin(math.radians(start + i * 360.0 / count))) for i in range(count)]


def ring(d, cx, cy, outer, inner):
    """Two circles in one path: filled even-odd, the tint shows as a ring."""
    d.polyline(circle_points(cx, cy, outer), closed=True)
    d.polyline(circle_points(cx, cy, inner), closed=True)
    d.op("S")


def pilcrow(x, y, s):
    """The paragraph sign as a closed outline (bowl and two stems), its
    lower left at (x, y), s units per 10."""
    k = s / 10.0
    bowl = [(x + 4 * k, y + 10 * k)]
    for i in range(1, 12):
        a = math.radians(90 + i * 15)
        bowl.append((x + 4 * k + 3.2 * k * math.cos(a), y + 7 * k + 3 * k * math.sin(a)))
    outline = bowl + [(x + 4.6 * k, y + 4 * k), (x + 4.6 * k, y), (x + 6 * k, y), (x + 6 * k, y + 9 * k),
                      (x + 7 * k, y + 9 * k), (x + 7 * k, y), (x + 8.4 * k, y), (x + 8.4 * k, y + 10 * k)]
    return outline


def text_icon(name):
    d = icon_start()
    if name == "Note":
        body(d, [(3, 1), (17, 1), (17, 14), (12, 19), (3, 19)])
        detail(d, [(17, 14), (12, 14), (12, 19)])
        for y in (11, 8, 5):
            detail(d, [(5.5, y), (14.5, y)])
        detail(d, [(5.5, 14), (10, 14)])
    elif name == "Comment":
        body(d, [(2, 6), (6, 6), (5, 2), (10, 6), (18, 6), (18, 18), (2, 18)])
        for y in (14.5, 11.5, 8.8):
            detail(d, [(5, y), (15, y)])
    elif name == "Help":
        body(d, circle_points(10, 10, 9))
        d.width(2)
        detail(d, [(7, 13), (8, 15), (10, 15.6), (12, 15), (13, 13.4), (12.4, 11.6), (10, 10), (10, 8)])
        d.ellipse(10, 4.6, 0.5, 0.5)
        d.op("S")
    elif name == "Insert":
        body(d, [(2, 2), (10, 18), (18, 2), (14, 2), (10, 10), (6, 2)])
    elif name == "Key":
        # Bow, shaft and bit in one outline, the bow's hole a second one.
        edge = math.degrees(math.asin(1.5 / 5))
        bow = [(6 + 5 * math.cos(math.radians(-edge - i * (360 - 2 * edge) / 20)),
                10 + 5 * math.sin(math.radians(-edge - i * (360 - 2 * edge) / 20))) for i in range(21)]
        d.polyline([(18, 11.5), (18, 6), (16.5, 6), (16.5, 8.5), (15, 8.5), (15, 6.5), (13.5, 6.5), (13.5, 8.5)] +
                   bow, closed=True)
        d.polyline(circle_points(5, 10, 1.6, 12), closed=True)
        d.op("S")
    elif name == "NewParagraph":
        body(d, [(10, 19), (16, 12), (4, 12)])
        d.width(1.2)
        lettering(d, "NP", 4, 1.5, 1.25)
    elif name == "Paragraph":
        body(d, pilcrow(3, 1, 18))
    elif name == "Check":
        ring(d, 10, 10, 9, 8)
        body(d, [(4, 10), (6.5, 12.5), (9, 9), (15, 16), (17, 14), (9, 4.5)])
    elif name == "Checkmark":
        body(d, [(2, 10), (5, 13), (8.5, 8.5), (16, 18), (19, 15.5), (8.5, 3)])
    elif name == "Circle":
        ring(d, 10, 10, 9, 5)
    elif name == "Cross":
        body(d, [(2.5, 5), (5, 2.5), (10, 7.5), (15, 2.5), (17.5, 5), (12.5, 10), (17.5, 15), (15, 17.5),
                 (10, 12.5), (5, 17.5), (2.5, 15), (7.5, 10)])
    elif name == "CrossHairs":
        ring(d, 10, 10, 8, 5.5)
        for points in ([(10, 1), (10, 7)], [(10, 13), (10, 19)], [(1, 10), (7, 10)], [(13, 10), (19, 10)]):
            detail(d, points)
    elif name == "RightArrow":
        body(d, [(2, 7.5), (11, 7.5), (11, 3), (18, 10), (11, 17), (11, 12.5), (2, 12.5)])
    elif name == "RightPointer":
        body(d, [(3, 2), (18, 10), (3, 18), (7, 10)])
    elif name == "Star":
        body(d, star_points(10, 9.6, 9.5, 3.9))
    elif name == "UpArrow":
        body(d, [(7.5, 2), (7.5, 11), (3, 11), (10, 18), (17, 11), (12.5, 11), (12.5, 2)])
    elif name == "UpLeftArrow":
        body(d, turned([(7.5, 1), (7.5, 11), (3, 11), (10, 18.5), (17, 11), (12.5, 11), (12.5, 1)], 45))
    else:
        raise ValueError(name)
    return 20, 20, d


TEXT_ICONS = ["Comment", "Help", "Insert", "Key", "NewParagraph", "Note", "Paragraph", "Check", "Checkmark",
              "Circle", "Cross", "CrossHairs", "RightArrow", "RightPointer", "Star", "UpArrow", "UpLeftArrow"]


def attachment_icon(name):
    d = icon_start()
    if name == "PushPin":
        body(d, [(9, 9), (7, 11), (9.5, 13.5), (8, 17), (11, 19.5), (14, 18.5), (16.5, 19), (18.5, 17),
                 (17, 14), (19, 12), (16, 8.5), (13, 10), (10.5, 7.5)])
        d.width(1.5)
        detail(d, [(9.8, 10.8), (1.5, 1.5)])
    elif name == "Graph":
        body(d, [(1.5, 1.5), (18.5, 1.5), (18.5, 18.5), (1.5, 18.5)])
        for x, top in ((4, 8), (8, 14), (12, 11), (15.5, 16)):
            d.op(x, 3.5, 2.5, top - 3.5, "re")
            d.op("S")
    elif name == "Paperclip":
        d.rounded_rect(5, 1, 10, 18, 5)
        d.op("h")
        d.rounded_rect(7.2, 3.2, 5.6, 13.6, 2.8)
        d.op("h")
        d.op("S")
        detail(d, [(10, 14), (10, 6)])
    elif name == "Tag":
        d.polyline([(1.5, 10), (7, 17), (18.5, 17), (18.5, 3), (7, 3)], closed=True)
        d.polyline(circle_points(7, 10, 1.6, 12), closed=True)
        d.op("S")
        for y in (13, 10, 7):
            detail(d, [(11, y), (16, y)])
    else:
        raise ValueError(name)
    return 20, 20, d


ATTACHMENT_ICONS = ["Graph", "Paperclip", "PushPin", "Tag"]


def sound_icon(name):
    d = icon_start()
    if name == "Speaker":
        body(d, [(1.5, 7), (5, 7), (10, 2.5), (10, 17.5), (5, 13), (1.5, 13)])
        for r in (3.5, 6.5):
            d.arc(10.5, 10, r, -45, 45)
            d.op("S")
    elif name == "Mic":
        d.rounded_rect(7, 7, 6, 12, 3)
        d.op("h")
        d.op("S")
        d.arc(10, 10.5, 6, 180, 360)
        d.op("S")
        detail(d, [(10, 4.5), (10, 1.5)])
        detail(d, [(6.5, 1.5), (13.5, 1.5)])
    else:
        raise ValueError(name)
    return 20, 20, d


SOUND_ICONS = ["Speaker", "Mic"]


def caret_paragraph():
    """The insertion caret below a paragraph sign; its own colours."""
    d = Drawing()
    d.fill_rgb(0.1, 0.22, 0.55)
    d.polyline([(1, 1), (10, 9), (19, 1), (15.5, 1), (10, 5.5), (4.5, 1)], closed=True)
    d.op("f")
    d.fill_rgb(0.72, 0.1, 0.12)
    d.polyline(pilcrow(6, 10, 9.5), closed=True)
    d.op("f")
    return 20, 20, d


# ---- Writing ----

def pdf(width, height, content):
    """A one-page PDF: catalogue, page tree, page without resources of any
    kind, and its uncompressed content."""
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %s %s] /Resources << >> /Contents 4 0 R >>"
         % (num(width), num(height))).encode("ascii"),
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"endstream",
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body_bytes in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body_bytes + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def templates():
    """(file name, width, height, drawing) of every template."""
    for name, text, colour in STAMPS:
        yield ("Stamp-%s-N.pdf" % name,) + stamp(name, text, colour)
    for name in TEXT_ICONS:
        yield ("Text-%s-N.pdf" % name,) + text_icon(name)
    for name in ATTACHMENT_ICONS:
        yield ("FileAttachment-%s-N.pdf" % name,) + attachment_icon(name)
    for name in SOUND_ICONS:
        yield ("Sound-%s-N.pdf" % name,) + sound_icon(name)
    yield ("Caret-P-N.pdf",) + caret_paragraph()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for file_name, width, height, drawing in templates():
        with open(os.path.join(out, file_name), "wb") as f:
            f.write(pdf(width, height, drawing.content()))


if __name__ == "__main__":
    main()
