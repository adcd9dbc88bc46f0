#!/usr/bin/env python3
"""Writes docview's glyph tables: the built-in fonts of the viewer, the ROM
font of the emulated adapter, and the emulated PC's copy of the Polish letters.

Where the glyphs come from
  The code page 437 glyphs are read from the VGA console fonts of Debian's
  console-setup-linux package (/usr/share/consolefonts): FullGreek-VGA8,
  -VGA14 and -VGA16, which draw the whole line-drawing set, and for the four
  letters they lack (å ì Å ò) Uni2-VGA8, Uni1-VGA14 and Uni2-VGA16 of the
  same family. Each code gets the glyph that the font's own Unicode table maps
  to the code's code page 437 character (the list in
  src/platform/emulated/code_page_437.cpp).
  Licence: the package's copyright file (/usr/share/doc/console-setup-linux/
  copyright, a link to keyboard-configuration's) says "All console fonts are
  public domain by nature."

Drawn here, in the style of those fonts
  - the 17 Polish letters that replace code page 437 glyphs at their Latin 2
    codes (ó is A2h in both code pages and keeps the font's glyph);
  - the few code page 437 signs that no font of the package carries at a
    height (the 8-line fonts also map the Greek letters to wrong glyphs);
    ⌐ is ¬ mirrored wherever a font lacks it.

Usage
  python3 tools/fontgen/fontgen.py [--check] [--fonts DIR] [--root DIR] [--preview DIR]
    --check        write nothing; fail, naming the file, where a committed table
                   is not what the generator writes (tools/lint.sh runs this)
    --fonts DIR    the console fonts (default /usr/share/consolefonts)
    --root DIR     the repository to write into (default: this file's)
    --preview DIR  also draw the Polish letters and the fonts as PNG pictures
Nothing in the build runs this; its output is committed.
"""

import argparse
import gzip
import os
import re
import struct
import sys
import zlib

HEIGHTS = (8, 14, 16)

# Code page 437 fonts per height: the first that maps a character gives it.
SOURCES = {
    8: ("FullGreek-VGA8", "Uni2-VGA8"),
    14: ("FullGreek-VGA14", "Uni1-VGA14"),
    16: ("FullGreek-VGA16", "Uni2-VGA16"),
}

# Glyphs FullGreek-VGA14 maps wrongly (¼ to œ, · to a raised dot), taken
# from the other font of that height instead.
PREFERRED = {14: {"¼": "Uni1-VGA14", "·": "Uni1-VGA14"}}

# Characters the fonts draw under another code point: the pointers ► and ◄
# as the triangles, the no-break space as the space.
STAND_INS = {0x25BA: 0x25B6, 0x25C4: 0x25C0, 0x00A0: 0x0020}

# The Polish letters at their Latin 2 codes, the order of the letter tables.
POLISH_CODES = {
    "Ą": 0xA4, "Ć": 0x8F, "Ę": 0xA8, "Ł": 0x9D, "Ń": 0xE3, "Ó": 0xE0, "Ś": 0x97,
    "Ż": 0xBD, "Ź": 0x8D, "ą": 0xA5, "ć": 0x86, "ę": 0xA9, "ł": 0x88, "ń": 0xE4,
    "ś": 0x98, "ż": 0xBE, "ź": 0xAB,
}

# Letters whose rows are fixed: the drawings below must keep them exactly.
FIXED_ROWS = {
    (16, "Ą"): "00 00 10 38 6C C6 C6 FE C6 C6 C6 C6 0C 18 0E 00",
    (16, "Ż"): "18 18 FF C3 86 0C 18 30 60 C1 C3 FF 00 00 00 00",
    (14, "Ą"): "00 00 10 38 6C C6 C6 FE C6 C6 C6 0C 18 0E",
    (8, "Ł"): "F0 6C 78 70 E2 66 FE 00",
}

