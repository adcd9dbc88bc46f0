#!/usr/bin/env python3
"""Closer looks at docview and less than compare_less.py's medians give.

  cpu       CPU time (from /proc/PID/schedstat) and time to the last byte of
            each Down and PageDown, and of the start-up; the programs take turns
  startup   time to the first screen: docview on a one-line document and on
            polish-12000, less on polish-12000, taking turns
  rss       where each program's resident set lies after 10 Downs and
            10 PageDowns (/proc/PID/smaps), address randomisation off
  callgrind instructions of start-up and quit, and per Down and PageDown
            (valgrind --tool=callgrind; the difference over ten keys)
  strace    system calls for start-up, 5 Downs, 5 PageDowns and the quit key
  escdelay  docview alone, under ESCDELAY 25, 50, 75 and 100 (and unset):
            how often a PageDown whose ESC comes 0 to 60 ms before the rest
            of it is still one key (a slow link splits keys so), and how
            long a lone Esc takes to end the viewer (to the first byte of
            the screen given back)

Each runs in an 80 x 25 pseudo-terminal as compare_less.py does, on the same
polish-12000 document (Latin 2 for docview, UTF-8 for less). Python 3 standard
library only; callgrind and strace need valgrind and strace on the PATH.
"""

import argparse
import collections
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_less  # noqa: E402


def environment(term):
    return compare_less.program_environment(term, tempfile.gettempdir())


def write_documents(directory):
    latin2, utf8 = compare_less.write_document(os.path.join(directory, "polish-12000"),
                                               compare_less.polish_lines(12000))
    tiny = os.path.join(directory, "one-line.txt")
    with open(latin2, "rb") as source, open(tiny, "wb") as out:
        out.write(source.readline())
    return latin2, utf8, tiny


def schedstat_ms(pid):
    with open(f"/proc/{pid}/schedstat") as stat:
        return int(stat.read().split()[0]) / 1e6


def cpu(args, docview, less, documents):
    latin2, utf8, _ = documents
    env = environment(args.term)
    keys = compare_less.terminal_keys(args.term)
    programs = (("docview", [docview, latin2], b"\x1b"), ("less", [less, utf8], b"q"))
    figures = {name: collections.defaultdict(list) for name, _, _ in programs}
    for round_number in range(args.runs):
        for name, argv, quit_key in programs if round_number % 2 == 0 else programs[::-1]:
            session = compare_less.Session(argv, env)
            step = session.settle(session.started)
            figures[name]["start-up CPU"].append(schedstat_ms(session.pid))
            figures[name]["start-up"].append(step.seconds * 1e3)
            for label, key in (("Down", keys["down"]), ("PageDown", keys["pagedown"])):
                for _ in range(10):
                    before = schedstat_ms(session.pid)
                    step = session.send(key)
                    figures[name][label + " CPU"].append(schedstat_ms(session.pid) - before)
                    figures[name][label].append(step.seconds * 1e3)
            session.quit(quit_key)
            session.close()
    print(f"medians in ms, {args.runs} rounds, TERM={args.term}")
    for name, by_figure in figures.items():
        print(name + ": " + ", ".join(f"{label} {statistics.median(values):.3f}"
                                      for label, values in by_figure.items()))


def startup(args, docview, less, documents):
    latin2, utf8, tiny = documents
    env = environment(args.term)
    cases = (("docview, one line", [docview, tiny], b"\x1b"),
             ("docview, polish-12000", [docview, latin2], b"\x1b"),
             ("less, polish-12000", [less, utf8], b"q"))
    times = {name: [] for name, _, _ in cases}
    for round_number in range(args.runs):
        for name, argv, quit_key in cases if round_number % 2 == 0 else cases[::-1]:
            session = compare_less.Session(argv, env)
            times[name].append(session.settle(session.started).seconds * 1e3)
            session.quit(quit_key)
            session.close()
    print(f"time to the first screen, medians of {args.runs} rounds, TERM={args.term}")
    for name, values in times.items():
        print(f"{name}: {statistics.median(values):.3f} ms")


def resident_set(args, docview, less, documents):
    latin2, utf8, _ = documents
    env = environment(args.term)
    keys = compare_less.terminal_keys(args.term)
    for argv, quit_key in (([docview, latin2], b"\x1b"), ([less, utf8], b"q")):
        session = compare_less.Session(argv, env)
        session.settle(session.started)
        for key in [keys["down"]] * 10 + [keys["pagedown"]] * 10:
            session.send(key)
        with open(f"/proc/{session.pid}/status") as status:
            totals = [line.strip() for line in status if line.startswith(("VmHWM", "RssAnon", "RssFile"))]
        by_mapping = collections.Counter()
        name = None
        with open(f"/proc/{session.pid}/smaps") as smaps:
            for line in smaps:
                mapping = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", line)
                if mapping:
                    name = mapping.group(1) or "[anonymous]"
                elif line.startswith("Rss:"):
                    by_mapping[name] += int(line.split()[1])
        session.quit(quit_key)
        session.close()
        print(os.path.basename(argv[0]) + ": " + ", ".join(totals))
        for mapping, kib in by_mapping.most_common():
            if kib:
                print(f"  {kib:6d} KiB  {mapping}")


def drain(session, seconds):
    end = time.time() + seconds
    while time.time() < end and session._read(0.05) != b"":
        pass


def traced(wrapper, argv, keys, quit_key, term):
    tool = shutil.which(wrapper[0])
    if not tool:
        sys.exit(f"probe_keys.py: {wrapper[0]} not found")
    session = compare_less.Session([tool] + wrapper[1:] + argv, environment(term))
    drain(session, 3.0)
    for key in keys:
        os.write(session.master, key)
        drain(session, 0.4)
    os.write(session.master, quit_key)
    drain(session, 2.0)
    os.waitpid(session.pid, 0)


