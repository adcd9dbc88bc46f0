#!/usr/bin/env python3
"""The figures of docs/performance.md for DOCVIEW.EXE: sizes from the link
map, peak heap and stack from DOCVMEAS.EXE, the least memory it runs in,
and, in DOSBox at a fixed speed (cycles=3000), the time to start on a
12,000-line document, to index it, to search it through and to page in it,
each against the floor: FLOOR.EXE, which reads the same file in 32 KiB DOS
reads and counts its line feeds with REPNE SCASB. Times come from DOSRUN's
records (the BIOS tick and the PIT's count within it).

  measure.py --build DIR      (after: cmake --build DIR --target docview-dos
                               docview-dos-measure docview-dos-runner docview-dos-floor)
"""
import argparse
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dos_compare  # noqa: E402
import scenarios  # noqa: E402

TICK_S = 65536 / 1193182
FIXED_SPEED = "core=normal\ncycles=3000"
PAGE_MOVES = 10
# The targets, as multiples of the floor or in seconds.
INDEX_TARGET = 2.5
SEARCH_TARGET = 3.0
START_TARGET_S = 0.6
LINES = 12000
LONG_LINES = 1200


def long_lines(size):
    """`size` bytes of text in LONG_LINES lines ended by CR LF."""
    line = (b"Wiersz d\xb3ugi " * 40)[:size // LONG_LINES - 2] + b"\r\n"
    text = line * LONG_LINES
    return text[:size - 2] + b"\r\n" if len(text) >= size else text + b"x" * (size - len(text))


def map_symbol(text, name):
    found = re.search(r"0x([0-9a-f]+)\s+%s = " % name, text)
    return int(found.group(1), 16)


def sizes(build):
    text = open(os.path.join(build, "DOCVIEW.map")).read()
    code = map_symbol(text, "dos_code_bytes")
    data = map_symbol(text, "dos_data_end")
    padding = map_symbol(text, "dos_data_bytes") - data  # to the file's last whole page
    bss = map_symbol(text, "dos_bss_end") - map_symbol(text, "dos_bss_start")
    stack_top = map_symbol(text, "dos_stack_top")
    heap = map_symbol(text, "dos_heap_end") - map_symbol(text, "dos_heap_start")
    # The fonts: input sections of the map (ld puts a long name on a line
    # of its own, the address after it). The link optimises the program
    # whole, so the code has no share by source file to tell.
    sections = re.findall(r"^ (\.\w+)\.(\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+) (\S+)$", text, re.M)
    fonts = sum(int(size, 16) for kind, name, size, _ in sections
                if kind == ".rodata" and "Font8x" in name)
    exe = os.path.join(build, "DOCVIEW.EXE")
    return {"code": code, "data": data, "fonts": fonts, "page padding": padding, "bss": bss,
            "heap reserved": heap, "stack reserved": stack_top - map_symbol(text, "dos_heap_end"),
            "data segment": stack_top, "exe": os.path.getsize(exe),
            "memory to load": dos_compare.load_bytes(exe)}


def run(build, work, name, case, program="DOCVIEW.EXE", cpu=FIXED_SPEED):
    with open(os.path.join(work, name + ".SCR"), "wb") as out:
        out.write(dos_compare.script_bytes(case, program, 0))
    dos_compare.run_dosbox(work, "svga_s3", [name], cpu)
    return dos_compare.read_results(os.path.join(work, name + ".RES"))


def runs_in(build, work, paragraphs, document):
    """docview shows `document` and ends normally with that much memory."""
    name = "L"
    case = {"args": [document], "keys": "snap Esc", "memory_paragraphs": paragraphs}
    for leftover in (name + ".RES", name + ".OUT"):
        if os.path.exists(os.path.join(work, leftover)):
            os.remove(os.path.join(work, leftover))
    result = run(build, work, name, case, cpu="core=auto\ncycles=max")
    output = open(os.path.join(work, name + ".OUT"), "rb").read()
    return (result["complete"] and result["ended"] == "exit" and result["exit"] == 0 and
            output == b"" and len(result["screens"]) == 1)


def least_memory(build, work, document):
    """The fewest bytes of free memory in which docview runs on `document`."""
    low, high = 1, 0x4000  # paragraphs: too few, enough
    while high - low > 1:
        middle = (low + high) // 2
        if runs_in(build, work, middle, document):
            high = middle
        else:
            low = middle
    return high * 16


def seconds(ticks):
    return ticks * TICK_S


def elapsed(result, first, last):
    return seconds(result["ticks"][last] - result["ticks"][first])


def start_and_search(build, work, name, document):
    """The start to the first key read, and a search through `document`
    for a text that is nowhere."""
    result = run(build, work, name, {"args": [document], "keys": "snap F7 \"brak\" snap Enter"})
    # ticks: the run's start, the first snap (the first key read), the snap
    # before Enter, the pause of the not-found popup after the search.
    return elapsed(result, 0, 1), elapsed(result, 2, 3)


def times(build, work, document_bytes):
    """The times at cycles=3000, each against the floor."""
    floor = run(build, work, "F", {"args": ["doc.txt"]}, program="FLOOR.EXE")
    if open(os.path.join(work, "F.OUT"), "rb").read() != b"12000\r\n":
        raise RuntimeError("FLOOR.EXE did not count the 12,000 line feeds")
    # ticks: the run's start, then one at the end.
    floor_s = elapsed(floor, 0, -1)
    small = run(build, work, "O", {"args": ["one.txt"], "keys": "snap Esc"})
    small_s = elapsed(small, 0, 1)
    start_s, search_s = start_and_search(build, work, "D", "doc.txt")
    index_s = start_s - small_s
    keys = "snap " + "PgDn " * PAGE_MOVES + "snap End snap " + "PgUp " * PAGE_MOVES + "snap Esc"
    pages = run(build, work, "P", {"args": ["doc.txt"], "keys": keys})
    page_down_s = elapsed(pages, 1, 2) / PAGE_MOVES
    end_s = elapsed(pages, 2, 3)
    page_up_s = elapsed(pages, 3, 4) / PAGE_MOVES
    print("at cycles=3000 (times in s; floor: FLOOR.EXE doc.txt, %.3f s, %.0f KB/s)" % (
        floor_s, document_bytes / 1024 / floor_s))
    rows = [("start on a 1-line file", small_s, None),
            ("start on doc.txt", start_s, "<= %.1f s" % START_TARGET_S),
            ("index (both passes)", index_s, "<= %.1f x floor" % INDEX_TARGET),
            ("search through, no hit", search_s, "<= %.1f x floor" % SEARCH_TARGET),
            ("PgDn (mean of %d)" % PAGE_MOVES, page_down_s, None),
            ("End from the top", end_s, None),
            ("PgUp from the end (mean of %d)" % PAGE_MOVES, page_up_s, None)]
    for name, value, target in rows:
        print("%-32s %.3f  %5.2f x floor%s" % (name, value, value / floor_s,
                                               "  target " + target if target else ""))
    causes(build, work, floor_s, small_s, index_s, search_s)


def causes(build, work, floor_s, small_s, index_s, search_s):
    """What the index and the search spend by the byte and by the line:
    the same runs on a document of as many bytes in a tenth of the lines,
    and on one of as many lines of a single letter each."""
    cycles_per_s = 3000 * 1000
    long_start_s, _ = start_and_search(build, work, "W", "long.txt")
    _, short_search_s = start_and_search(build, work, "S", "short.txt")
    long_index_s = long_start_s - small_s
    # Both passes meet each line feed; the long document has 10,800 fewer.
    per_line_end = (index_s - long_index_s) / (2 * (LINES - LONG_LINES))
    print("index of long.txt (%d lines)     %.3f  %5.2f x floor" % (
        LONG_LINES, long_index_s, long_index_s / floor_s))
    print("index: a line end costs %.1f us (%.0f cycles); the %d of doc.txt %.3f s, %.2f x floor" % (
        per_line_end * 1e6, per_line_end * cycles_per_s, 2 * LINES,
        2 * LINES * per_line_end, 2 * LINES * per_line_end / floor_s))
    per_line = short_search_s / LINES
    print("search of short.txt (%d lines of 1 letter) %.3f  %5.2f x floor" % (
        LINES, short_search_s, short_search_s / floor_s))
    print("search: a line costs %.1f us (%.0f cycles) before its bytes; the %d lines %.2f x floor,"
          " their bytes the other %.2f" % (
              per_line * 1e6, per_line * cycles_per_s, LINES, short_search_s / floor_s,
              (search_s - short_search_s) / floor_s))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    figures = sizes(build)
    for name, value in figures.items():
        print("%-16s %6d bytes" % (name, value))

    work = tempfile.mkdtemp(prefix="docview-measure-")
    try:
        for program in ("DOCVIEW.EXE", "DOCVMEAS.EXE", "DOSRUN.EXE", "FLOOR.EXE"):
            shutil.copy(os.path.join(build, program), work)
        document = scenarios.numbered(LINES)
        with open(os.path.join(work, "doc.txt"), "wb") as out:
            out.write(document)
        with open(os.path.join(work, "long.txt"), "wb") as out:
            out.write(long_lines(len(document)))
        with open(os.path.join(work, "short.txt"), "wb") as out:
            out.write(b"x\r\n" * (LINES - 1) + b"x")
        with open(os.path.join(work, "one.txt"), "wb") as out:
            out.write(b"jeden wiersz\r\n")
        print("document         %6d bytes, 12000 lines" % len(document))

        # Peak heap and stack: help, search, the printer dialog, paging,
        # on 25 and on 50 rows.
        for rows, flags in (("25 rows", 0), ("50 rows", dos_compare.FLAG_FIFTY_ROWS)):
            case = {"args": ["doc.txt"],
                    "keys": "F1 Esc F7 \"brak\" Enter F7 \"11999\" Enter End Up F5 Down Esc Esc"}
            with open(os.path.join(work, "M.SCR"), "wb") as out:
                out.write(dos_compare.script_bytes(case, "DOCVMEAS.EXE", flags))
            dos_compare.run_dosbox(work, "svga_s3", ["M"])
            print("%s: %s" % (rows, open(os.path.join(work, "DOCVMEAS.TXT")).read().strip()
                               .replace("\n", ", ")))

        print("memory it needs: %d bytes for doc.txt, %d bytes for one.txt" % (
            least_memory(build, work, "doc.txt"), least_memory(build, work, "one.txt")))
        times(build, work, len(document))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