# The Polish letters, drawn on the fonts' own base letters. Accented capitals
# are a row shorter under the accent, as the fonts draw É, Ñ and Ö; a letter
# with an ogonek makes room for it the way the fonts make room for a
# descender (raised a row at 14 lines, shortened at 8).
# At 8 lines a capital under a two-row accent would be no taller than its
# small letter, so Ć Ń Ó Ś keep six of the capital's seven rows under a
# one-row accent set over an empty shoulder or notch, as the fonts draw Ö and
# Ä. Ż and Ź have a bar where the accent would go, and a mark touching the bar
# is lost in it: they keep the room the fonts give Ë and É, and are told from
# ż and ź by the capital's full width and heavy beaks.
POLISH = {
    16: """
       Ą        Ć        Ę        Ł        Ń        Ó
    ........ ....##.. ........ ........ ....##.. ....##..
    ........ ...##... ........ ........ ...##... ...##...
    ...#.... ........ #######. ####.... ........ ........
    ..###... ..####.. .##..##. .##..... ##...##. .#####..
    .##.##.. .##..##. .##...#. .##..... ###..##. ##...##.
    ##...##. ##....#. .##.#... .##.##.. ####.##. ##...##.
    ##...##. ##...... .####... .####... #######. ##...##.
    #######. ##...... .##.#... .###.... ##.####. ##...##.
    ##...##. ##...... .##..... ###..... ##..###. ##...##.
    ##...##. ##....#. .##...#. .##...#. ##...##. ##...##.
    ##...##. .##..##. .##..##. .##..##. ##...##. ##...##.
    ##...##. ..####.. #######. #######. ##...##. .#####..
    ....##.. ........ ....##.. ........ ........ ........
    ...##... ........ ...##... ........ ........ ........
    ....###. ........ ....###. ........ ........ ........
    ........ ........ ........ ........ ........ ........

       Ś        Ż        Ź        ą        ć        ę
    ....##.. ...##... ....##.. ........ ........ ........
    ...##... ...##... ...##... ........ ........ ........
    ........ ######## ........ ........ ....##.. ........
    .#####.. ##....## ######## ........ ...##... ........
    ##...##. #....##. ##....## ........ ........ ........
    ##...##. ....##.. #....##. .####... .#####.. .#####..
    .##..... ...##... ....##.. ....##.. ##...##. ##...##.
    ..###... ..##.... ...##... .#####.. ##...... #######.
    ....##.. .##..... ..##.... ##..##.. ##...... ##......
    ##...##. ##.....# .##....# ##..##.. ##...... ##......
    ##...##. ##....## ##....## ##..##.. ##...##. ##...##.
    .#####.. ######## ######## .###.##. .#####.. .#####..
    ........ ........ ........ ....##.. ........ ....##..
    ........ ........ ........ ...##... ........ ...##...
    ........ ........ ........ ....###. ........ ....###.
    ........ ........ ........ ........ ........ ........

       ł        ń        ś        ż        ź
    ........ ........ ........ ........ ........
    ........ ........ ........ ........ ........
    ..###... ....##.. ....##.. ...##... ....##..
    ...##... ...##... ...##... ...##... ...##...
    ...##... ........ ........ ........ ........
    ...##.## ##.###.. .#####.. #######. #######.
    ...####. .##..##. ##...##. ##..##.. ##..##..
    ...###.. .##..##. .##..... ...##... ...##...
    ..###... .##..##. ..###... ..##.... ..##....
    ...##... .##..##. ....##.. .##..... .##.....
    ...##... .##..##. ##...##. ##...##. ##...##.
    ..####.. .##..##. .#####.. #######. #######.
    ........ ........ ........ ........ ........
    ........ ........ ........ ........ ........
    ........ ........ ........ ........ ........
    ........ ........ ........ ........ ........
""",
    14: """
       Ą        Ć        Ę        Ł        Ń        Ó
    ........ ....##.. ........ ........ ....##.. ....##..
    ........ ...##... ........ ........ ...##... ...##...
    ...#.... ........ #######. ........ ........ ........
    ..###... ..####.. .##..##. ####.... ##...##. .#####..
    .##.##.. .##..##. .##...#. .##..... ###..##. ##...##.
    ##...##. ##....#. .##.#... .##.##.. ####.##. ##...##.
    ##...##. ##...... .####... .####... #######. ##...##.
    #######. ##...... .##.#... .###.... ##.####. ##...##.
    ##...##. ##...... .##...#. ###..... ##..###. ##...##.
    ##...##. ##....#. .##..##. .##...#. ##...##. ##...##.
    ##...##. .##..##. #######. .##..##. ##...##. ##...##.
    ....##.. ..####.. ....##.. #######. ##...##. .#####..
    ...##... ........ ...##... ........ ........ ........
    ....###. ........ ....###. ........ ........ ........

       Ś        Ż        Ź        ą        ć        ę
    ....##.. ...##... ....##.. ........ ........ ........
    ...##... ...##... ...##... ........ ....##.. ........
    ........ ........ ........ ........ ...##... ........
    .#####.. #######. #######. ........ ..##.... ........
    ##...##. ##...##. ##...##. ........ ........ ........
    ##...##. #....##. #....##. .####... .#####.. .#####..
    .##..... ....##.. ....##.. ....##.. ##...##. ##...##.
    ..###... ...##... ...##... .#####.. ##...... #######.
    ....##.. ..##.... ..##.... ##..##.. ##...... ##......
    ##...##. .##...#. .##...#. ##..##.. ##...... ##...##.
    ##...##. ##...##. ##...##. .###.##. ##...##. .#####..
    .#####.. #######. #######. ....##.. .#####.. ....##..
    ........ ........ ........ ...##... ........ ...##...
    ........ ........ ........ ....###. ........ ....###.

       ł        ń        ś        ż        ź
    ........ ........ ........ ........ ........
    ........ ....##.. ....##.. ........ ....##..
    ........ ...##... ...##... ...##... ...##...
    ..###... ..##.... ..##.... ...##... ..##....
    ...##... ........ ........ ........ ........
    ...##.## ##.###.. .#####.. #######. #######.
    ...####. .##..##. ##...##. ##..##.. ##..##..
    ...###.. .##..##. .##..... ...##... ...##...
    ..###... .##..##. ..###... ..##.... ..##....
    ...##... .##..##. ....##.. .##..... .##.....
    ...##... .##..##. ##...##. ##...##. ##...##.
    ..####.. .##..##. .#####.. #######. #######.
    ........ ........ ........ ........ ........
    ........ ........ ........ ........ ........
""",
    8: """
       Ą        Ć        Ę        Ł        Ń        Ó
    ..###... .....##. #######. ####.... ...##... .....##.
    .##.##.. ..###... .##...#. .##.##.. ##...##. ..###...
    ##...##. .##.##.. .##.#... .####... ###..##. .##.##..
    #######. ##...... .####... .###.... ####.##. ##...##.
    ##...##. ##...... .##...#. ###...#. ##.####. ##...##.
    ##...##. .##.##.. #######. .##..##. ##..###. .##.##..
    ....##.. ..###... ....##.. #######. ##...##. ..###...
    .....##. ........ .....##. ........ ........ ........

       Ś        Ż        Ź        ą        ć        ę
    .....##. ...##... ....##.. ........ ....##.. ........
    ..###... ........ ...##... ........ ...##... ........
    .##.##.. #######. #######. .####... .#####.. .#####..
    .##..... ##..##.. ##..##.. ....##.. ##...##. ##...##.
    ...###.. ..##.... ..##.... .#####.. ##...... #######.
    .##.##.. .##..##. .##..##. ##..##.. ##...##. ##......
    ..###... #######. #######. .###.##. .#####.. .#####..
    ........ ........ ........ ....##.. ........ ....##..

       ł        ń        ś        ż        ź
    ..###... ....##.. ....##.. ...##... ....##..
    ...##.## ...##... ...##... ........ ...##...
    ...####. ##.###.. .######. .######. .######.
    ...###.. .##..##. ##...... .#..##.. .#..##..
    ..###... .##..##. .#####.. ...##... ...##...
    ...##... .##..##. .....##. ..##..#. ..##..#.
    ..####.. .##..##. ######.. .######. .######.
    ........ ........ ........ ........ ........
""",
}

