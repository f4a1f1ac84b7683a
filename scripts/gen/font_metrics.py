#!/usr/bin/env python3
"""One-off generation of Folvex/DAL/Fonts/FontMetricsData.inc: the built-in
metrics table of 366 Windows font faces (family, style, ascent, descent and
the zlib-compressed table of advance widths per UTF-16 code unit).

Usage: font_metrics.py ROW_LIST_TEXT > Folvex/DAL/Fonts/FontMetricsData.inc

ROW_LIST_TEXT is the text that lists the rows of the table: one line per
initial letter, "- A, rows 0 to 12: Agency FB (Bold, —); Algerian; ...",
a family with its styles in row order in parentheses ("—" is the plain
style), a family without parentheses has only the plain style. The names
and the order of the rows are copied from it unchanged; the script checks
the row ranges of every line, the total of 366 and the documented order.

The Windows font files themselves are not available here, so every row takes
its numbers from a freely licensed font of this machine:

  metric-compatible (same advance widths as the Windows face):
    Arial                     -> Liberation Sans   (fonts-liberation2)
    Times New Roman           -> Liberation Serif  (fonts-liberation2)
    Courier New               -> Liberation Mono   (fonts-liberation2)
    Calibri                   -> Carlito           (fonts-crosextra-carlito)
    Cambria                   -> Caladea           (fonts-crosextra-caladea)
    Arial Narrow              -> Nimbus Sans Narrow (fonts-urw-base35 .afm)
    Book Antiqua,
    Palatino Linotype         -> P052              (fonts-urw-base35 .afm)
    Bookman Old Style         -> URW Bookman       (fonts-urw-base35 .afm)
    Century Gothic            -> URW Gothic        (fonts-urw-base35 .afm)
    Century Schoolbook        -> C059              (fonts-urw-base35 .afm)
  every other family: the closest of Liberation Sans / Serif / Mono,
  Carlito and Caladea by design class (SUBSTITUTES below), in the style
  that matches the row's style (Bold, Italic, Bold Italic or Regular).

Font files used (style R, B, I, BI):
  /usr/share/fonts/truetype/liberation2/LiberationSans-{Regular,Bold,Italic,BoldItalic}.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSerif-{Regular,Bold,Italic,BoldItalic}.ttf
  /usr/share/fonts/truetype/liberation2/LiberationMono-{Regular,Bold,Italic,BoldItalic}.ttf
  /usr/share/fonts/truetype/crosextra/Carlito-{Regular,Bold,Italic,BoldItalic}.ttf
  /usr/share/fonts/truetype/crosextra/Caladea-{Regular,Bold,Italic,BoldItalic}.ttf
  /usr/share/fonts/type1/urw-base35/NimbusSansNarrow-{Regular,Bold,Oblique,BoldOblique}.afm
  /usr/share/fonts/type1/urw-base35/P052-{Roman,Bold,Italic,BoldItalic}.afm
  /usr/share/fonts/type1/urw-base35/URWBookman-{Light,Demi,LightItalic,DemiItalic}.afm
  /usr/share/fonts/type1/urw-base35/URWGothic-{Book,Demi,BookOblique,DemiOblique}.afm
  /usr/share/fonts/type1/urw-base35/C059-{Roman,Bold,Italic,BdIta}.afm
The source of every row is written as a comment beside it in the output.

Numbers, in 1/1000 em:
  TrueType: width = advance (hmtx) of the glyph the Unicode cmap gives for
  each code U+0000..U+FFFF, rounded to nearest; ascent and descent = hhea
  ascender and descender (OS/2 typo values when both are 0, as FreeType
  does), truncated toward zero.
  Type 1 (.afm): width = WX of each glyph whose name maps to a Unicode value
  (uniXXXX / uXXXX names, else the name of that glyph in the post tables of
  the TrueType fonts above); ascent and descent = the FontBBox top and
  bottom, which is what FreeType reports for the matching .t1 font.
Rows with the same source font share one compressed table."""
import re
import struct
import sys
import zlib

LIB = "/usr/share/fonts/truetype/liberation2/"
CRX = "/usr/share/fonts/truetype/crosextra/"
URW = "/usr/share/fonts/type1/urw-base35/"

