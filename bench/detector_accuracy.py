#!/usr/bin/env python3
"""How often docview's letter-standard detector is right, beside konwert's.

The corpus is real Polish text that nobody on this project wrote:

  man      Debian's Polish manual pages (package manpages-pl), each page
           rendered to UTF-8 text by groff. The detector was tuned on these:
           its weights were set looking at their errors, and its table of
           letter neighbours (src/letters/letter_contexts.h, --contexts) is
           counted from them.
  man-dev  the Polish manual pages for programmers (manpages-pl-dev), rendered
           alike. Held out: nothing was fitted to them.
  mo       the Polish message catalogues of CATALOGUES below, their
           translations (msgstr) through msgunfmt, one document a catalogue.
           Held out too.
  charsets the pages of manpages-pl that are tables of another character set
           (ascii(7), iso_8859-2(7), koi8-r(7)...: 16 lines or more of octal,
           decimal and hexadecimal code and the character), apart from the
           text: each lists a foreign code page a character a line, so its
           Polish letters stand alone among foreign ones, which konwert
           turns into ASCII stand-ins in the DOS standards. Reported on their
           own.

Every document is converted by konwert (utf8-cp852, utf8-mazovia, ...) into
each of the seven document standards (LAT MAZ DHN CSK CFR MVX WIN) and into
ISO-8859-2, and kept as UTF-8: nine encodings. A character that an encoding
lacks (typographic quotes and dashes in the DOS code pages, say) becomes
konwert's own stand-in for it, so no document is dropped; all of them hold
the 18 Polish letters as they are.

Each encoded document is cut into consecutive samples of 200, 500 and 2000
bytes (the last, shorter piece is dropped; a UTF-8 sample may start or end
inside a character), and is a sample whole too. Of each split, size and
encoding at most --per-cell samples are taken, chosen by a fixed random
sequence; whole documents are all taken. docview's detector is given at
most the first 64 KiB of a sample, as the viewer would give it (and reads
no further than its 8192nd byte 80h-FFh); konwert (`konwert any/pl-test`)
sees the whole sample.

A guess is right when it shows the sample's Polish letters as the true
encoding does: reading the sample in the guessed and in the true encoding,
the same one of the 18 letters stands at every byte position where either
reading has one. Reading in one of the seven standards is what docview shows
on a Latin 2 screen: the standard's 18 letters as those letters, every other
byte 80h-FFh as the code page 852 character of that byte. In ISO-8859-2: its
characters. In UTF-8: a character at the position of its first byte, a byte
that is no part of a valid character as the code page 852 character of that
byte (docview's conversion keeps such bytes). "No Polish letters" reads as
LAT. konwert's answers outside the nine (logic, iea, fidomazovia, macce,
amigapl, ...) read as konwert itself decodes them; a byte that konwert does
not decode into one character there (in ciachy and babelpl, which write the
letters as ASCII pairs) shows no Polish letter.

  bench/detector_accuracy.py [--build DIR] [--work DIR] [--per-cell N]
                             [--jobs N] [--splits LIST] [--no-konwert]
                             [--errors N] [--json FILE]

The rendered and converted corpus and konwert's answers are kept in --work
(default BUILD/detector-corpus) and used again by later runs. Output:
Markdown tables on standard output. Needs konwert, groff, msgunfmt (gettext),
the packages of CATALOGUES and manpages-pl, manpages-pl-dev.
"""

import argparse
import concurrent.futures
import gzip
import hashlib
import json
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys

# (name in the tables, konwert's name); UTF-8 is the corpus itself.
ENCODINGS = [("LAT", "cp852"), ("MAZ", "mazovia"), ("DHN", "dhn"), ("CSK", "csk"),
             ("CFR", "cyfromat"), ("MVX", "microvex"), ("WIN", "cp1250"),
             ("ISO", "iso2"), ("UTF8", "utf8")]
SIZES = [200, 500, 2000, None]  # None: the whole document
SPLITS = ["man", "man-dev", "mo", "charsets"]
TEXT = ["man", "man-dev", "mo"]
HELD_OUT = {"man-dev", "mo"}
# A line of a character table: octal, decimal and hexadecimal code, then the
# character (ascii(7), iso_8859-2(7), koi8-r(7)...).
TABLE_LINE = re.compile(r"^\s*\d{3}\s+\d{1,3}\s+[0-9A-F]{2}\s", re.M)
# Catalogues of packages that tools/install-deps.sh installs or that every
# Debian system has, so that every machine builds the same corpus.
CATALOGUES = ["apt", "bash", "coreutils", "diffutils", "dpkg", "findutils",
              "gettext-runtime", "gettext-tools", "git", "grep", "libc", "make",
              "man-db", "sed", "tar", "xz"]