def callgrind(args, docview, less, documents, directory):
    latin2, utf8, _ = documents
    keys = compare_less.terminal_keys(args.term)
    for name, argv, quit_key in (("docview", [docview, latin2], b"\x1b"), ("less", [less, utf8], b"q")):
        totals = {}
        for label, sent in (("start", []), ("down", [keys["down"]] * 10), ("pagedown", [keys["pagedown"]] * 10)):
            out = os.path.join(directory, f"{name}.{label}")
            traced(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out], argv, sent, quit_key, args.term)
            with open(out) as data:
                totals[label] = next(int(line.split()[1]) for line in data if line.startswith("totals:"))
        print(f"{name}: start-up and quit {totals['start'] / 1e6:.3f} M instructions, "
              f"Down {(totals['down'] - totals['start']) / 10e6:.3f} M, "
              f"PageDown {(totals['pagedown'] - totals['start']) / 10e6:.3f} M")


def system_calls(args, docview, less, documents, directory):
    latin2, utf8, _ = documents
    keys = compare_less.terminal_keys(args.term)
    sent = [keys["down"]] * 5 + [keys["pagedown"]] * 5
    for name, argv, quit_key in (("docview", [docview, latin2], b"\x1b"), ("less", [less, utf8], b"q")):
        out = os.path.join(directory, name + ".strace")
        traced(["strace", "-f", "-c", "-o", out], argv, sent, quit_key, args.term)
        print(name + ":")
        with open(out) as summary:
            for line in summary:
                fields = line.split()
                if len(fields) >= 5 and fields[0][0].isdigit() and fields[-1] != "total":
                    print(f"  {fields[-1]} {fields[3]}")
                elif fields and fields[-1] == "total":
                    print(f"  total {fields[3]}")


def split_key_is_one(docview, document, env, gap_s):
    """PageDown with its ESC sent `gap_s` before the rest: True when it acted
    as PageDown (the viewer still runs and redrew), False when the ESC was
    taken for Esc (the viewer ended)."""
    session = compare_less.Session([docview, document], env)
    session.settle(session.started)
    os.write(session.master, b"\x1b")
    time.sleep(gap_s)
    os.write(session.master, b"[6~")
    end = time.perf_counter() + 0.5
    ended = False
    while time.perf_counter() < end and not ended:
        ended = session._read(0.05) == b"" or os.waitpid(session.pid, os.WNOHANG)[0] != 0
    session.ended = ended
    if not ended:
        session.quit(b"\x1b")
    session.close()
    return not ended


def lone_esc_ms(docview, document, env):
    """From a lone Esc to the first byte of the screen given back."""
    session = compare_less.Session([docview, document], env)
    session.settle(session.started)
    sent = time.perf_counter()
    os.write(session.master, b"\x1b")
    while session._read(1.0) is None:
        pass
    took = (time.perf_counter() - sent) * 1e3
    session.quit(b"")
    session.close()
    return took


def escdelay(args, docview, documents):
    latin2 = documents[0]
    gaps_ms = (0, 10, 20, 30, 40, 50, 60)
    print(f"PageDown split after its ESC: one key in N of {args.runs}; lone Esc: median and "
          f"largest ms of {args.runs}; TERM={args.term}")
    print("| ESCDELAY | " + " | ".join(f"{gap} ms" for gap in gaps_ms) + " | Esc median | Esc largest |")
    print("|---" * (len(gaps_ms) + 3) + "|")
    for delay in ("25", "50", "75", "100", None):
        env = environment(args.term)
        if delay is not None:
            env["ESCDELAY"] = delay
        whole = [sum(split_key_is_one(docview, latin2, env, gap / 1e3) for _ in range(args.runs))
                 for gap in gaps_ms]
        esc = sorted(lone_esc_ms(docview, latin2, env) for _ in range(args.runs))
        print(f"| {delay or 'unset'} | " + " | ".join(str(count) for count in whole) +
              f" | {statistics.median(esc):.1f} | {esc[-1]:.1f} |")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("probe", choices=("cpu", "startup", "rss", "callgrind", "strace", "escdelay"))
    parser.add_argument("--build", default=os.path.join(here, "..", "build-bench"),
                        help="build directory holding docview (default: build-bench)")
    parser.add_argument("--runs", type=int, default=15, help="rounds for cpu and startup")
    parser.add_argument("--term", default="xterm-256color")
    args = parser.parse_args()
    if args.probe == "rss" and not compare_less.randomisation_off():
        os.execvp("setarch", ["setarch", "-R", sys.executable, os.path.abspath(__file__)] + sys.argv[1:])
    docview = os.path.abspath(os.path.join(args.build, "docview"))
    less = shutil.which("less")
    if not os.access(docview, os.X_OK) or not less:
        sys.exit(f"probe_keys.py: docview ({docview}) or less not found")
    if args.probe in ("cpu", "startup"):
        os.sched_setaffinity(0, compare_less.least_busy_cpus(2))
    with tempfile.TemporaryDirectory(prefix="docview-probe-") as directory:
        documents = write_documents(directory)
        if args.probe == "cpu":
            cpu(args, docview, less, documents)
        elif args.probe == "startup":
            startup(args, docview, less, documents)
        elif args.probe == "rss":
            resident_set(args, docview, less, documents)
        elif args.probe == "callgrind":
            callgrind(args, docview, less, documents, directory)
        elif args.probe == "escdelay":
            escdelay(args, docview, documents)
        else:
            system_calls(args, docview, less, documents, directory)


if __name__ == "__main__":
    main()
