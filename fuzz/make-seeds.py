#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/: a handful of cases for each
target, in the input layout its source describes. The files are committed;
run this again after changing a layout."""
import pathlib
import re

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"

# program_fuzzer.cpp: named keys by their index in pc::kNamedKeys, read from
# the header that holds them; a snap comes after the last.
PC_FACTS = (HERE.parent / "src/platform/pc_facts.h").read_text(encoding="utf-8")
KEYS = re.findall(r'^\s*\{"(\w+)", ', PC_FACTS, re.M) + ["snap"]
assert KEYS[0] == "Esc" and len(KEYS) > 27, KEYS


def keys(*items):
    """Named keys, ("byte", b), ("ext", b) and ("text", bytes)."""
    out = bytearray()
    for item in items:
        if isinstance(item, str):
            out.append(KEYS.index(item))
        elif item[0] == "byte":
            out += bytes([0x80, item[1]])
        elif item[0] == "ext":
            out += bytes([0xA0, item[1]])
        else:
            text = item[1]
            assert 1 <= len(text) <= 16
            out += bytes([0xC0 + len(text) - 1]) + text
    return bytes([len(items)]) + bytes(out)


def program(document, key_bytes, columns=80, rows=25, flags=0, open_end=False, attribute=None,
            tab=4, port=1, adapter=0, memory=0, repeat=0, status=b"", writes=b""):
    assert len(status) < 5 and len(writes) < 5
    run_flags = int(open_end) | (2 if attribute is not None else 0)
    return (bytes([columns - 1, rows - 2, flags, run_flags, attribute or 0, tab, port, adapter]) + memory.to_bytes(2, "big") +
            bytes([repeat, len(status)]) + status + bytes([len(writes)]) + writes + key_bytes + document)


def lines(document, columns=80, rows=24, start=0, limit=0, repeat=0, reads=((0, 23),) * 4):
    head = bytes([columns - 1, rows - 1, start, limit, repeat])
    for first, count in reads:
        head += first.to_bytes(2, "big") + bytes([count])
    return head + document


# keys_fuzzer.cpp: terminal types and fonts by their index there.
TERMINALS = ["xterm-256color", "xterm", "screen", "tmux-256color", "linux", "vt220",
             "rxvt-unicode-256color", "ansi"]
FONTS = ["rom16", "built-in16", "rom14", "built-in14", "rom8", "built-in8"]


def terminal_keys(terminal, font, sent, pieces=()):
    """`pieces`: the lengths (1 to 256) the bytes are cut into in turn, besides one block."""
    assert len(pieces) <= 8 and all(1 <= p <= 256 for p in pieces)
    return bytes([TERMINALS.index(terminal), FONTS.index(font), len(pieces)] + [p - 1 for p in pieces]) + sent


def letters(which, source, target, text, sequences=b""):
    def table(t):
        return bytes([t]) if isinstance(t, int) else bytes([8, len(t)]) + t
    return bytes([which]) + table(source) + table(target) + sequences + text


LAT_TEXT = "Zażółć gęślą jaźń. ZAŻÓŁĆ GĘŚLĄ JAŹŃ\r\n".encode("cp852")
MAZ_TEXT = bytes([0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA1, 0xA0]) + b" mazovia\r\n"
# A 64-bit ELF header and one program header whose segment ends at byte
# 200: the appended document begins at 512.
ELF_IMAGE = (b"\x7fELF\x02\x01\x01" + bytes(9) + (2).to_bytes(2, "little") + (62).to_bytes(2, "little") +
             bytes(12) + (64).to_bytes(8, "little") + bytes(8) + bytes(6) + (56).to_bytes(2, "little") +
             (1).to_bytes(2, "little") + bytes(6))
ELF_IMAGE += (1).to_bytes(4, "little") + bytes(4) + bytes(24) + (200).to_bytes(8, "little") + bytes(16)
ELF_IMAGE += bytes(512 - len(ELF_IMAGE))
PAGE = b"".join(b"line %d\r\n" % i for i in range(60))

SEEDS = {
    "program": {
        "movement": program(PAGE, keys("Down", "PgDn", "End", "Up", "PgUp", "Home", "Esc")),
        "help-and-standards": program(LAT_TEXT * 3, keys("F1", "Esc", "F4", "ShiftF4", "F1", "Down", "snap")),
        "search": program(PAGE + LAT_TEXT, keys("F7", ("text", b"line 4"), "Enter", "F7", "Enter",
                                               "F7", ("text", b"\x85\x86"), "Left", "Ins", ("text", b"x"),
                                               "Enter")),
        "print-overstrike": program(LAT_TEXT, keys("F5", "Down", "Up", ("byte", 0x39)), open_end=True,
                                    status=b"\x90", writes=b"\x90\x20\x90"),
        "print-stopped": program(LAT_TEXT * 20, keys("F5", "Enter", "F5", ("byte", 0x37)),
                                 status=b"\x90\x90\x90\x10", writes=b"\x20\x20\x90"),
        "small-screen-popups": program(PAGE, keys("F1", "Esc", "F5", "Esc", "F7", "Esc"), columns=10, rows=3),
        "mono-options": program(MAZ_TEXT * 4 + b"\ttab\x00zero\rcr", keys("ShiftF4", "End", ("ext", 0x51)),
                                flags=0x01 | 0x02 | 0x04 | 0x08 | 0x10, tab=7, port=2),
        "embedded-elf-image": program(ELF_IMAGE + b"appended\r\nto an ELF image", keys("snap", "End", "Esc"),
                                      flags=0x40, attribute=0x4E),
        "corner-screens": program(PAGE, keys("F1", "Esc", "F7", ("text", b"x"), "Enter", "F5", "Esc"),
                                  columns=1, rows=2, flags=0x80, adapter=1 + 4 * 11),
        "widest-screen": program(PAGE, keys("F1", "Esc", "F7", "Esc", "F5", "Esc", "PgDn"), columns=255,
                                 rows=100, flags=0x80, adapter=2 + 4 * 1),
        "embedded-dos-image": program(b"MZ\x00\x00\x01\x00" + bytes(506) + b"appended\r\ndocument",
                                      keys("Down", "AltX"), flags=0x40),
        "many-lines": program(b"x\n", keys("End", "Up", "F7", ("text", b"zz"), "Enter"), repeat=0xFF),
        "little-memory": program(PAGE, keys("F7", ("text", b"a"), "Enter"), flags=0x20, memory=1619),
    },
    "letters": {
        "lat-to-maz": letters(0, 0, 1, LAT_TEXT),
        "win-to-asc": letters(0, 6, 7, LAT_TEXT.decode("cp852").encode("cp1250")),
        "unequal-tables": letters(0, b"abc", b"xy", b"abcabc"),
        "repeated-source-byte": letters(0, b"aab", b"xyz", b"banana\x00after the end"),
        "overstrike": letters(1, 0, 0, LAT_TEXT),
        "own-sequences": letters(3, b"ab", 0, b"xxbxa", sequences=b"\x03A\x08,\x00"),
    },
    "keys": {
        "xterm-keys": terminal_keys("xterm-256color", "rom16",
                                    b"\x1bOA\x1b[B\x1b[5~\x1b[6~\x1bOH\x1b[4~\x1b[2~\x1b[3;5~\x1bOP\x1b[21~\x1b[1;2S",
                                    pieces=(1, 2, 3)),
        "linux-console": terminal_keys("linux", "rom16", b"\x1b[[A\x1b[[E\x1b[26~\x1b[23~\x1b[1~\x1b[3~\x1b\t\x1a\x1b[[Z",
                                       pieces=(1,)),
        "tmux-under-screen": terminal_keys("screen", "built-in16", b"\x1b[1;2S\x1b[3;5~\x1b[1~\x1bx\x1bX"),
        "polish-letters": terminal_keys("xterm-256color", "built-in16", "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ€ñ☺".encode(),
                                        pieces=(1, 5)),
        "broken-sequences": terminal_keys("tmux-256color", "rom8",
                                          b"\x1b[\x1b[1;\x1bO\xc4\xff\xfe\x1b[99~\x1bq\x1b[<0;3;4M\x1bO5P\x1b",
                                          pieces=(2, 1, 7)),
        "controls": terminal_keys("vt220", "built-in14", b"\r\n\t\b\x7f\x00\x03\x1c\x1a aZ\x1b\x7f\x1b\r"),
        "entry-keys": terminal_keys("rxvt-unicode-256color", "rom14",
                                    b"\x1b[7~\x1b[8~\x1b[3^\x1b[3$a\x1bOb\x1b[11~\x1b\x1b[A", pieces=(3, 1)),
        "long-sequence": terminal_keys("ansi", "built-in8", b"\x1b[" + b"1;" * 150 + b"A\x1b[H", pieces=(256, 1)),
    },
    "lines": {
        "line-ends": lines(b"crlf\r\nlf\ncr\rmid\r\n\r\n\x00zero\r\n" + b"w" * 100 + b"\r\nlast\r"),
        "narrow": lines(b"abcdef\r\nghij\r\n\nx", columns=3, rows=2, reads=((0, 1), (1, 1), (3, 1), (5, 1))),
        "embedded": lines(bytes(40) + b"one\r\ntwo\r\n", start=40),
        "over-the-limit": lines(b"l\r\n", repeat=0xFF, reads=((11990, 23), (11999, 1), (0, 0), (12001, 5))),
        "file-grew": lines(PAGE, limit=10, reads=((5, 10), (9, 1), (10, 3), (0, 23))),
        "width-edges": lines(b"e" * 80 + b"\r\n" + b"f" * 81 + b"\r\n" + b"g" * 79 + b"\r\r\n" + b"h" * 81 + b"\n"),
    },
}


def main():
    for target, cases in SEEDS.items():
        folder = CORPUS / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in cases.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