SOURCES = {
    "sans": [LIB + "LiberationSans-%s.ttf" % s for s in ("Regular", "Bold", "Italic", "BoldItalic")],
    "serif": [LIB + "LiberationSerif-%s.ttf" % s for s in ("Regular", "Bold", "Italic", "BoldItalic")],
    "mono": [LIB + "LiberationMono-%s.ttf" % s for s in ("Regular", "Bold", "Italic", "BoldItalic")],
    "carlito": [CRX + "Carlito-%s.ttf" % s for s in ("Regular", "Bold", "Italic", "BoldItalic")],
    "caladea": [CRX + "Caladea-%s.ttf" % s for s in ("Regular", "Bold", "Italic", "BoldItalic")],
    "narrow": [URW + "NimbusSansNarrow-%s.afm" % s for s in ("Regular", "Bold", "Oblique", "BoldOblique")],
    "palatino": [URW + "P052-%s.afm" % s for s in ("Roman", "Bold", "Italic", "BoldItalic")],
    "bookman": [URW + "URWBookman-%s.afm" % s for s in ("Light", "Demi", "LightItalic", "DemiItalic")],
    "gothic": [URW + "URWGothic-%s.afm" % s for s in ("Book", "Demi", "BookOblique", "DemiOblique")],
    "schoolbook": [URW + "C059-%s.afm" % s for s in ("Roman", "Bold", "Italic", "BdIta")],
}

# Families with a metric-compatible font.
COMPATIBLE = {
    "Arial": "sans",
    "Times New Roman": "serif",
    "Courier New": "mono",
    "Calibri": "carlito",
    "Cambria": "caladea",
    "Arial Narrow": "narrow",
    "Book Antiqua": "palatino",
    "Palatino Linotype": "palatino",
    "Bookman Old Style": "bookman",
    "Century Gothic": "gothic",
    "Century Schoolbook": "schoolbook",
}

# The closest design class of every other family; a family not listed is a
# sans serif and takes Liberation Sans.
SUBSTITUTES = {
    "serif": """Algerian; Baskerville Old Face; Batang; Bell MT; Bernard MT Condensed;
        Blackadder ITC; Bodoni MT Black; Bodoni MT Condensed; Bodoni MT Poster Compressed; Bodoni MT;
        Bradley Hand ITC; Brush Script MT; Californian FB; Calisto MT; Castellar; Centaur; Century;
        Chiller; Colonna MT; Cooper Black; Curlz MT; Edwardian Script ITC; Elephant; Engravers MT;
        Felix Titling; Footlight MT Light; Forte; Freestyle Script; French Script MT; Garamond; Gigi;
        Goudy Old Style; Goudy Stout; Gungsuh; Harlow Solid Italic; Harrington; High Tower Text;
        Imprint MT Shadow; Informal Roman; Ink Free; Jokerman; Juice ITC; Kristen ITC; Kunstler Script;
        Lucida Bright; Lucida Calligraphy; Lucida Fax; Lucida Handwriting; MS PMincho; Magneto;
        Matura MT Script Capitals; Microsoft Himalaya; Microsoft Uighur; Microsoft Yi Baiti; Mistral;
        Modern No. 20; Mongolian Baiti; Monotype Corsiva; Niagara Engraved; Niagara Solid;
        Old English Text MT; PMingLiU-ExtB; PMingLiU; Palace Script MT; Papyrus; Parchment;
        Perpetua Titling MT; Perpetua; Poor Richard; Pristina; Rage Italic; Ravie; Rockwell Condensed;
        Rockwell Extra Bold; Rockwell; Script MT Bold; Segoe Print; Segoe Script; Tempus Sans ITC;
        Viner Hand ITC; Vivaldi; Vladimir Script; Wide Latin""",
    "mono": """BatangChe; Consolas; GungsuhChe; Lucida Console; Lucida Sans Typewriter; MS Gothic;
        MS Mincho; MingLiU-ExtB; MingLiU_HKSCS-ExtB; MingLiU_HKSCS; MingLiU; NSimSun;
        OCR A Extended; SimSun-ExtB; SimSun""",
    "carlito": """Calibri Light; Candara; Corbel; Ebrima; Gadugi; Gill Sans MT Condensed;
        Gill Sans MT Ext Condensed Bold; Gill Sans MT; Javanese Text; Leelawadee UI Semilight;
        Leelawadee UI; Leelawadee; Malgun Gothic Semilight; Malgun Gothic; Microsoft JhengHei Light;
        Microsoft JhengHei UI Light; Microsoft JhengHei UI; Microsoft JhengHei; Microsoft New Tai Lue;
        Microsoft PhagsPa; Microsoft Tai Le; Microsoft YaHei Light; Microsoft YaHei UI Light;
        Microsoft YaHei UI; Microsoft YaHei; Myanmar Text; Nirmala UI Semilight; Nirmala UI;
        Segoe UI Black; Segoe UI Emoji; Segoe UI Historic; Segoe UI Light; Segoe UI Semibold;
        Segoe UI Semilight; Segoe UI Symbol; Segoe UI; Tw Cen MT Condensed Extra Bold;
        Tw Cen MT Condensed; Tw Cen MT; Yu Gothic Light; Yu Gothic Medium; Yu Gothic UI Light;
        Yu Gothic UI Semibold; Yu Gothic UI Semilight; Yu Gothic UI; Yu Gothic""",
    "caladea": """Cambria Math; Constantia; Georgia; Sitka Banner; Sitka Display; Sitka Heading;
        Sitka Small; Sitka Subheading; Sitka Text; Sylfaen""",
}