# Code page 437 signs that no font of the package draws (rightly) at that
# height: at 8 lines the Greek letters are mapped to line-drawing glyphs, at
# 14 ⁿ to ©.
SIGNS = {
    8: """
       α        Γ        π        Σ        σ        τ
    ........ #######. ........ #######. ........ ........
    ........ .##..##. ........ ##...##. ........ ........
    .###.##. .##...#. #######. .##..... .######. .######.
    ##..##.. .##..... .##.##.. ..##.... ##..##.. ...##...
    ##..##.. .##..... .##.##.. .##..... ##..##.. ...##...
    ##..##.. .##..... .##.##.. ##...##. ##..##.. ...##...
    .###.##. ####.... .##..##. #######. .####... ....###.
    ........ ........ ........ ........ ........ ........

       Φ        Θ        Ω        δ        φ        ε
    ...#.... .#####.. .#####.. ..####.. ........ ........
    .#####.. ##...##. ##...##. .##..##. ........ ........
    ##.#.##. ##...##. ##...##. ..##.... .##.##.. .#####..
    ##.#.##. #######. ##...##. .#####.. ##.#.##. ##......
    ##.#.##. ##...##. .##.##.. ##...##. ##.#.##. .####...
    .#####.. ##...##. .##.##.. ##...##. ##.#.##. ##......
    ...#.... .#####.. ###.###. .#####.. .#####.. .#####..
    ........ ........ ........ ........ ...#.... ........

       ₧        ∞        ∩        ≡
    ######.. ........ ........ ........
    .##..##. ........ .#####.. #######.
    .#####.. .###.##. ##...##. ........
    .##...#. ##.##.## ##...##. #######.
    .##.#### ##.##.## ##...##. ........
    .##..##. .##.###. ##...##. #######.
    ####..## ........ ##...##. ........
    ........ ........ ........ ........
""",
    14: """
       ₧        ∞        ∩        ≡        ⁿ
    ........ ........ ........ ........ ........
    ........ ........ ........ ........ ........
    ........ ........ ........ ........ #.##....
    ######.. ........ ........ ........ ##.##...
    .##..##. ........ ........ #######. ##.##...
    .##..##. ........ .#####.. ........ ##.##...
    .#####.. .###.##. ##...##. ........ ##.##...
    .##...#. ##.##.## ##...##. #######. ........
    .##.#### ##.##.## ##...##. ........ ........
    .##..##. .##.###. ##...##. ........ ........
    .##..##. ........ ##...##. #######. ........
    ####..## ........ ##...##. ........ ........
    ........ ........ ........ ........ ........
    ........ ........ ........ ........ ........
""",
}


