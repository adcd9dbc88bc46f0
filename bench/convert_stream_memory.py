#!/usr/bin/env python3
"""docview-convert's peak memory against the size of what it converts.

A stream of Polish text (a generated pipe, no file on disk) of 1 MB, 100 MB
and 1 GB is converted by docview-convert under /usr/bin/time -v, in the
conversions that do the most per byte: Mazovia into UTF-8 (one byte into up
to three), UTF-8 into Latin 2 (sequences decoded, stand-ins written) and
Mazovia into DHN (the letters only). The peak resident set ("Maximum
resident set size", with address randomisation off, which by itself moves
it by up to 200 KiB) must not grow with the stream: status 1 when the 1 GB
run needs more than 64 KiB over the 1 MB one.

  bench/convert_stream_memory.py [--build DIR]
"""

import argparse
import os
import re
import subprocess
import sys

# One line of real-looking Polish text in UTF-8, every letter in it.
LINE = "Zażółć gęślą jaźń. ZAŻÓŁĆ GĘŚLĄ JAŹŃ, Łódź i Kraków, źdźbło – „cytat”…\r\n"
SIZES = [("1 MB", 1 << 20), ("100 MB", 100 << 20), ("1 GB", 1 << 30)]
# (from, to, how the stream is made from the UTF-8 line)
CONVERSIONS = [("MAZ", "utf-8", "mazovia"), ("utf-8", "LAT", None), ("MAZ", "DHN", "mazovia")]
SLACK_KIB = 64


def PeakKib(convert, source, target, encode, size):
    line = LINE.encode("utf-8")
    # The stream: the line over and over, converted once by docview-convert
    # itself for the single-byte standards, cut to the size.
    producer = "yes %s | tr -d '\\n'" % subprocess.list2cmdline([line.decode()])
    if encode:
        producer = "%s | %s -f utf-8 -t %s" % (producer, convert, encode)
    script = ("set -o pipefail; %s | head -c %d | /usr/bin/time -v setarch -R %s -f %s -t %s >/dev/null"
              % (producer, size, convert, source, target))
    result = subprocess.run(["bash", "-c", script], capture_output=True, text=True)
    found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr)
    if found is None:
        sys.exit("no figure from /usr/bin/time: " + result.stderr)
    return int(found.group(1))


def Main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    convert = os.path.abspath(os.path.join(args.build, "docview-convert"))
    print("| conversion | " + " | ".join(name for name, _ in SIZES) + " |")
    print("|---|" + "---|" * len(SIZES))
    failed = False
    for source, target, encode in CONVERSIONS:
        peaks = [PeakKib(convert, source, target, encode, size) for _, size in SIZES]
        failed = failed or peaks[-1] > peaks[0] + SLACK_KIB
        print("| %s → %s | " % (source, target) + " | ".join("%d KiB" % p for p in peaks) + " |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(Main())