# The rows whose own figures are published (ascent, descent, bucket count):
# they keep them over the source font's. Their widths still come from the
# source font, which is why the largest width and the character counts of
# these rows differ from the Windows faces'.
PUBLISHED = {
    0: (997, -199, 161),
    9: (905, -211, 1919),
    12: (905, -211, 1919),
    15: (858, -141, 17241),
    104: (833, -299, 1373),
    163: (1000, 0, 148),
    168: (1250, -1020, 179),
    200: (859, -140, 10967),
    208: (1088, -241, 18733),
    211: (592, -407, 237),
    302: (859, -140, 32),
    365: (880, -221, 14332),
}

# Symbol faces whose glyphs are all private-use characters, which no source
# font has: they keep only the width of the space, and sit on the baseline.
SPACE_ONLY = {"HoloLens MDL2 Assets", "Segoe MDL2 Assets"}

# The 258 standard glyph names of the TrueType post table (indices 0 to 257).
MAC_GLYPH_NAMES = """.notdef .null nonmarkingreturn space exclam quotedbl numbersign dollar
    percent ampersand quotesingle parenleft parenright asterisk plus comma hyphen period slash
    zero one two three four five six seven eight nine colon semicolon less equal greater
    question at A B C D E F G H I J K L M N O P Q R S T U V W X Y Z bracketleft backslash
    bracketright asciicircum underscore grave a b c d e f g h i j k l m n o p q r s t u v w x
    y z braceleft bar braceright asciitilde Adieresis Aring Ccedilla Eacute Ntilde Odieresis
    Udieresis aacute agrave acircumflex adieresis atilde aring ccedilla eacute egrave
    ecircumflex edieresis iacute igrave icircumflex idieresis ntilde oacute ograve ocircumflex
    odieresis otilde uacute ugrave ucircumflex udieresis dagger degree cent sterling section
    bullet paragraph germandbls registered copyright trademark acute dieresis notequal AE
    Oslash infinity plusminus lessequal greaterequal yen mu partialdiff summation product pi
    integral ordfeminine ordmasculine Omega ae oslash questiondown exclamdown logicalnot
    radical florin approxequal Delta guillemotleft guillemotright ellipsis nonbreakingspace
    Agrave Atilde Otilde OE oe endash emdash quotedblleft quotedblright quoteleft quoteright
    divide lozenge ydieresis Ydieresis fraction currency guilsinglleft guilsinglright fi fl
    daggerdbl periodcentered quotesinglbase quotedblbase perthousand Acircumflex Ecircumflex
    Aacute Edieresis Egrave Iacute Icircumflex Idieresis Igrave Oacute Ocircumflex apple
    Ograve Uacute Ucircumflex Ugrave dotlessi circumflex tilde macron breve dotaccent ring
    cedilla hungarumlaut ogonek caron Lslash lslash Scaron scaron Zcaron zcaron brokenbar Eth
    eth Yacute yacute Thorn thorn minus multiply onesuperior twosuperior threesuperior onehalf
    onequarter threequarters franc Gbreve gbreve Idotaccent Scedilla scedilla Cacute cacute
    Ccaron ccaron dcroat""".split()
assert len(MAC_GLYPH_NAMES) == 258

ROW_COUNT = 366


def parse_rows(text):
    """The rows (family, style) in order, from the lines "- X, rows a to b: ..."."""
    rows = []
    pattern = re.compile(r"^- ([A-Z]), rows? (\d+)(?: to (\d+))?: (.*)\.$")
    for line in text.splitlines():
        m = pattern.match(line.strip())
        if not m:
            continue
        first = int(m.group(2))
        last = int(m.group(3)) if m.group(3) else first
        if len(rows) != first:
            sys.exit("row list: line %s starts at %d, expected %d" % (m.group(1), first, len(rows)))
        for entry in m.group(4).split("; "):
            e = re.match(r"^(.+?)(?: \((.+)\))?$", entry)
            family = e.group(1)
            styles = e.group(2).split(", ") if e.group(2) else ["—"]
            for style in styles:
                rows.append((family, "" if style == "—" else style))
        if len(rows) != last + 1:
            sys.exit("row list: line %s ends at %d, expected %d" % (m.group(1), len(rows) - 1, last))
    if len(rows) != ROW_COUNT:
        sys.exit("row list: %d rows, expected %d" % (len(rows), ROW_COUNT))
    return rows