LETTERS = "ĄĆĘŁŃÓŚŻŹąćęłńóśżź"
# konwert's answers that are docview's encodings, by docview's name.
KONWERT_NAMES = {konwert: name for name, konwert in ENCODINGS}
KONWERT_NAMES["-"] = "NONE"
SEPARATOR = "\n\x1d%06d\x1d\n"  # between documents converted in one konwert run


def Run(command, data=None, env=None):
    result = subprocess.run(command, input=data, capture_output=True, env=env)
    if result.returncode != 0:
        sys.exit("%s failed: %s" % (" ".join(command), result.stderr.decode(errors="replace")))
    return result.stdout


def CheckTools():
    for tool in ("konwert", "groff", "msgunfmt", "dpkg"):
        if shutil.which(tool) is None:
            sys.exit("%s is missing: tools/install-deps.sh installs it" % tool)


def PackageFiles(package):
    """The package's Polish pages; a symbolic link is another name for one of them."""
    if subprocess.run(["dpkg", "-s", package], capture_output=True).returncode != 0:
        sys.exit("%s is not installed: tools/install-deps.sh installs it" % package)
    listing = Run(["dpkg", "-L", package]).decode().split("\n")
    return sorted(f for f in listing if f.startswith("/usr/share/man/pl/") and f.endswith(".gz")
                  and not os.path.islink(f))


def RenderPage(path):
    source = gzip.open(path).read()
    if source.startswith(b".so "):  # another page's name for the same text
        return None
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    page = subprocess.run(["groff", "-mandoc", "-Tutf8", "-Kutf8", "-t", "-P-cbou"], input=source,
                          capture_output=True, env=env)
    text = page.stdout.decode("utf-8", errors="replace")
    return text if page.returncode == 0 and text.strip() else None


def Unescape(quoted):
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r", "a": "\a", "b": "\b", "f": "\f",
               "v": "\v"}
    return re.sub(r'\\(.)', lambda m: escapes.get(m.group(1), m.group(1)), quoted)


def CatalogueText(name):
    path = "/usr/share/locale/pl/LC_MESSAGES/%s.mo" % name
    if not os.path.exists(path):
        sys.exit("no %s: install the package it comes with (tools/install-deps.sh)" % path)
    po = Run(["msgunfmt", "--no-wrap", path]).decode("utf-8")
    texts, current, inside = [], [], False
    for line in po.split("\n") + [""]:
        if line.startswith("msgstr"):
            inside, current = True, [line[line.index('"') + 1:-1]]
        elif inside and line.startswith('"'):
            current.append(line[1:-1])
        elif inside:
            inside = False
            texts.append(Unescape("".join(current)))
    return "\n".join(t for t in texts[1:] if t) + "\n"  # the first is the header


def Documents(jobs):
    """{split: [(name, text)]}, rendered anew."""
    documents = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for split, package in (("man", "manpages-pl"), ("man-dev", "manpages-pl-dev")):
            paths = PackageFiles(package)
            pages, seen = [], set()
            for path, text in zip(paths, pool.map(RenderPage, paths)):
                if text and text not in seen:
                    seen.add(text)
                    pages.append((os.path.basename(path), text))
            documents[split] = pages
    documents["charsets"] = [(n, t) for n, t in documents["man"] if IsCharacterTable(t)]
    documents["man"] = [(n, t) for n, t in documents["man"] if not IsCharacterTable(t)]
    documents["mo"] = [(name + ".mo", CatalogueText(name)) for name in CATALOGUES]
    return documents


def IsCharacterTable(text):
    return len(TABLE_LINE.findall(text)) >= 16


def Encode(texts, konwert):
    """The texts in konwert's encoding, converted in one run."""
    joined = "".join(SEPARATOR % i + text for i, text in enumerate(texts)).encode("utf-8")
    if konwert == "utf8":
        converted = joined
    else:
        converted = Run(["konwert", "utf8-" + konwert], joined)
    parts = re.split(rb"\n\x1d(\d{6})\x1d\n", converted)
    if len(parts) != 2 * len(texts) + 1 or parts[0]:
        sys.exit("konwert utf8-%s did not keep the documents apart" % konwert)
    return parts[2::2]