def ParseDrawings(art, height):
    """Glyphs drawn as text: a line of names, then `height` lines with one
    8-column cell a name ('#' foreground, '.' background); blocks apart by
    blank lines."""
    glyphs = {}
    lines = [line.strip() for line in art.strip("\n").splitlines()]
    at = 0
    while at < len(lines):
        if not lines[at]:
            at += 1
            continue
        names = lines[at].split()
        rows = [line.split() for line in lines[at + 1:at + 1 + height]]
        if len(rows) != height or any(len(row) != len(names) for row in rows):
            sys.exit("fontgen: drawing of %s is not %d rows of %d cells" % (names, height, len(names)))
        for column, name in enumerate(names):
            glyph = []
            for row in rows:
                cell = row[column]
                if len(cell) != 8 or set(cell) - set("#."):
                    sys.exit("fontgen: bad cell %r in the drawing of %s" % (cell, name))
                glyph.append(int(cell.replace("#", "1").replace(".", "0"), 2))
            glyphs[name] = glyph
        at += 1 + height
    return glyphs


def ReadPsf(path):
    """The glyphs of a PSF (version 1) font and its Unicode table, the first
    glyph for a character winning."""
    with gzip.open(path, "rb") as file:
        data = file.read()
    unicode_map = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [list(data[4 + i * height:4 + (i + 1) * height]) for i in range(count)]
        at = 4 + count * height
        if mode & 6:
            for index in range(count):
                in_sequence = False
                while True:
                    (value,) = struct.unpack_from("<H", data, at)
                    at += 2
                    if value == 0xFFFF:
                        break
                    if value == 0xFFFE:
                        in_sequence = True  # combining sequences name no single character
                    elif not in_sequence:
                        unicode_map.setdefault(value, index)
        return height, glyphs, unicode_map
    sys.exit("fontgen: %s is not a PSF font" % path)