def check_order(rows):
    """A family sorts after every longer family that begins with it; styles by
    bytes with the plain style last; no pair twice."""
    def family_key(f):
        return f.encode() + b"\xff"

    def style_key(s):
        return s.encode() if s else b"\xff"

    keys = [(family_key(f), style_key(s)) for f, s in rows]
    if keys != sorted(keys) or len(set(keys)) != len(keys):
        sys.exit("row list: rows out of the documented order")


def style_slot(family, style):
    bold = bool(re.search(r"Bold|Demi|Black|Heavy|Semibold", style + " " + family))
    italic = bool(re.search(r"Italic|Oblique", style + " " + family))
    return (1 if bold else 0) + (2 if italic else 0)


def tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    result = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        result[tag.decode("latin-1")] = data[offset:offset + length]
    return result


def read_cmap(cmap):
    """Unicode BMP code -> glyph id, from a (3,10) format 12 or (3,1)/(0,x) format 4 subtable."""
    count = struct.unpack(">H", cmap[2:4])[0]
    subtables = {}
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        subtables[(platform, encoding)] = offset
    result = {}
    for key in ((3, 10), (3, 1), (0, 4), (0, 3)):
        if key not in subtables:
            continue
        sub = cmap[subtables[key]:]
        fmt = struct.unpack(">H", sub[0:2])[0]
        if fmt == 12:
            groups = struct.unpack(">I", sub[12:16])[0]
            for g in range(groups):
                start, end, gid = struct.unpack(">III", sub[16 + 12 * g:28 + 12 * g])
                for c in range(start, min(end, 0xFFFF) + 1):
                    result[c] = gid + c - start
            return result
        if fmt == 4:
            segs = struct.unpack(">H", sub[6:8])[0] // 2
            ends = struct.unpack(">%dH" % segs, sub[14:14 + 2 * segs])
            base = 16 + 2 * segs
            starts = struct.unpack(">%dH" % segs, sub[base:base + 2 * segs])
            deltas = struct.unpack(">%dh" % segs, sub[base + 2 * segs:base + 4 * segs])
            range_base = base + 4 * segs
            offsets = struct.unpack(">%dH" % segs, sub[range_base:range_base + 2 * segs])
            for s in range(segs):
                for c in range(starts[s], ends[s] + 1):
                    if c == 0xFFFF:
                        continue
                    if offsets[s] == 0:
                        gid = (c + deltas[s]) & 0xFFFF
                    else:
                        at = range_base + 2 * s + offsets[s] + 2 * (c - starts[s])
                        gid = struct.unpack(">H", sub[at:at + 2])[0]
                        if gid:
                            gid = (gid + deltas[s]) & 0xFFFF
                    if gid:
                        result[c] = gid
            return result
    sys.exit("no Unicode cmap")


def read_post_names(post, glyphs):
    """Glyph id -> name from a format 2 post table (empty for other formats)."""
    if struct.unpack(">I", post[0:4])[0] != 0x00020000:
        return {}
    count = struct.unpack(">H", post[32:34])[0]
    indices = struct.unpack(">%dH" % count, post[34:34 + 2 * count])
    strings = []
    at = 34 + 2 * count
    while at < len(post):
        n = post[at]
        strings.append(post[at + 1:at + 1 + n].decode("latin-1"))
        at += 1 + n
    names = {}
    for gid, index in enumerate(indices[:glyphs]):
        if index < 258:
            names[gid] = MAC_GLYPH_NAMES[index]
        elif index - 258 < len(strings):
            names[gid] = strings[index - 258]
    return names


