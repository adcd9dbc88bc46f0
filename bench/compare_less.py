#!/usr/bin/env python3
"""docview and less side by side, each in a pseudo-terminal of 80 x 25.

docview shows a Latin 2 (code page 852) document; less shows the same
document converted to UTF-8 with iconv, which is what a user without docview
would do. The documents are generated here, into a temporary directory that
is removed afterwards:

  polish-12000  12,000 lines of Polish text, CR LF line ends
  polish-1000   1,000 such lines
  long-100mb    2,000 lines of 50,000 bytes (100 MB)

Each program, on each document, is started, sent Down 10 times, PageDown 10
times, End, Home, then a search for the word that begins the last line, and
quit. For every step the script records the bytes the program wrote to the
terminal and the time from the key to the last of those bytes; a step is over
once the output has been quiet for a while and the program sleeps with its CPU
time unchanged (so a long silent search is waited for, not cut short). Also:
the whole run's CPU time (user + system, from wait4) and the peak resident set
(VmHWM of the program itself, read just before the quit key).

All of it is done under each terminal type in turn (xterm-256color, screen,
linux; the keys sent are the ones that type's terminfo entry names, as its
terminal sends them). The whole script runs with address randomisation off
(it starts itself again under `setarch -R` when it is on), since where the
loader puts things moves a run's peak resident set by 110-220 KiB by itself.

Then docview's index build (both passes, from docview-bench) is timed against
`wc -l` on the same 100 MB file, with the cache warm.

Every figure is the median of five runs, after one untimed run of each
program on each document; the two programs take turns within each run.
Output: Markdown tables on standard output, and with --json every raw figure.

  bench/compare_less.py [--build DIR] [--runs N] [--quick] [--cpus auto|LIST]
                        [--terms LIST] [--json FILE]

Python 3 standard library only; needs less, iconv, tput and setarch on the PATH.
"""

import argparse
import fcntl
import json
import os
import re
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROWS, COLUMNS = 25, 80
TERMS = ("xterm-256color", "screen", "linux")
MAIN_TERM = TERMS[0]  # the byte and memory targets are for this one
ADDR_NO_RANDOMIZE = 0x0040000  # personality(2)

# Keep in step with kWords in documents.cpp: both make the same bytes.
WORDS = [
    "ważny", "dokument", "tekst", "zażółć", "gęślą", "jaźń", "łódź", "źródło",
    "pięć", "świat", "książka", "człowiek", "miasto", "rzeka", "góra", "język",
    "polski", "szkoła", "dzień", "noc", "ściana", "żółw", "ćma", "mężczyzna",
    "kobieta", "dziecko", "praca", "czas", "rok", "sprawa", "życie", "ręka",
    "oko", "głowa", "strona", "słowo", "pieniądze", "ziemia", "państwo", "Łódź",
    "prawo", "kraj", "grupa", "miejsce", "Śląsk", "Żywiec", "Ćmielów", "Ósemka",
]
LAST_LINE = "pozdrawiam serdecznie, do zobaczenia."
LAST_WORD = "pozdrawiam"

# What an xterm sends with the keypad in application mode, as both programs
# ask for at start; terminal_keys gives them for any terminal type.
KEY_DOWN = b"\x1bOB"
KEY_PAGE_DOWN = b"\x1b[6~"
KEY_END = b"\x1bOF"
KEY_HOME = b"\x1bOH"
KEY_F7 = b"\x1b[18~"
KEY_ENTER = b"\r"
KEY_ESC = b"\x1b"

QUIET_S = 0.05        # no output for this long ...
IDLE_PROBE_S = 0.01   # ... and the program asleep, with no CPU used, over this
SILENT_S = 0.5        # a key answered by no output at all, once asleep this long
STEP_TIMEOUT_S = 300.0


class Sequence:
    """The generator of documents.cpp: 32-bit LCG, upper half as the value."""

    def __init__(self):
        self.state = 852

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return self.state >> 16


def latin2_words():
    return [word.encode("cp852") for word in WORDS]