def CodePage437(root):
    """The character of each code, from the emulated PC's own table."""
    with open(os.path.join(root, "src/platform/emulated/code_page_437.cpp"), encoding="utf-8") as file:
        characters = [int(value, 16) for value in re.findall(r"U'\\u([0-9A-Fa-f]{4})'", file.read())]
    if len(characters) != 256:
        sys.exit("fontgen: code_page_437.cpp lists %d characters" % len(characters))
    return characters


def Mirror(glyph):
    return [int("{:08b}".format(row)[::-1], 2) for row in glyph]


def RomGlyphs(height, fonts_dir, characters):
    fonts = {}
    for name in SOURCES[height]:
        font_height, glyphs, unicode_map = ReadPsf(os.path.join(fonts_dir, name + ".psf.gz"))
        if font_height != height:
            sys.exit("fontgen: %s is %d lines high" % (name, font_height))
        fonts[name] = (glyphs, unicode_map)
    drawn = ParseDrawings(SIGNS.get(height, ""), height)
    result = []
    for character in characters:
        glyph = drawn.get(chr(character))
        preferred = PREFERRED.get(height, {}).get(chr(character))
        order = ([fonts[preferred]] if preferred else []) + list(fonts.values())
        for wanted in (character, STAND_INS.get(character)):
            for glyphs, unicode_map in order:
                if glyph is None and wanted in unicode_map:
                    glyph = glyphs[unicode_map[wanted]]
        result.append(glyph)
    reversed_not = characters.index(0x2310)
    if result[reversed_not] is None:
        result[reversed_not] = Mirror(result[characters.index(0x00AC)])
    for code, glyph in enumerate(result):
        if glyph is None:
            sys.exit("fontgen: no %d-line glyph for U+%04X at %02Xh" % (height, characters[code], code))
    return [list(glyph) for glyph in result]


def CheckFonts(height, rom, letters):
    seen = {}
    for code, glyph in enumerate(rom):
        if any(glyph):
            if tuple(glyph) in seen:
                sys.exit("fontgen: %d-line glyphs %02Xh and %02Xh are the same" % (height, seen[tuple(glyph)], code))
            seen[tuple(glyph)] = code
    for letter, glyph in letters.items():
        if tuple(glyph) in seen:
            sys.exit("fontgen: %d-line %s looks like code %02Xh" % (height, letter, seen[tuple(glyph)]))
        seen[tuple(glyph)] = letter
    for (fixed_height, letter), rows in FIXED_ROWS.items():
        if fixed_height == height and letters[letter] != [int(value, 16) for value in rows.split()]:
            sys.exit("fontgen: %d-line %s lost its fixed rows" % (height, letter))


# The base letter of each small letter.
BASES = {"ą": "a", "ć": "c", "ę": "e", "ł": "l", "ń": "n", "ó": "o", "ś": "s", "ż": "z", "ź": "z"}


def AccentEnd(small, base):
    """The first row below a small letter's accent: the base letter's first
    row, or the row after a blank row above it (a body raised to make room,
    as the 14-line ó is)."""
    top = next(row for row, bits in enumerate(base) if bits)
    end = top
    for row in range(next(row for row, bits in enumerate(small) if bits), top):
        if not small[row]:
            end = row + 1
    return end


def CheckCapitals(height, rom, letters, characters):
    """Each capital is drawn as a capital, not as its small letter with the
    accent moved: below the small letter's accent the two glyphs are more than
    a pixel apart."""
    def Glyph(letter):
        return letters.get(letter) or rom[characters.index(ord(letter))]

    for small, base in BASES.items():
        capital = small.upper()
        top = AccentEnd(Glyph(small), Glyph(base))
        apart = sum(bin(one ^ other).count("1") for one, other in zip(Glyph(capital)[top:], Glyph(small)[top:]))
        if apart <= 1:
            sys.exit("fontgen: the %d-line %s is its small letter %s below the accent (%d pixel%s apart from row %d on): "
                     "draw it as a capital" % (height, capital, small, apart, "" if apart == 1 else "s", top))


