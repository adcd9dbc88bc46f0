#!/usr/bin/env python3
"""The figures of docs/performance.md for DOCVIEW.EXE: sizes from the link
map, peak heap and stack from DOCVMEAS.EXE, and, in DOSBox at a fixed speed
(cycles=3000), the time to start on a 12,000-line document and to search it
through, against DOS's own COPY of the same file to NUL. Times are BIOS
timer ticks (18.2 a second) that DOSRUN notes.

  measure.py --build DIR      (after: cmake --build DIR --target docview-dos-measure)
"""
import argparse
import os
import re
import shutil
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dos_compare  # noqa: E402
import scenarios  # noqa: E402

TICK_S = 65536 / 1193182
FIXED_SPEED = "core=normal\ncycles=3000"
COPY_TIMES = 200


def map_symbol(text, name):
    found = re.search(r"0x([0-9a-f]+)\s+%s = " % name, text)
    return int(found.group(1), 16)


def sizes(build):
    text = open(os.path.join(build, "DOCVIEW.map")).read()
    code = map_symbol(text, "dos_code_bytes")
    data = map_symbol(text, "dos_data_bytes")
    bss = map_symbol(text, "dos_bss_end") - data
    stack_top = map_symbol(text, "dos_stack_top")
    heap = map_symbol(text, "dos_heap_end") - map_symbol(text, "dos_heap_start")
    # The core's share of the code, and the fonts: input sections of the map
    # (ld puts a long name on a line of its own, the address after it).
    sections = re.findall(r"^ (\.\w+)\.(\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+) (\S+)$", text, re.M)
    core = sum(int(size, 16) for kind, _, size, source in sections
               if kind == ".text" and "docview_dos_core" in source)
    fonts = sum(int(size, 16) for kind, name, size, _ in sections
                if kind == ".rodata" and "Font8x" in name)
    exe = os.path.getsize(os.path.join(build, "DOCVIEW.EXE"))
    header = open(os.path.join(build, "DOCVIEW.EXE"), "rb").read(32)
    extra = struct.unpack_from("<H", header, 0x0A)[0] * 16
    load = exe - 32 + extra + 256  # the image, the memory after it, the PSP
    return {"code": code, "core code": core, "data": data, "fonts": fonts, "bss": bss,
            "heap reserved": heap, "stack reserved": stack_top - map_symbol(text, "dos_heap_end"),
            "data segment": stack_top, "exe": exe, "memory to load": load}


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
        for program in ("DOCVIEW.EXE", "DOCVMEAS.EXE", "DOSRUN.EXE"):
            shutil.copy(os.path.join(build, program), work)
        document = scenarios.numbered(12000)
        with open(os.path.join(work, "doc.txt"), "wb") as out:
            out.write(document)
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

        # DOSBox's COPY reads and writes natively, in no emulated time worth
        # a tick: it runs COPY_TIMES times, from a batch file.
        with open(os.path.join(work, "COPIES.BAT"), "w") as out:
            out.write("@echo off\r\n" + "copy doc.txt nul > nul\r\n" * COPY_TIMES)
        print("memory it needs: %d bytes for doc.txt, %d bytes for one.txt" % (
            least_memory(build, work, "doc.txt"), least_memory(build, work, "one.txt")))

        copy = run(build, work, "C", {"args": ["/C", "COPIES.BAT"]}, program="Z:\\COMMAND.COM")
        copy_s = seconds(copy["ticks"][-1] - copy["ticks"][0]) / COPY_TIMES
        small = run(build, work, "O", {"args": ["one.txt"], "keys": "snap Esc"})
        small_s = seconds(small["ticks"][1] - small["ticks"][0])
        start = run(build, work, "D", {"args": ["doc.txt"], "keys": "snap F7 \"brak\" snap Enter"})
        start_s = seconds(start["ticks"][1] - start["ticks"][0])
        # ticks: run start, first snap, the snap before Enter, the pause of
        # the not-found popup after the search.
        search_s = seconds(start["ticks"][3] - start["ticks"][2])
        index_s = start_s - small_s
        print("at cycles=3000:")
        print("COPY doc.txt NUL          %.4f s, %.0f KB/s (mean of %d)" % (
            copy_s, len(document) / 1024 / copy_s if copy_s else float("inf"), COPY_TIMES))
        print("start on a 1-line file    %.2f s" % small_s)
        print("start on doc.txt          %.2f s (to the first key read)" % start_s)
        print("index (both passes)       %.2f s, %.0f KB/s" % (index_s, len(document) / 1024 / index_s))
        print("search through, no hit    %.2f s, %.0f lines/s" % (search_s, 12000 / search_s))
        print("index / COPY throughput   %.3f" % (copy_s / index_s))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
