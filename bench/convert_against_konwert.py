#!/usr/bin/env python3
"""docview-convert's UTF-8 beside konwert's, on the detector's corpus.

Every document of bench/detector_accuracy.py's corpus (real Polish text: the
Polish manual pages and message catalogues, in each of the seven letter
standards and ISO-8859-2, as konwert wrote them) is converted into UTF-8
twice: by `docview-convert -f NAME` and by `konwert NAME-UTF8`. Both give one
character for each byte of a single-byte document, so the two outputs are
compared character by character: the 18 Polish letters and ASCII must agree
everywhere, and every other difference is counted by the byte it came from.
The same is done once for a document of all 256 byte values, in each
encoding, which lists every difference there can be.

  bench/convert_against_konwert.py [--build DIR] [--work DIR] [--jobs N]

--work is the detector's corpus folder (default BUILD/detector-corpus),
built there by the detector's script when it is not. Output: Markdown
tables on standard output; status 1 when a letter or ASCII differs.
"""

import argparse
import collections
import concurrent.futures
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import detector_accuracy  # noqa: E402  (its corpus, built the same way)

# docview-convert's name and konwert's, for the single-byte encodings.
ENCODINGS = [("LAT", "cp852"), ("MAZ", "mazovia"), ("DHN", "dhn"), ("CSK", "csk"),
             ("CFR", "cyfromat"), ("MVX", "microvex"), ("WIN", "cp1250"),
             ("iso-8859-2", "iso2")]
ISO_NAME = "ISO"  # the corpus's name for ISO-8859-2
LETTERS = set(detector_accuracy.LETTERS)


def Decoded(command, data):
    result = subprocess.run(command, input=data, capture_output=True)
    if result.returncode != 0:
        sys.exit("%s failed: %s" % (" ".join(command), result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8", errors="surrogateescape")


def Compare(convert, name, konwert, document):
    """{(byte, docview's character, konwert's character): count}, or None
    when the two do not give one character for each byte."""
    ours = Decoded([convert, "-f", name, "-t", "utf-8"], document)
    theirs = Decoded(["konwert", konwert + "-UTF8"], document)
    if len(ours) != len(document) or len(theirs) != len(document):
        return None
    differences = collections.Counter()
    for byte, mine, other in zip(document, ours, theirs):
        if mine != other:
            differences[(byte, mine, other)] += 1
    return differences


def Main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--work")
    parser.add_argument("--jobs", type=int, default=8)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    convert = os.path.join(build, "docview-convert")
    corpus = detector_accuracy.Corpus(args.work or os.path.join(build, "detector-corpus"), args.jobs)

    every = bytes(range(256))
    print("| encoding | documents | bytes | bytes that differ | letters or ASCII that differ |")
    print("|---|---|---|---|---|")
    failed = False
    listed = collections.Counter()
    for name, konwert in ENCODINGS:
        for (byte, mine, other), n in Compare(convert, name, konwert, every).items():
            listed[(name, byte, mine, other)] += n
        documents = [document for split in detector_accuracy.SPLITS
                     for _, document in corpus[split][ISO_NAME if name == "iso-8859-2" else name]]
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(lambda d: Compare(convert, name, konwert, d), documents))
        if any(r is None for r in results):
            sys.exit("%s: an output is not one character a byte" % name)
        total = collections.Counter()
        for r in results:
            total.update(r)
        wrong = sum(n for (byte, mine, other), n in total.items()
                    if byte < 0x80 or mine in LETTERS or other in LETTERS)
        failed = failed or wrong > 0
        print("| %s | %d | %d | %d | %d |" % (name, len(documents), sum(map(len, documents)),
                                             sum(total.values()), wrong))
        for (byte, mine, other), n in total.items():
            listed[(name, byte, mine, other)] += n
    print()
    print("Every difference, in the 256 bytes and in the corpus (times: in both):")
    print()
    print("| encoding | byte | docview-convert | konwert | times |")
    print("|---|---|---|---|---|")
    for (name, byte, mine, other), n in sorted(listed.items()):
        print("| %s | %02Xh | U+%04X | U+%04X | %d |" % (name, byte, ord(mine), ord(other), n))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(Main())