def Rows(glyph):
    return ", ".join("0x%02X" % row for row in glyph)


def GlyphLines(font, names):
    """One glyph a line; an index comment every 16 glyphs names the Polish letters among them."""
    lines = []
    for code, glyph in enumerate(font):
        if code % 16 == 0:
            marks = ["%02Xh %s" % (c, names[c]) for c in range(code, code + 16) if c in names]
            lines.append("    // %02Xh%s" % (code, (": " + ", ".join(marks)) if marks else ""))
        lines.append("    " + Rows(glyph) + ",")
    return lines


GENERATED = "// Generated by tools/fontgen/fontgen.py; do not edit: change the generator and run it again."
SOURCE_NOTE = [
    "// Code page 437 glyphs from the VGA console fonts of Debian's console-setup-linux",
    "// (public domain); see the generator for the fonts and the drawn glyphs.",
]


def FontsCpp(builtin, names):
    out = [GENERATED,
           "// Code page 437 glyphs from the VGA console fonts of Debian's console-setup-linux",
           "// (public domain), with the Polish letters at their Latin 2 codes drawn in the same",
           "// style; see the generator for the fonts and the drawings.",
           '#include "letters/fonts.h"',
           "",
           "namespace docview {",
           "",
           "// A glyph a line, top scan line first. to_array makes a glyph too many or",
           "// too few a compile error.",
           "// clang-format off"]
    for height in HEIGHTS:
        out.append("constexpr std::array<uint8_t, 256 * %d> Font8x%d = std::to_array<uint8_t>({" % (height, height))
        out += GlyphLines(builtin[height], names)
        out.append("});")
    out += ["// clang-format on", "", "}  // namespace docview", ""]
    return out


def RomFontCpp(rom):
    out = [GENERATED] + SOURCE_NOTE + [
        '#include "platform/emulated/rom_font.h"',
        "",
        "namespace emu {",
        "",
        "namespace {",
        "",
        "// A glyph a line, top scan line first.",
        "// clang-format off",
    ]
    for height in HEIGHTS:
        out.append("constexpr uint8_t kRom8x%d[] = {" % height)
        out += GlyphLines(rom[height], {})
        out.append("};")
    out.append("// clang-format on")
    for height in HEIGHTS:
        out.append("static_assert(sizeof kRom8x%d == 256 * %d);" % (height, height))
    out += ["", "}  // namespace", "", "const uint8_t* RomFont(uint16_t height) {", "  switch (height) {"]
    for height in HEIGHTS:
        out += ["    case %d:" % height, "      return kRom8x%d;" % height]
    out += ["    default:", "      return nullptr;", "  }", "}", "", "}  // namespace emu", ""]
    return out


def LetterGlyphsCpp(letters):
    out = [GENERATED, "// The Polish letters of the viewer's built-in fonts; see the generator.",
           '#include "platform/emulated/letter_glyphs.h"',
           "",
           "namespace emu {",
           "",
           "namespace {",
           "",
           "// code, letter, then the scan lines, top first",
           "// clang-format off"]
    for height in HEIGHTS:
        out.append("constexpr LetterGlyph kLetters8x%d[] = {" % height)
        for letter, code in POLISH_CODES.items():
            out.append("    {0x%02X, U'\\u%04X',  // %s" % (code, ord(letter), letter))
            out.append("     {%s}}," % Rows(letters[height][letter]))
        out.append("};")
    out.append("// clang-format on")
    for height in HEIGHTS:
        out.append("static_assert(sizeof kLetters8x%d / sizeof kLetters8x%d[0] == kBuiltInLetterCount);" % (height, height))
    out += ["", "}  // namespace", "", "const LetterGlyph* BuiltInLetters(uint16_t height) {", "  switch (height) {"]
    for height in HEIGHTS:
        out += ["    case %d:" % height, "      return kLetters8x%d;" % height]
    out += ["    default:", "      return nullptr;", "  }", "}", "", "}  // namespace emu", ""]
    return out