def round_div(value, units):
    return (value * 1000 + units // 2) // units


def trunc_div(value, units):
    q = abs(value) * 1000 // units
    return -q if value < 0 else q


def read_truetype(path):
    t = tables(open(path, "rb").read())
    units = struct.unpack(">H", t["head"][18:20])[0]
    ascender, descender = struct.unpack(">hh", t["hhea"][4:8])
    if ascender == 0 and descender == 0:
        ascender, descender = struct.unpack(">hh", t["OS/2"][68:72])
    metrics = struct.unpack(">H", t["hhea"][34:36])[0]
    glyphs = struct.unpack(">H", t["maxp"][4:6])[0]
    advances = [struct.unpack(">H", t["hmtx"][4 * i:4 * i + 2])[0] for i in range(metrics)]
    widths = [0] * 65536
    cmap = read_cmap(t["cmap"])
    for c, gid in cmap.items():
        if gid < glyphs:
            widths[c] = round_div(advances[min(gid, metrics - 1)], units)
    names = {}
    post_names = read_post_names(t["post"], glyphs)
    for c, gid in cmap.items():
        if gid in post_names:
            names.setdefault(post_names[gid], c)
    return widths, trunc_div(ascender, units), min(0, trunc_div(descender, units)), names


def glyph_unicode(name, names):
    m = re.match(r"^uni([0-9A-F]{4})$", name) or re.match(r"^u([0-9A-F]{4})$", name)
    if m:
        return int(m.group(1), 16)
    return names.get(name)


def read_afm(path, names):
    widths = [0] * 65536
    bbox = None
    unmapped = 0
    for line in open(path, encoding="latin-1"):
        if line.startswith("FontBBox"):
            bbox = [int(float(v)) for v in line.split()[1:5]]
        if not line.startswith("C "):
            continue
        fields = dict(f.strip().split(" ", 1) for f in line.split(";") if f.strip())
        code = glyph_unicode(fields["N"], names)
        if code is None:
            unmapped += 1
            continue
        if widths[code] == 0:
            widths[code] = int(round(float(fields["WX"])))
    if unmapped:
        sys.stderr.write("%s: %d glyph names without a Unicode value\n" % (path, unmapped))
    return widths, bbox[3], min(0, bbox[1])


def main():
    rows = parse_rows(open(sys.argv[1], encoding="utf-8").read())
    check_order(rows)
    classes = dict(COMPATIBLE)
    for cls, text in SUBSTITUTES.items():
        for family in (f.strip() for f in text.split(";")):
            if family in classes:
                sys.exit("family listed twice: " + family)
            classes[family] = cls
    families = set(f for f, _ in rows)
    for family in classes:
        if family not in families:
            sys.exit("unknown family in the source table: " + family)

    # Glyph names of the TrueType fonts, for the .afm glyphs.
    truetype = {}
    names = {}
    for cls in ("sans", "serif", "mono", "carlito", "caladea"):
        for path in SOURCES[cls]:
            truetype[path] = read_truetype(path)
            for name, code in truetype[path][3].items():
                names.setdefault(name, code)

    blobs = {}  # path -> (array name, compressed bytes, ascent, descent, characters)
    out_rows = []
    for family, style in rows:
        cls = classes.get(family, "sans")
        path = SOURCES[cls][style_slot(family, style)]
        source = path
        if family in SPACE_ONLY:
            path = path + " (the space only)"
        if path not in blobs:
            if source.endswith(".ttf"):
                widths, ascent, descent, _ = truetype[source]
            else:
                widths, ascent, descent = read_afm(source, names)
            if family in SPACE_ONLY:
                widths = [w if code == 0x20 else 0 for code, w in enumerate(widths)]
                descent = 0
            raw = struct.pack("<Q", 65536) + struct.pack("<65536H", *widths)
            chars = sum(1 for w in widths if w)
            blobs[path] = ("l_Widths%02d" % len(blobs), zlib.compress(raw, 9), ascent, descent, chars)
        out_rows.append((family, style, path, blobs[path]))

    w = sys.stdout.write
    w("// Generated by scripts/gen/font_metrics.py; do not edit. See the script for\n")
    w("// the font file behind every row.\n\n")
    for path, (name, data, _, _, chars) in blobs.items():
        w("// %s: %d characters\n" % (path, chars))
        w("const unsigned char %s[%d] = {\n" % (name, len(data)))
        for i in range(0, len(data), 20):
            w("    " + ",".join("%d" % b for b in data[i:i + 20]) + ",\n")
        w("};\n\n")
    w("const FontMetricsRow l_FontMetricsRows[%d] = {\n" % ROW_COUNT)
    for index, (family, style, path, (name, data, ascent, descent, chars)) in enumerate(out_rows):
        buckets = max(31, (chars * 5 // 8) | 1)
        if index in PUBLISHED:
            ascent, descent, buckets = PUBLISHED[index]
        w('    {"%s", "%s", %d, %d, %s, sizeof(%s), %d}, // %d: %s\n'
          % (family, style, ascent, descent, name, name, buckets, index, path.rsplit("/", 1)[1]))
    w("};\n")


if __name__ == "__main__":
    main()
