#!/usr/bin/env python3
"""The two manuals, each for its own system: DOCVMAN.EXE carries
docs/manual-dos.txt byte for byte, that text (and CZYTAJ.TXT's source) is
code page 852 with CR LF line ends that fits an 80-column screen (as is
the Linux manual), and
neither manual names a thing that only the other system has.

  manuals.py --build DIR
"""
import argparse
import os
import re
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DOS_MANUAL = os.path.join(ROOT, "docs", "manual-dos.txt")
LINUX_MANUAL = os.path.join(ROOT, "docs", "manual.txt")
README_DOS = os.path.join(ROOT, "src", "platform", "dos", "czytaj.txt")
PAGE_BYTES = 512
SCREEN_COLUMNS = 80

# What a DOS user has no use for: the terminal, Unix paths and devices,
# shells and the terminal program's own messages.
UNIX_ONLY = [r"terminal", r"/dev/", r"\./", r"\bTERM\b", r"\bssh\b", r"\btmux\b", r"ncurses",
             r"\bsudo\b", r"\bman\b", r"\bstdin\b", r"Brak terminala"]
# And what a Linux user has none for: DOS, its programs, its commands and
# settings.
DOS_ONLY = [r"\bDOS\b", r"ERRORLEVEL", r"\.EXE\b", r"\bCOPY\b", r"\bKEYB\b", r"CONFIG\.SYS",
            r"AUTOEXEC", r"\bMODE CO80\b", r"Abort, Retry", r"\bDOSBox\b", r"\bNUL\b",
            r"\b386\b", r"(?<![/\w])LPT\d"]  # a port by DOS's name, not the option /LPTn


def document_of(program):
    """The document appended to a DOS program of this build: it begins
    after the header's last page."""
    data = open(program, "rb").read()
    pages = struct.unpack_from("<H", data, 4)[0]
    return data[pages * PAGE_BYTES:]


def check_dos_text(name, data, problems):
    text = data.decode("cp852")
    if re.search(r"\r(?!\n)|(?<!\r)\n", text):
        problems.append("%s: a line end that is not CR LF" % name)
    for number, line in enumerate(text.split("\r\n"), 1):
        if len(line) >= SCREEN_COLUMNS:
            problems.append("%s:%d: %d characters, wider than the screen" % (name, number, len(line)))
    return text


def check_names(name, text, forbidden, problems):
    for pattern in forbidden:
        found = re.search(pattern, text, re.IGNORECASE if pattern.islower() else 0)
        if found:
            line = text.count("\n", 0, found.start()) + 1
            problems.append("%s:%d: names %r" % (name, line, found.group(0)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    options = parser.parse_args()
    problems = []
    manual = open(DOS_MANUAL, "rb").read()
    if document_of(os.path.join(options.build, "DOCVMAN.EXE")) != manual:
        problems.append("DOCVMAN.EXE does not carry docs/manual-dos.txt")
    dos_text = check_dos_text("docs/manual-dos.txt", manual, problems)
    readme = open(README_DOS, encoding="utf-8").read()
    check_dos_text("czytaj.txt", readme.replace("\n", "\r\n").encode("cp852"), problems)
    # The Linux manual is a document of the same kind (its program shows it
    # as DOS would).
    linux_text = check_dos_text("docs/manual.txt", open(LINUX_MANUAL, "rb").read(), problems)
    check_names("docs/manual-dos.txt", dos_text, UNIX_ONLY, problems)
    check_names("czytaj.txt", readme, UNIX_ONLY, problems)
    check_names("docs/manual.txt", linux_text, DOS_ONLY, problems)
    for problem in problems:
        print(problem)
    if not problems:
        print("ok: DOCVMAN.EXE carries the DOS manual; each manual names only its own system")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