def Corpus(work, jobs):
    """{split: {encoding: [(name, bytes)]}}, from --work when it is there."""
    path = os.path.join(work, "corpus.json")
    if os.path.exists(path):
        with open(path) as file:
            stored = json.load(file)
        return {split: {name: [(n, bytes.fromhex(b)) for n, b in docs] for name, docs in encs.items()}
                for split, encs in stored.items()}
    corpus = {}
    for split, documents in Documents(jobs).items():
        names = [name for name, _ in documents]
        corpus[split] = {name: list(zip(names, Encode([t for _, t in documents], konwert)))
                         for name, konwert in ENCODINGS}
    os.makedirs(work, exist_ok=True)
    with open(path, "w") as file:
        json.dump({split: {name: [(n, b.hex()) for n, b in docs] for name, docs in encs.items()}
                   for split, encs in corpus.items()}, file)
    return corpus


def Samples(documents, size, per_cell, seed):
    """The samples of one split, size and encoding: (document name, bytes)."""
    if size is None:
        return [(name, data) for name, data in documents if data]
    pieces = [(name, data[at:at + size]) for name, data in documents
              for at in range(0, len(data) - size + 1, size)]
    if len(pieces) > per_cell:
        pieces = random.Random(seed).sample(pieces, per_cell)
    return pieces


def DocviewAnswers(build, samples):
    records = b"".join(struct.pack("<I", len(s)) + s for s in samples)
    answers = Run([os.path.join(build, "docview-detect-samples")], records).decode().split()
    if len(answers) != len(samples):
        sys.exit("docview-detect-samples answered %d of %d samples" % (len(answers), len(samples)))
    return answers


def KonwertAnswers(work, samples, jobs):
    """konwert any/pl-test on each sample, from the cache of earlier runs where it can."""
    path = os.path.join(work, "konwert-answers.json")
    cache = {}
    if os.path.exists(path):
        with open(path) as file:
            cache = json.load(file)
    keys = [hashlib.sha1(s).hexdigest() for s in samples]
    missing = {k: s for k, s in zip(keys, samples) if k not in cache}
    if missing:
        print("konwert: %d samples to judge" % len(missing), file=sys.stderr)

        def Guess(sample):
            return Run(["konwert", "any/pl-test"], sample).decode().strip()

        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for key, answer in zip(missing, pool.map(Guess, missing.values())):
                cache[key] = answer
        with open(path, "w") as file:
            json.dump(cache, file)
    return [cache[k] for k in keys]


class Reader:
    """Reads samples as each encoding shows their Polish letters: a byte string
    as long as the sample, holding at each position 1 + the index of the
    Polish letter that shows there, or 0."""

    def __init__(self, build):
        latin2 = bytes(range(256)).decode("cp852")
        self.latin2 = self.Table(latin2)
        self.tables = {}
        for line in Run([os.path.join(build, "docview-detect-samples"), "--tables"]).decode().split("\n"):
            if not line:
                continue
            name, *codes = line.split()
            table = bytearray(self.latin2)  # what is not a letter shows as code page 852 does
            for index, code in enumerate(codes):
                table[int(code, 16)] = index + 1
            self.tables[name] = bytes(table)
        self.tables["NONE"] = self.tables["LAT"]
        self.tables["ISO"] = self.Table(bytes(range(256)).decode("iso8859_2"))
        self.konwert_tables = {}

    @staticmethod
    def Table(characters):
        return bytes(LETTERS.index(c) + 1 if c in LETTERS else 0 for c in characters)

    def KonwertTable(self, konwert):
        """How konwert reads bytes 80h-FFh in one of its encodings; a byte that it
        does not turn into one character shows no Polish letter."""
        if konwert not in self.konwert_tables:
            lines = Run(["konwert", konwert + "-utf8"],
                        b"".join(bytes([b]) + b"\n" for b in range(128, 256))).split(b"\n")
            characters = [chr(b) for b in range(128)]
            for line in lines[:128] + [b""] * (128 - len(lines[:128])):
                character = line.decode("utf-8", errors="replace")
                characters.append(character if len(character) == 1 else "?")
            self.konwert_tables[konwert] = self.Table(characters)
        return self.konwert_tables[konwert]

    def Utf8(self, sample):
        shown = bytearray(len(sample))
        for run in re.finditer(rb"[\x80-\xff]+", sample):
            at, end = run.start(), run.end()
            while at < end:
                length = next((n for n in (2, 3, 4) if at + n <= end and self.Valid(sample[at:at + n])), 0)
                if length:
                    shown[at] = self.Table([sample[at:at + length].decode("utf-8")])[0]
                    at += length
                else:
                    shown[at] = self.latin2[sample[at]]
                    at += 1
        return bytes(shown)

    @staticmethod
    def Valid(sequence):
        try:
            return len(sequence.decode("utf-8")) == 1
        except UnicodeDecodeError:
            return False

    def Shown(self, sample, name):
        """`name`: one of docview's, or a konwert answer outside them."""
        if name == "UTF8":
            return self.Utf8(sample)
        table = self.tables.get(name) or self.KonwertTable(name)
        return sample.translate(table)