def Write(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as file:
        file.write("\n".join(lines))
    print("wrote", path)


def Differs(path, lines):
    """Where the committed file is not `lines`: a message, or None."""
    try:
        with open(path, encoding="utf-8", newline="") as file:
            committed = file.read()
    except OSError as error:
        return "cannot be read (%s)" % error.strerror
    wanted = "\n".join(lines)
    if committed == wanted:
        return None
    have = committed.split("\n")
    for number, (one, other) in enumerate(zip(have, lines), 1):
        if one != other:
            return "differs from the generator's output at line %d" % number
    return "differs from the generator's output in its length (%d lines, the generator writes %d)" % (
        len(have), len(lines))


def WritePng(path, width, height, pixels):
    """An 8-bit grey picture; `pixels` holds one list of 0..255 a row."""
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def Chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + Chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
                   + Chunk(b"IDAT", zlib.compress(raw, 9)) + Chunk(b"IEND", b""))
    print("wrote", path)


def Preview(path, lines_of_glyphs, height, scale=4):
    """Lines of glyphs, drawn edge to edge as on the screen, a blank line between."""
    columns = max(len(line) for line in lines_of_glyphs)
    pixels = []
    for line in lines_of_glyphs:
        for row in range(height):
            out = []
            for glyph in line + [None] * (columns - len(line)):
                for bit in range(8):
                    on = glyph is not None and glyph[row] & (0x80 >> bit)
                    out += [230 if on else 20] * scale
            pixels += [out] * scale
        pixels += [[60] * (columns * 8 * scale)] * (2 * scale)
    WritePng(path, columns * 8 * scale, len(pixels), pixels)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Writes docview's glyph tables.")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--fonts", default="/usr/share/consolefonts")
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--preview")
    options = parser.parse_args()
    if not os.path.isdir(options.fonts):
        sys.exit("fontgen: no console fonts in %s (Debian's console-setup-linux installs them)" % options.fonts)

    characters = CodePage437(options.root)
    rom, builtin, letters = {}, {}, {}
    for height in HEIGHTS:
        rom[height] = RomGlyphs(height, options.fonts, characters)
        letters[height] = ParseDrawings(POLISH[height], height)
        if set(letters[height]) != set(POLISH_CODES):
            sys.exit("fontgen: the %d-line drawings are not the 17 letters" % height)
        CheckFonts(height, rom[height], letters[height])
        CheckCapitals(height, rom[height], letters[height], characters)
        builtin[height] = [list(glyph) for glyph in rom[height]]
        for letter, code in POLISH_CODES.items():
            builtin[height][code] = letters[height][letter]

    names = {code: letter for letter, code in POLISH_CODES.items()}
    tables = {
        "src/letters/fonts.cpp": FontsCpp(builtin, names),
        "src/platform/emulated/rom_font.cpp": RomFontCpp(rom),
        "src/platform/emulated/letter_glyphs.cpp": LetterGlyphsCpp(letters),
    }
    if options.check:
        stale = False
        for name, lines in tables.items():
            problem = Differs(os.path.join(options.root, name), lines)
            if problem:
                print("fontgen: %s %s; run tools/fontgen/fontgen.py" % (name, problem), file=sys.stderr)
                stale = True
        if stale:
            sys.exit(1)
        print("fontgen: the glyph tables are what the generator writes")
    else:
        for name, lines in tables.items():
            Write(os.path.join(options.root, name), lines)

    if options.preview:
        os.makedirs(options.preview, exist_ok=True)
        sample = "Zażółć gęślą jaźń. ZAŻÓŁĆ GĘŚLĄ JAŹŃ."
        for height in HEIGHTS:
            font = builtin[height]

            def Glyph(character):
                code = POLISH_CODES.get(character)
                return font[code] if code is not None else rom[height][characters.index(ord(character))]

            order = "ĄĆĘŁŃÓŚŻŹąćęłńóśżź"
            bases = "ACELNOSZZacelnoszz"
            Preview(os.path.join(options.preview, "letters-%d.png" % height),
                    [[Glyph(c) for c in bases], [Glyph(c) for c in order], [Glyph(c) for c in sample]],
                    height, 6)
            Preview(os.path.join(options.preview, "font-%d.png" % height),
                    [font[row * 16:row * 16 + 16] for row in range(16)], height, 3)


if __name__ == "__main__":
    main()
