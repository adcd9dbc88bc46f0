#!/usr/bin/env python3
"""Compares two folders of docview-sim run traces (DOCVIEW_SIM_TRACE) run
for run: each run is named after everything that went into it, so a run of
one build and the same run of another must hold the same bytes.

Usage: compare-sim-traces.py OLD_FOLDER NEW_FOLDER
Exit 0 when every run found in both is byte-identical, 1 otherwise (and
when no run is found in both: nothing was compared); runs
found in only one folder are counted and listed (a test that changed its
inputs), never taken as equal."""
import os
import sys


def Runs(folder):
    return {name: os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".json")}


def FirstLine(path):
    with open(path, "rb") as file:
        return file.readline().decode("utf-8", "replace").rstrip("\n")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    old, new = Runs(argv[1]), Runs(argv[2])
    both = sorted(set(old) & set(new))
    differ = []
    for name in both:
        with open(old[name], "rb") as a, open(new[name], "rb") as b:
            if a.read() != b.read():
                differ.append(name)
    for label, only in (("only in old", sorted(set(old) - set(new))),
                        ("only in new", sorted(set(new) - set(old)))):
        for name in only:
            print("%s: %s  %s" % (label, name, FirstLine((old if label == "only in old" else new)[name])))
    for name in differ:
        print("differs: %s  %s" % (name, FirstLine(new[name])))
    print("%d runs in both, %d byte-identical, %d differ; %d only in old, %d only in new" % (
        len(both), len(both) - len(differ), len(differ), len(set(old) - set(new)), len(set(new) - set(old))))
    return 1 if differ or not both else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
