#!/usr/bin/env python3
"""One-off generation of Folvex/DAL/Fonts/EncodingTables.inc: the glyph-name
tables behind the process-wide TextEnc instances.

Usage: glyph_name_tables.py TABLES.md GS_RESOURCE_DIR > Folvex/DAL/Fonts/EncodingTables.inc

Sources:
- TABLES.md: the Markdown description of the glyph-name tables (the section
  whose heading ends in "Glyph-name encodings"). It lists the edits applied to
  the published lists and the whole of the LucidaMath and Additional tables.
- The byte encodings of ISO 32000-1 Annex D as Ghostscript defines them
  (libgs10-common, Resource/Init/gs_*_e.ps), dumped by running `gs`.
- The Adobe Glyph List 2.0 (2002-09-20) as Ghostscript ships it in
  GS_RESOURCE_DIR/Init/gs_agl.ps: 4,200 one-code names plus 81 names that map
  to a sequence of code points, kept there as comment lines.
- The ITC Zapf Dingbats Glyph List 2.0 (2002-09-20): the fourth column of
  GS_RESOURCE_DIR/Decoding/Unicode.

Every table starts with ".notdef" 0, gathers its rows in one group per first
character (each group followed by a separator row {nullptr, 1}) and ends
with {nullptr, 0}. Within a group rows keep the order of their source."""
import os
import re
import subprocess
import sys

doc_path, gs_dir = sys.argv[1], sys.argv[2]


def section(path):
    lines = open(path, encoding="utf-8").read().splitlines()
    start = next(i for i, l in enumerate(lines) if re.match(r"^# .*Glyph-name encodings\s*$", l))
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("# "))
    return lines[start:end]


DOC = section(doc_path)


def bullet(prefix):
    """The text of the bullet that starts with prefix plus its indented sub-bullets."""
    for i, line in enumerate(DOC):
        if line.startswith(prefix):
            out = [line]
            for follow in DOC[i + 1:]:
                if follow.startswith("  "):
                    out.append(follow)
                elif follow.strip():
                    break
            return out
    raise SystemExit("missing bullet " + prefix)


def quoted_pairs(text, code_pattern):
    return [(n, int(c, 16)) for n, c in re.findall(r'"([^"]+)"(?: gives)? ' + code_pattern, text)]


# ---- byte encodings from Ghostscript

def gs_encoding(name):
    out = subprocess.run(["gs", "-q", "-dNODISPLAY", "-dNOSAFER", "-c",
                          f"/{name} findencoding {{ == }} forall quit"],
                         check=True, capture_output=True, text=True).stdout.split()
    assert len(out) == 256, name
    return {code: n.lstrip("/") for code, n in enumerate(out) if n != "/.notdef"}


standard = gs_encoding("StandardEncoding")
assert len(standard) == 149

mac_roman_source = gs_encoding("MacRomanEncoding")
mac_roman = dict(mac_roman_source)
assert mac_roman[0xCA] == "space"
mac_roman[0xCA] = "nbspace"

win_ansi = gs_encoding("WinAnsiEncoding")
for code in [c for c, n in win_ansi.items() if n == "bullet" and c != 0x95]:
    del win_ansi[code]
assert win_ansi[0xA0] == "space" and win_ansi[0xAD] == "hyphen"
win_ansi[0xA0] = "nbspace"
win_ansi[0xAD] = "softhyphen"
assert win_ansi[0x80] == "Euro" and win_ansi[0x8E] == "Zcaron" and win_ansi[0x9E] == "zcaron"

mac_expert = gs_encoding("MacExpertEncoding")
pdf_doc = gs_encoding("PDFDocEncoding")
assert pdf_doc[0xA0] == "Euro" and 0xAD not in pdf_doc
symbol = gs_encoding("SymbolEncoding")
assert len(symbol) == 189

dingbats = gs_encoding("DingbatsEncoding")
extra = quoted_pairs(" ".join(bullet("- `g_IntEncZapfDingbats`:")), r"0x([0-9A-F]{2})")
assert len(extra) == 14
for n, code in extra:
    assert code not in dingbats
    dingbats[code] = n
assert len(dingbats) == 202

mac_os = dict(mac_roman_source)
changes = quoted_pairs(" ".join(bullet("- `g_IntEncMacOS`:")), r"0x([0-9A-F]{2})")
assert len(changes) == 16
for n, code in changes:
    mac_os[code] = n
del mac_os[0xCA]
assert "currency" not in mac_os.values()

BYTE = [("s_Standard", standard), ("s_MacRoman", mac_roman), ("s_WinAnsi", win_ansi),
        ("s_MacExpert", mac_expert), ("s_PDF", pdf_doc), ("s_Symbol", symbol),
        ("s_ZapfDingbats", dingbats), ("s_MacOS", mac_os)]
for table, rows in BYTE:
    names = list(rows.values())
    assert len(names) == len(set(names)), table + " has a name twice"

symbol_shifted = {code + 0xF000: n for code, n in symbol.items()}

# ---- Unicode tables

agl = []
seen = set()
in_list = False
for line in open(os.path.join(gs_dir, "Init", "gs_agl.ps"), encoding="latin-1"):
    if line.startswith("/AdobeGlyphList"):
        in_list = True
        continue
    if in_list and line.startswith(".dicttomark"):
        break
    if not in_list:
        continue
    m = re.match(r"^(?:% )?/(\S+)((?: 16#[0-9A-F]+)+)\s*$", line)
    assert m, line
    codes = [int(c, 16) for c in re.findall(r"16#([0-9A-F]+)", m.group(2))]
    # A name mapped to a sequence keeps the first code point.
    agl.append([m.group(1), codes[0]])
    seen.add(m.group(1))