def Judge(reader, sample, truth, guess):
    return reader.Shown(sample, truth) == reader.Shown(sample, guess)


def SizeName(size):
    return "whole" if size is None else "%d B" % size


def Percent(right, total):
    return "%.2f" % (100.0 * right / total) if total else "-"


def Table(results, splits, konwert):
    """Markdown: a row an encoding, for each size docview's and konwert's share right."""
    head = "| encoding | " + " | ".join(
        "%s docview | %s konwert" % (SizeName(s), SizeName(s)) if konwert else SizeName(s)
        for s in SIZES) + " |"
    lines = [head, "|---|" + "---:|" * (len(SIZES) * (2 if konwert else 1))]
    for name in [n for n, _ in ENCODINGS] + ["all"]:
        cells = []
        for size in SIZES:
            rows = [r for r in results if r["size"] == size and r["split"] in splits
                    and (name == "all" or r["encoding"] == name)]
            cells.append(Percent(sum(r["docview"] for r in rows), len(rows)))
            if konwert:
                cells.append(Percent(sum(r["konwert"] for r in rows), len(rows)))
        label = "**all**" if name == "all" else name
        lines.append("| %s | %s |" % (label, " | ".join(cells)))
    counts = []
    for size in SIZES:
        rows = [r for r in results if r["size"] == size and r["split"] in splits]
        counts.append("%s: %d (%d with Polish letters)" % (SizeName(size), len(rows),
                                                          sum(r["letters"] for r in rows)))
    lines.append("")
    lines.append("Samples: " + "; ".join(counts) + ".")
    return "\n".join(lines)


def ShowErrors(results, count):
    wrong = [r for r in results if not r["docview"]]
    print("\n%d samples docview reads wrong; the first %d:" % (len(wrong), min(count, len(wrong))))
    for r in wrong[:count]:
        print("--- %s %s %s %s: docview %s, konwert %s" % (
            r["split"], SizeName(r["size"]), r["document"], r["encoding"], r["answer"], r["konwert_answer"]))
        text = r["sample"].decode("cp852" if r["encoding"] != "UTF8" else "utf-8", errors="replace")
        print(" ".join(text.split())[:300])


# The neighbours of a byte, as the detector tells them apart: a..z (either
# case), the same byte again, another byte 80h-FFh, anything else.
NEIGHBOURS = [chr(c) for c in range(ord("a"), ord("z") + 1)] + ["same", "high", "other"]
CONTEXT_HEADER = """// Generated by bench/detector_accuracy.py --contexts from the Polish manual
// pages of %s; do not edit.
//
// How each small Polish letter's neighbours differ from those of Polish
// letters in general, in quarter bits: four times log2 of (how often the
// neighbour stands beside Polish letters) / (how often beside this one).
// Columns: a..z (either case), the same byte again (==), another byte
// 80h-FFh (hi), anything else (--). A capital takes its small letter's row.
#pragma once

#include <cstdint>

namespace docview {

constexpr uint16_t kNeighbourCount = %d;

"""


def Neighbour(text, at, letter):
    if at < 0 or at >= len(text):
        return NEIGHBOURS.index("other")
    c = text[at].lower()
    if "a" <= c <= "z":
        return ord(c) - ord("a")
    if c == letter:
        return NEIGHBOURS.index("same")
    return NEIGHBOURS.index("high" if ord(c) > 127 else "other")


