#!/usr/bin/env python3
"""docview's start-up with --standard=auto against without, as
bench/compare_less.py measures start-up: from the start of the process to
the last byte of its first screen, in a pseudo-terminal of 80 x 25, with
address randomisation off.

The document is compare_less.py's polish-12000 (12,000 lines of Polish
text, CR LF) in Latin 2, the same in Mazovia (what the detector is for), and
in UTF-8 (found by the detector, then converted into a Latin 2 copy on the
way in). Each row starts docview with --standard=auto and without it (or
with the standard named, which leaves the detector's work alone), in turn, --runs times after one untimed run of each; medians of the
start-up time and of the CPU time of the whole run (start, Esc), and the
fastest start-up of each (the least disturbed by a busy machine).

  bench/standard_startup.py [--build DIR] [--runs N] [--term TERM] [--cpus auto|LIST]

Status 1 when auto costs more than 5 % of the median start-up in any row
but the last (which adds the conversion on the way in).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_less  # noqa: E402  (its documents and its pseudo-terminal)

TARGET = 0.05


def Startup(argv, env):
    session = compare_less.Session(argv, env)
    try:
        step = session.settle(session.started)
        status, cpu = session.quit(compare_less.KEY_ESC)
        if status != 0:
            raise RuntimeError("%s ended with status %d" % (" ".join(argv), status))
        return step.seconds * 1e3, cpu * 1e3
    finally:
        session.close()


def Main():
    if not compare_less.randomisation_off():
        setarch = shutil.which("setarch")
        if not setarch or os.environ.get("DOCVIEW_COMPARE_SETARCH"):
            sys.exit("standard_startup.py: cannot turn address randomisation off (setarch -R)")
        os.environ["DOCVIEW_COMPARE_SETARCH"] = "1"
        os.execv(setarch, [setarch, "-R", sys.executable, os.path.abspath(__file__)] + sys.argv[1:])
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=41)
    parser.add_argument("--term", default=compare_less.MAIN_TERM)
    parser.add_argument("--cpus", help="as compare_less.py's: a list such as 12,13, or 'auto'")
    args = parser.parse_args()
    if args.cpus:
        cpus = (compare_less.least_busy_cpus(2) if args.cpus == "auto"
                else {int(cpu) for cpu in args.cpus.split(",")})
        os.sched_setaffinity(0, cpus)  # the programs inherit it
    docview = os.path.abspath(os.path.join(args.build, "docview"))
    convert = os.path.abspath(os.path.join(args.build, "docview-convert"))
    failed = False
    with tempfile.TemporaryDirectory(prefix="docview-startup-") as directory:
        os.chdir(directory)
        latin2 = compare_less.polish_lines(12000)
        # (label, without, with): the option against none, and against the
        # standard named, which leaves the detector's work alone.
        auto = [docview, "--standard=auto"]
        rows = [("Latin 2, without the option", [docview, "polish-12000.txt"],
                 auto + ["polish-12000.txt"], True),
                ("Mazovia, --standard=MAZ", [docview, "--standard=MAZ", "polish-12000.maz"],
                 auto + ["polish-12000.maz"], True),
                ("UTF-8, --standard=utf-8", [docview, "--standard=utf-8", "polish-12000.utf8"],
                 auto + ["polish-12000.utf8"], True),
                ("UTF-8 converted, against the Latin 2 one without the option",
                 [docview, "polish-12000.txt"], auto + ["polish-12000.utf8"], False)]
        with open("polish-12000.txt", "wb") as out:
            out.write(latin2)
        for target, name in (("MAZ", "polish-12000.maz"), ("utf-8", "polish-12000.utf8")):
            with open(name, "wb") as out:
                subprocess.run([convert, "-f", "LAT", "-t", target, "polish-12000.txt"],
                               stdout=out, check=True)
        env = compare_less.program_environment(args.term, directory)
        print("TERM=%s, %d runs, medians" % (args.term, args.runs))
        print()
        print("| document, compared with | start-up | with auto | more | fastest | fastest with auto "
              "| CPU | CPU with auto | more CPU |")
        print("|---|---|---|---|---|---|---|---|---|")
        for label, plain, automatic, targeted in rows:
            Startup(plain, env)
            Startup(automatic, env)
            times = {"plain": [], "auto": []}
            cpus = {"plain": [], "auto": []}
            for run in range(args.runs):
                order = [("plain", plain), ("auto", automatic)]
                for kind, argv in (order if run % 2 == 0 else order[::-1]):
                    seconds, cpu = Startup(argv, env)
                    times[kind].append(seconds)
                    cpus[kind].append(cpu)
            before = statistics.median(times["plain"])
            after = statistics.median(times["auto"])
            more = after / before - 1
            if targeted and more > TARGET:
                failed = True
            print("| %s | %.2f ms | %.2f ms | %+.1f %% | %.2f ms | %.2f ms | %.3f ms | %.3f ms | %+.1f %% |"
                  % (label, before, after, more * 100, min(times["plain"]), min(times["auto"]),
                     statistics.median(cpus["plain"]), statistics.median(cpus["auto"]),
                     (statistics.median(cpus["auto"]) / statistics.median(cpus["plain"]) - 1) * 100))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(Main())