def polish_lines(lines):
    words = latin2_words()
    sequence = Sequence()
    out = []
    for _ in range(lines - 1):
        line = b""
        if sequence.next() % 9 != 0:
            width = 40 + sequence.next() % 37
            line = words[sequence.next() % len(words)]
            while True:
                word = words[sequence.next() % len(words)]
                if len(line) + 1 + len(word) > width:
                    break
                line += b" " + word
            line += b"."
        out.append(line + b"\r\n")
    out.append(LAST_LINE.encode("cp852") + b"\r\n")
    return b"".join(out)


def long_lines(lines, bytes_per_line):
    words = latin2_words()
    sequence = Sequence()
    body = bytes_per_line - 2
    distinct = 16
    bodies = []
    for _ in range(distinct):
        parts = []
        size = 0
        while size < body:
            word = words[sequence.next() % len(words)] + b" "
            parts.append(word)
            size += len(word)
        bodies.append(b"".join(parts)[:body])
    out = [bodies[sequence.next() % distinct] + b"\r\n" for _ in range(lines - 1)]
    last = (LAST_LINE.encode("cp852") + b" " + bodies[0])[:body]
    out.append(last + b"\r\n")
    return b"".join(out)


# --- One program in one pseudo-terminal ---------------------------------------


class Step:
    def __init__(self, data, seconds):
        self.data = data
        self.bytes = len(data)
        self.seconds = seconds