def ContextTables(texts):
    """C++ tables of the cost of each neighbour before and after each small letter."""
    small = LETTERS[9:]
    counts = {side: [[0] * len(NEIGHBOURS) for _ in small] for side in (-1, 1)}
    for text in texts:
        for at, c in enumerate(text):
            letter = c.lower()
            if letter in small:
                for side in (-1, 1):
                    counts[side][small.index(letter)][Neighbour(text, at + side, letter)] += 1
    out = []
    for side, name in ((-1, "kBeforeCost"), (1, "kAfterCost")):
        rows = counts[side]
        total = sum(map(sum, rows)) + len(NEIGHBOURS)
        background = [(sum(r[n] for r in rows) + 1) / total for n in range(len(NEIGHBOURS))]
        out.append("// The byte %s the letter.\nconstexpr int8_t %s[%d][kNeighbourCount] = {"
                   % ("before" if side < 0 else "after", name, len(small)))
        out.append("  //" + "".join("%4s" % {"same": "==", "high": "hi", "other": "--"}.get(n, n)
                                    for n in NEIGHBOURS))
        for index, row in enumerate(rows):
            # Smoothed toward the background, so that a pair never seen costs
            # about log2 of the letter's count.
            smoothing = 8
            costs = [round(4 * math.log2(background[n] * (sum(row) + smoothing)
                                         / (row[n] + smoothing * background[n])))
                     for n in range(len(NEIGHBOURS))]
            costs = [max(-24, min(24, c)) for c in costs]
            out.append("    {%s},  // %s" % (",".join("%3d" % c for c in costs), small[index]))
        out.append("};\n")
    return "\n".join(out)


def WriteContexts(corpus, path):
    version = Run(["dpkg-query", "-W", "-f", "${Version}", "manpages-pl"]).decode()
    texts = [data.decode("utf-8") for _, data in corpus["man"]["UTF8"]]
    with open(path, "w") as file:
        file.write(CONTEXT_HEADER % ("manpages-pl " + version, len(NEIGHBOURS)))
        file.write("// clang-format off\n" + ContextTables(texts) + "// clang-format on\n\n")
        file.write("}  // namespace docview\n")


def Main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--work")
    parser.add_argument("--per-cell", type=int, default=1000)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--splits", default=",".join(SPLITS))
    parser.add_argument("--no-konwert", action="store_true")
    parser.add_argument("--errors", type=int, default=0)
    parser.add_argument("--json")
    parser.add_argument("--contexts", metavar="HEADER",
                        help="write the detector's table of letter neighbours, from the man split, and stop")
    args = parser.parse_args()
    CheckTools()
    build = os.path.abspath(args.build)
    work = args.work or os.path.join(build, "detector-corpus")
    splits = args.splits.split(",")
    corpus = Corpus(work, args.jobs)
    if args.contexts:
        WriteContexts(corpus, args.contexts)
        return
    reader = Reader(build)

    results = []
    for split in splits:
        for name, _ in ENCODINGS:
            for size in SIZES:
                for document, sample in Samples(corpus[split][name], size, args.per_cell,
                                                "%s/%s/%s" % (split, name, size)):
                    results.append({"split": split, "encoding": name, "size": size,
                                    "document": document, "sample": sample})
    samples = [r["sample"] for r in results]
    answers = DocviewAnswers(build, samples)
    konwert = None if args.no_konwert else KonwertAnswers(work, samples, args.jobs)
    for i, r in enumerate(results):
        r["answer"] = answers[i]
        r["docview"] = Judge(reader, r["sample"], r["encoding"], answers[i])
        r["letters"] = any(reader.Shown(r["sample"], r["encoding"]))
        r["konwert_answer"] = konwert[i] if konwert else "-"
        if konwert:
            guess = KONWERT_NAMES.get(konwert[i], konwert[i])
            r["konwert"] = Judge(reader, r["sample"], r["encoding"], guess)

    text = [s for s in splits if s in TEXT]
    tuned = [s for s in text if s not in HELD_OUT]
    held = [s for s in text if s in HELD_OUT]
    sections = [("All text (%s)" % ", ".join(text), text)] if text else []
    if tuned and held:
        sections += [("Tuned on (%s)" % ", ".join(tuned), tuned),
                     ("Held out (%s)" % ", ".join(held), held)]
    if "charsets" in splits:
        sections.append(("Character tables (charsets)", ["charsets"]))
        if text:
            sections.append(("Text and character tables together", text + ["charsets"]))
    for title, chosen in sections:
        print("### %s\n\n%s\n" % (title, Table(results, chosen, konwert is not None)))
    if args.errors:
        ShowErrors(results, args.errors)
    if args.json:
        with open(args.json, "w") as file:
            json.dump([{k: v for k, v in r.items() if k != "sample"} for r in results], file)


if __name__ == "__main__":
    Main()