assert len(agl) == 4281 and len(seen) == 4281
sequences = sum(1 for line in open(os.path.join(gs_dir, "Init", "gs_agl.ps"), encoding="latin-1")
                if re.match(r"^% /\S+ 16#", line))
assert sequences == 81

adobe_edits = quoted_pairs(" ".join(bullet("- `g_UniEncAdobe`:")), r"U\+([0-9A-F]{4})")
added = []
for n, code in adobe_edits:
    row = next((r for r in agl if r[0] == n), None)
    if row:
        row[1] = code
    else:
        added.append([n, code])
assert sorted(n for n, _ in added) == ["rightanglene", "rightanglenw", "rightanglese", "rightanglesw"]
adobe = agl + added
assert all(code <= 0xFFFF for _, code in adobe)

zapf = []
for line in open(os.path.join(gs_dir, "Decoding", "Unicode"), encoding="latin-1"):
    if not line.startswith("16#"):
        continue
    cols = line.rstrip("\n").split("  ")
    if len(cols) >= 4 and cols[3].strip():
        zapf += [[n, int(cols[0][3:], 16)] for n in cols[3].split(" ")]
assert len(zapf) == 201
assert set(n for n, _ in zapf) | {"space"} == set(dingbats.values())
zapf.sort(key=lambda r: r[0])
zapf_text = " ".join(bullet("- `g_UniEncZapfDingbats`:"))
pua = quoted_pairs(zapf_text.split("private-use area:", 1)[1], r"U\+([0-9A-F]{4})")
assert len(pua) == 14
for n, code in pua:
    next(r for r in zapf if r[0] == n)[1] = code
zapf.append(["space", 0x20])

lucida_text = " ".join(bullet("- `g_UniEncLucidaMath`"))
lucida = quoted_pairs(lucida_text, r"U\+([0-9A-F]{4})")
assert [n for n, _ in lucida] == ["bullet", "fraction"]
uni = re.search(r"map to that code point: ([^;]+);", lucida_text).group(1).split(", ")
lucida += [[n, int(n[3:], 16)] for n in uni]
private = re.search(r"U\+E000 to U\+E048: (.+?) \(so ", lucida_text).group(1).split(", ")
assert len(uni) == 54 and len(private) == 73
lucida += [[n, 0xE000 + i] for i, n in enumerate(private)]
assert len(lucida) == 129

additional = []
for line in bullet("- `g_UniEncAdditional`")[1:]:
    body = line.strip()[2:].split(": ", 1)[1].rstrip(".")
    for entry in body.split("; "):
        code, names = entry.split(" ", 1)
        additional += [[n, int(code, 16)] for n in names.split(", ")]
assert len(additional) == 888

UNICODE = [("s_UniAdobe", adobe), ("s_UniZapfDingbats", zapf),
           ("s_UniLucidaMath", lucida), ("s_UniAdditional", additional)]


# ---- output

def c_string(name):
    assert re.match(r"^[\x21-\x7E]+$", name) and '"' not in name and "\\" not in name, name
    return '"' + name + '"'


def emit(table, rows, comment):
    """rows: (name, code) in source order."""
    groups = {}
    for n, code in rows:
        assert n != ".notdef"
        groups.setdefault(n[0], []).append((n, code))
    assert "." not in groups
    out = [f"// {comment}", f"const TextEnc::GlyphName {table}[] = {{",
           '    {".notdef", 0x0000},', "    {nullptr, 1},"]
    for first in sorted(groups):
        for n, code in groups[first]:
            out.append(f"    {{{c_string(n)}, 0x{code:04X}}},")
        out.append("    {nullptr, 1},")
    out.append("    {nullptr, 0},")
    out.append("};")
    return out


out = ["// Generated by scripts/gen/glyph_name_tables.py; do not edit by hand.",
       "// Byte encodings after ISO 32000-1 Annex D, the Adobe Glyph List 2.0 and the",
       "// ITC Zapf Dingbats Glyph List 2.0 (as Ghostscript ships them), with the",
       "// changes this library makes to them, and its own LucidaMath and Additional",
       "// name tables. Rows are grouped by the first character of the name.",
       ""]
labels = {"s_Standard": "StandardEncoding", "s_MacRoman": "MacRomanEncoding, 0xCA named nbspace",
          "s_WinAnsi": "WinAnsiEncoding, one row per name",
          "s_MacExpert": "MacExpertEncoding", "s_PDF": "PDFDocEncoding",
          "s_Symbol": "built-in encoding of the Symbol font",
          "s_ZapfDingbats": "built-in encoding of the ZapfDingbats font",
          "s_MacOS": "the Mac OS Roman character set"}
for table, rows in BYTE:
    out += emit(table, [(n, c) for c, n in sorted(rows.items())], labels[table]) + [""]
out += emit("s_SymbolShifted", [(n, c) for c, n in sorted(symbol_shifted.items())],
            "Symbol names at their code plus 0xF000") + [""]
unicode_labels = {"s_UniAdobe": "Adobe Glyph List: one UTF-16 code unit per name",
                  "s_UniZapfDingbats": "ITC Zapf Dingbats names",
                  "s_UniLucidaMath": "names of a mathematical font family",
                  "s_UniAdditional": "further TeX, Arabic, mathematical and typographic names"}
for table, rows in UNICODE:
    out += emit(table, [tuple(r) for r in rows], unicode_labels[table]) + [""]
sys.stdout.write("\n".join(out).rstrip("\n") + "\n")