class Session:
    """A program started on a new pseudo-terminal that is its controlling
    terminal (so /dev/tty is the pty), read from and typed into here."""

    def __init__(self, argv, env):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        slave_path = os.ttyname(slave)
        # A new session opening its terminal first takes it as the
        # controlling one.
        actions = [
            (os.POSIX_SPAWN_OPEN, 0, slave_path, os.O_RDWR, 0),
            (os.POSIX_SPAWN_DUP2, 0, 1),
            (os.POSIX_SPAWN_DUP2, 0, 2),
        ]
        self.master = master
        self.output = bytearray()
        self.started = time.perf_counter()
        self.pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
        os.close(slave)
        self.ended = False

    def _read(self, timeout):
        """Reads what arrives within `timeout`; the bytes (empty at the end)
        or None when nothing came."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return None
        try:
            return os.read(self.master, 65536)
        except OSError:  # EIO: every copy of the terminal's other side is closed
            return b""

    def _cpu_and_state(self):
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            return None, "X"
        return int(fields[11]) + int(fields[12]), fields[0]

    def _asleep(self):
        before, state = self._cpu_and_state()
        if state != "S":
            return False
        ready, _, _ = select.select([self.master], [], [], IDLE_PROBE_S)
        if ready:
            return None  # output after all: not settled
        after, state = self._cpu_and_state()
        return state == "S" and after == before

    def settle(self, since, expect=None):
        """Waits for the program to finish answering what was sent at
        `since`; the bytes it wrote since then and the time to the last one."""
        written = bytearray()
        last = None
        deadline = since + STEP_TIMEOUT_S
        while True:
            if time.perf_counter() > deadline:
                raise TimeoutError(f"no settled screen after {STEP_TIMEOUT_S} s")
            data = self._read(QUIET_S)
            if data == b"":
                raise RuntimeError("the program ended early")
            if data is not None:
                written += data
                last = time.perf_counter()
                continue
            if not written:
                # A key that changes nothing may well write nothing.
                if expect is None and time.perf_counter() - since > SILENT_S and self._asleep():
                    return Step(b"", 0.0)
                continue
            if expect is not None and expect not in written:
                continue
            asleep = self._asleep()
            if asleep is None:
                continue
            if asleep:
                break
        self.output += written
        return Step(bytes(written), last - since)

    def send(self, keys, expect=None):
        since = time.perf_counter()
        os.write(self.master, keys)
        return self.settle(since, expect)

    def peak_rss_kib(self):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise RuntimeError("no VmHWM")

    def quit(self, keys):
        """Sends the quit key and waits for the end; exit status and CPU seconds."""
        os.write(self.master, keys)
        while True:
            data = self._read(1.0)
            if data == b"":
                break
            if data is not None:
                self.output += data
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid != 0:
                self.ended = True
                return os.waitstatus_to_exitcode(status), usage.ru_utime + usage.ru_stime
        _, status, usage = os.wait4(self.pid, 0)
        self.ended = True
        return os.waitstatus_to_exitcode(status), usage.ru_utime + usage.ru_stime

    def close(self):
        if not self.ended:
            try:
                os.kill(self.pid, 9)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        os.close(self.master)


def program_environment(term, home):
    """What both programs are started with, under terminal type `term`."""
    return {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "TERM": term,
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "LESSHISTFILE": "-",  # less keeps no history file between runs
    }


def write_document(path_stem, latin2_bytes, iconv="iconv"):
    """The document in Latin 2 for docview and in UTF-8 for less: (latin2, utf8) paths."""
    latin2 = path_stem + ".txt"
    utf8 = path_stem + ".utf8.txt"
    with open(latin2, "wb") as out:
        out.write(latin2_bytes)
    subprocess.run([iconv, "-f", "CP852", "-t", "UTF-8", "-o", utf8, latin2], check=True)
    return latin2, utf8


def terminal_keys(term):
    """What a terminal of type `term` sends for the keys used, with the
    keypad in application mode: the strings of its terminfo entry."""
    def key(capability):
        found = subprocess.run(["tput", "-T", term, capability], stdout=subprocess.PIPE, check=True)
        return found.stdout
    return {"down": key("kcud1"), "pagedown": key("knp"), "end": key("kend"),
            "home": key("khome"), "f7": key("kf7")}


def run_program(program, document, env, moves, keys):
    """One whole run of one program on one document."""
    session = Session(program["argv"] + [document], env)
    try:
        result = {"startup": session.settle(session.started)}
        result["down"] = [session.send(keys["down"]) for _ in range(moves)]
        result["pagedown"] = [session.send(keys["pagedown"]) for _ in range(moves)]
        result["end"] = session.send(keys["end"])
        result["home"] = session.send(keys["home"])
        # The search prompt and the typed word are not timed; the search is,
        # from Enter to its screen. Its bytes are all the search wrote.
        opened = session.send(keys["f7"] if program["search"] is None else program["search"])
        typed = session.send(LAST_WORD.encode())
        found = session.send(KEY_ENTER, expect=LAST_WORD.encode())
        result["search"] = Step(opened.data + typed.data + found.data, found.seconds)
        result["rss_kib"] = session.peak_rss_kib()
        status, cpu = session.quit(program["quit"])
        result["exit"] = status
        result["cpu_s"] = cpu
        if status != 0:
            raise RuntimeError(f"{program['name']} ended with status {status}")
        return result
    finally:
        session.close()


# --- Figures ------------------------------------------------------------------


def per_key(steps):
    return (sum(s.bytes for s in steps) / len(steps), sum(s.seconds for s in steps) / len(steps))


def figures(result):
    down_bytes, down_s = per_key(result["down"])
    page_bytes, page_s = per_key(result["pagedown"])
    return {
        "startup_ms": result["startup"].seconds * 1e3,
        "startup_bytes": result["startup"].bytes,
        "down_ms": down_s * 1e3,
        "down_bytes": down_bytes,
        "pagedown_ms": page_s * 1e3,
        "pagedown_bytes": page_bytes,
        "end_ms": result["end"].seconds * 1e3,
        "end_bytes": result["end"].bytes,
        "search_ms": result["search"].seconds * 1e3,
        "search_bytes": result["search"].bytes,
        "cpu_ms": result["cpu_s"] * 1e3,
        "rss_kib": result["rss_kib"],
    }


# Terminal output by what it does: the document's own characters, and the
# control functions around them.
SEQUENCE = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b[()][0-~]|\x1b[0-~]")
KINDS = ("text", "cursor", "colour", "erase", "scroll", "modes")


def account(data):
    counts = dict.fromkeys(KINDS, 0)
    at = 0
    for found in SEQUENCE.finditer(data):
        text = data[at:found.start()]
        motion = sum(text.count(control) for control in (b"\r", b"\n", b"\b"))
        counts["text"] += len(text) - motion
        counts["cursor"] += motion
        sequence = found.group()
        final = sequence[-1:]
        if sequence.startswith(b"\x1b[") and final in b"HfdGABCD" or sequence in (b"\x1b7", b"\x1b8"):
            kind = "cursor"
        elif sequence.startswith(b"\x1b[") and final == b"m":
            kind = "colour"
        elif sequence.startswith(b"\x1b[") and final in b"KJX":
            kind = "erase"
        elif sequence.startswith(b"\x1b[") and final in b"rSTLM":
            kind = "scroll"
        else:
            kind = "modes"
        counts[kind] += len(sequence)
        at = found.end()
    text = data[at:]
    motion = sum(text.count(control) for control in (b"\r", b"\n", b"\b"))
    counts["text"] += len(text) - motion
    counts["cursor"] += motion
    return counts


def accounts(result):
    """Where the bytes of start-up, a Down and a PageDown went."""
    moves = len(result["down"])
    return {
        "startup": account(result["startup"].data),
        "down": {k: v / moves for k, v in account(b"".join(s.data for s in result["down"])).items()},
        "pagedown": {k: v / moves for k, v in account(b"".join(s.data for s in result["pagedown"])).items()},
    }


def medians(runs):
    return {key: statistics.median(run[key] for run in runs) for key in runs[0]}


def timed(argv, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(argv, stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return times


def index_build_against_wc(bench, document, runs, min_time):
    """Rounds of `wc -l` and docview's index build on the same warm file."""
    size = os.path.getsize(document)
    subprocess.run(["wc", "-l", document], stdout=subprocess.DEVNULL, check=True)  # warm the cache
    # wc's own start-up is taken off its time, so that only its counting is
    # compared with docview's (which the benchmark times inside the process).
    start_up = statistics.median(timed(["wc", "-l", "/dev/null"], max(runs, 5)))
    wc_s, docview_s = [], []
    for _ in range(runs):
        wc_s.append(statistics.median(timed(["wc", "-l", document], 1)) - start_up)
        report = subprocess.run(
            [bench, f"--document={document}", "--benchmark_filter=^IndexBuild/file$",
             f"--benchmark_min_time={min_time}", "--benchmark_format=json"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True, text=True)
        entry = json.loads(report.stdout)["benchmarks"][0]
        if entry.get("error_occurred"):
            raise RuntimeError("docview-bench: " + entry.get("error_message", "failed"))
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
        docview_s.append(entry["real_time"] * scale)
    return {
        "bytes": size,
        "wc_start_up_ms": start_up * 1e3,
        "wc_ms": [t * 1e3 for t in wc_s],
        "docview_ms": [t * 1e3 for t in docview_s],
        "wc_mb_s": size / statistics.median(wc_s) / 1e6,
        "docview_mb_s": size / statistics.median(docview_s) / 1e6,
    }


def least_busy_cpus(count):
    def times():
        found = {}
        with open("/proc/stat") as stat:
            for line in stat:
                fields = line.split()
                if fields[0].startswith("cpu") and fields[0] != "cpu":
                    numbers = [int(field) for field in fields[1:]]
                    found[int(fields[0][3:])] = (numbers[3] + numbers[4], sum(numbers))
        return found
    before = times()
    time.sleep(0.5)
    after = times()

    def idle_share(cpu):
        idle = after[cpu][0] - before[cpu][0]
        return idle / max(1, after[cpu][1] - before[cpu][1])

    return set(sorted(after, key=idle_share, reverse=True)[:count])


# --- Report -------------------------------------------------------------------

ROWS_SHOWN = [
    ("startup_ms", "start-up, ms"), ("startup_bytes", "start-up, bytes"),
    ("down_ms", "Down, ms"), ("down_bytes", "Down, bytes"),
    ("pagedown_ms", "PageDown, ms"), ("pagedown_bytes", "PageDown, bytes"),
    ("end_ms", "End, ms"), ("end_bytes", "End, bytes"),
    ("search_ms", "search, ms"), ("search_bytes", "search, bytes"),
    ("cpu_ms", "CPU of the run, ms"), ("rss_kib", "peak RSS, KiB"),
]


def number(value):
    if value >= 100:
        return f"{value:,.0f}"
    if value >= 10:
        return f"{value:.1f}"
    return f"{value:.3f}"


def ratio_of(docview, less):
    return docview / less if less else None


def print_tables(by_term, index, runs, long_name):
    print(f"## Figures (median of {runs} runs)\n")
    for term, results in by_term.items():
        for name, by_program in results.items():
            docview, less = by_program["docview"], by_program["less"]
            print(f"### {name}, TERM={term}\n")
            print("| figure | docview | less | docview / less |")
            print("|---|---:|---:|---:|")
            for key, label in ROWS_SHOWN:
                ratio = ratio_of(docview[key], less[key])
                shown = "n/a" if ratio is None else f"{ratio:.3f}"
                print(f"| {label} | {number(docview[key])} | {number(less[key])} | {shown} |")
            print()
    print(f"### index build against wc -l, {long_name}\n")
    print("| | MB/s | median ms | ms of each round |")
    print("|---|---:|---:|---|")
    for who in ("docview", "wc"):
        times = index[f"{who}_ms"]
        print(f"| {'docview (both passes)' if who == 'docview' else 'wc -l (less its start-up)'} | "
              f"{index[f'{who}_mb_s']:,.0f} | {statistics.median(times):.2f} | "
              f"{', '.join(f'{t:.2f}' for t in times)} |")
    print(f"\nwc -l start-up (on /dev/null), taken off: {index['wc_start_up_ms']:.2f} ms\n")

    targets = []
    for term, results in by_term.items():
        main_term = term == MAIN_TERM
        for name, by_program in results.items():
            docview, less = by_program["docview"], by_program["less"]

            def target(label, key, limit):
                targets.append((f"{label}, {name}, {term}", ratio_of(docview[key], less[key]), limit))

            # Time and CPU under every type; bytes and memory under the main one.
            for step in ("down", "pagedown", "end", "search"):
                target(f"{step} time", f"{step}_ms", "<= 1")
            if name != long_name:
                target("start-up time", "startup_ms", "<= 1")
            target("CPU of the run", "cpu_ms", "<= 1")
            if main_term:
                for step in ("down", "pagedown", "end"):
                    target(f"{step} bytes", f"{step}_bytes", "<= 1")
                if name != long_name:
                    target("start-up bytes", "startup_bytes", "<= 1.05")
                target("peak RSS", "rss_kib", "<= 0.9")
    targets.append(("index build: docview MB/s / wc -l MB/s", index["docview_mb_s"] / index["wc_mb_s"], ">= 0.8"))
    print("## Targets\n")
    print("A ratio is docview / less, except where it says otherwise; n/a: less did nothing for that key.\n")
    print("| target | ratio | wanted | met |")
    print("|---|---:|---:|---|")
    for label, ratio, wanted in targets:
        if ratio is None:
            print(f"| {label} | n/a | {wanted} | n/a |")
            continue
        limit = float(wanted.split()[1])
        met = ratio <= limit if wanted.startswith("<=") else ratio >= limit
        print(f"| {label} | {ratio:.3f} | {wanted} | {'yes' if met else 'NO'} |")


def print_accounts(kinds_by_term):
    print("\n## Where the bytes go (first run)\n")
    print("text: the document's characters (and less's echo of the keys); cursor: motions, CR, LF, BS;")
    print("colour: SGR; erase: EL/ED; scroll: scroll region, index; modes: everything else.\n")
    print("| TERM | document | step | program | " + " | ".join(KINDS) + " | total |")
    print("|---|---|---|---|" + "---:|" * (len(KINDS) + 1))
    for term, kinds in kinds_by_term.items():
        for name, by_program in kinds.items():
            for step in ("startup", "down", "pagedown"):
                for who in ("docview", "less"):
                    counts = by_program[who][step]
                    cells = " | ".join(f"{counts[kind]:.0f}" for kind in KINDS)
                    print(f"| {term} | {name} | {step} | {who} | {cells} | {sum(counts.values()):.0f} |")


def randomisation_off():
    with open("/proc/self/personality") as personality:
        return int(personality.read(), 16) & ADDR_NO_RANDOMIZE != 0


def main():
    # Everything runs with address randomisation off, as `setarch -R` starts
    # it: the script starts itself again that way, and the programs inherit it.
    if not randomisation_off():
        setarch = shutil.which("setarch")
        if not setarch or os.environ.get("DOCVIEW_COMPARE_SETARCH"):
            sys.exit("compare_less.py: cannot turn address randomisation off (setarch -R)")
        os.environ["DOCVIEW_COMPARE_SETARCH"] = "1"
        os.execv(setarch, [setarch, "-R", sys.executable, os.path.abspath(__file__)] + sys.argv[1:])
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build-bench"),
                        help="build directory holding docview and docview-bench (default: build-bench)")
    parser.add_argument("--runs", type=int, default=5, help="runs of everything; medians are reported")
    parser.add_argument("--quick", action="store_true",
                        help="a smoke run: one run, three moves, a 10 MB long-line document")
    parser.add_argument("--json", help="also write every raw figure here")
    parser.add_argument("--terms", default=",".join(TERMS),
                        help=f"terminal types to run under, in turn (default: {','.join(TERMS)})")
    parser.add_argument("--cpus", help="run everything on these CPUs only: a list such as 12,13, "
                        "or 'auto' for the two that were least busy over the last half second")
    args = parser.parse_args()
    if args.cpus:
        cpus = least_busy_cpus(2) if args.cpus == "auto" else {int(cpu) for cpu in args.cpus.split(",")}
        os.sched_setaffinity(0, cpus)  # the programs inherit it

    docview = os.path.abspath(os.path.join(args.build, "docview"))
    bench = os.path.abspath(os.path.join(args.build, "docview-bench"))
    less = shutil.which("less")
    iconv = shutil.which("iconv")
    for path, what in ((docview, "docview"), (bench, "docview-bench"), (less, "less"), (iconv, "iconv")):
        if not path or not os.access(path, os.X_OK):
            sys.exit(f"compare_less.py: {what} not found ({path})")
    terms = [term for term in args.terms.split(",") if term]
    runs = 1 if args.quick else args.runs
    moves = 3 if args.quick else 10
    long_count = 200 if args.quick else 2000
    long_name = f"long-{long_count * 50000 // 1000000}mb"

    json_path = os.path.abspath(args.json) if args.json else None
    start_directory = os.getcwd()
    with tempfile.TemporaryDirectory(prefix="docview-compare-") as directory:
        # Both programs are started in the documents' directory and given
        # bare file names, as a user would type them.
        os.chdir(directory)
        documents = {}
        for name, make in (("polish-12000", lambda: polish_lines(12000)),
                           ("polish-1000", lambda: polish_lines(1000)),
                           (long_name, lambda: long_lines(long_count, 50000))):
            documents[name] = write_document(name, make(), iconv)

        programs = [
            {"name": "docview", "argv": [docview], "search": None, "quit": KEY_ESC, "file": 0},
            {"name": "less", "argv": [less], "search": b"/", "quit": b"q", "file": 1},
        ]
        raw, kinds = {}, {}
        for term in terms:
            env = program_environment(term, directory)
            keys = terminal_keys(term)
            # One untimed run of each first: both programs then start from a
            # warm page cache and warm binaries, as every timed run after it does.
            if not args.quick:
                for name, files in documents.items():
                    for program in programs:
                        run_program(program, files[program["file"]], env, 1, keys)

            raw[term] = {name: {"docview": [], "less": []} for name in documents}
            kinds[term] = {name: {} for name in documents}
            for run in range(runs):
                for name, files in documents.items():
                    # Each run changes which program goes first.
                    order = programs if run % 2 == 0 else programs[::-1]
                    for program in order:
                        result = run_program(program, files[program["file"]], env, moves, keys)
                        raw[term][name][program["name"]].append(figures(result))
                        if run == 0:
                            kinds[term][name][program["name"]] = accounts(result)
                    print(f"{term}, run {run + 1}/{runs}: {name} done", file=sys.stderr)

        index = index_build_against_wc(bench, documents[long_name][0], runs, 0.05 if args.quick else 0.5)
        os.chdir(start_directory)

    results = {term: {name: {who: medians(by) for who, by in by_program.items()}
                      for name, by_program in by_document.items()}
               for term, by_document in raw.items()}
    print_tables(results, index, runs, long_name)
    print_accounts(kinds)
    if json_path:
        with open(json_path, "w") as out:
            json.dump({"runs": raw, "medians": results, "index_build": index, "bytes_by_kind": kinds,
                       "address_randomisation": "off"}, out, indent=1)


if __name__ == "__main__":
    main()
