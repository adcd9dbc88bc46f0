#!/usr/bin/env python3
"""Runs docview scenarios in DOSBox (DOCVIEW.EXE under DOSRUN.EXE) and in
docview-sim, and compares the runs: every snap, every pause and the final
screen cell for cell (characters, attributes, cursor), the printer's bytes
and ports, standard output and the exit status; and DOS's standard error
with the scenario's "stderr" (docview-sim has no reasons to give).

  dos_compare.py --build DIR SCENARIO...   (names from scenarios.py; "all")
  dos_compare.py --list

Exit status 0 when every run matches, 1 when one does not, 77 when DOSBox is
not installed (the test is then skipped).
"""
import argparse
import json
import re
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenarios  # noqa: E402

SKIPPED = 77
DOSBOX_TIMEOUT_S = 60

FACTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "platform",
                     "pc_facts.h")


def named_keys():
    """The key script's names of keys, as pc_facts.h gives them: character
    and scan code."""
    text = open(FACTS).read()
    constants = {}
    namespace = ""
    for line in text.splitlines():
        opened = re.match(r"namespace (\w+) \{", line)
        if opened:
            namespace = opened.group(1)
        constant = re.match(r"\s*constexpr uint8_t (k\w+) = (0x[0-9A-Fa-f]+|\d+);", line)
        if constant:
            constants["%s::%s" % (namespace, constant.group(1))] = int(constant.group(2), 0)

    def value(expression):
        expression = re.sub(r"\w+::k\w+", lambda name: str(constants[name.group(0)]), expression)
        return sum(int(term) for term in expression.split("+"))

    return {name: (value(character), value(scan))
            for name, character, scan in re.findall(r'\{"(\w+)", ([^,{}]+), ([^,{}]+)\}', text)}


NAMED_KEYS = named_keys()
# The grey keys of an enhanced keyboard come through int 16h 10h/11h with
# E0h for the character.
GREY_KEYS = {"Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home", "End", "Ins", "Del",
             "CtrlDel"}
KEY, SNAP, GREY = 0, 1, 2

FLAG_OLD_KEYBOARD = 0x01
FLAG_NO_WAIT = 0x02
FLAG_FIFTY_ROWS = 0x04
FLAG_BREAK_TEST = 0x08
FLAG_WIDE = 0x10
FLAG_DISK_ERROR_TEST = 0x20

# DOSBox machine and the docview-sim adapter that matches it.
MACHINES = {
    "vga": ("svga_s3", [], 0),
    "vga50": ("svga_s3", ["--rows", "50", "--char-height", "8"], FLAG_FIFTY_ROWS),
    "vga132": ("svga_s3", ["--cols", "132"], FLAG_WIDE),
    "ega": ("ega", ["--char-height", "14"], 0),
    "cga": ("cga", ["--no-font-services"], 0),
    "hercules": ("hercules", ["--mode", "7", "--no-font-services"], 0),
}


def parse_keys(script):
    """The runner's items for a docview-sim key script."""
    items = []
    at = 0
    while True:
        while at < len(script) and script[at] in " \t\r\n":
            at += 1
        if at >= len(script):
            return items
        if script[at] == '"':
            at += 1
            while script[at] != '"':
                if script[at] == "\\":
                    at += 1
                character = script[at]
                if ord(character) >= 0x80:
                    raise ValueError("DOS scenarios type non-ASCII keys as 0xHH: " + character)
                items.append((KEY, ord(character), 0))
                at += 1
            at += 1
            continue
        end = at
        while end < len(script) and script[end] not in " \t\r\n":
            end += 1
        token = script[at:end]
        at = end
        if token == "snap":
            items.append((SNAP, 0, 0))
        elif token in NAMED_KEYS:
            character, scan = NAMED_KEYS[token]
            items.append((GREY if token in GREY_KEYS else KEY, character, scan))
        elif token.startswith("ext:0x"):
            items.append((KEY, 0, int(token[6:], 16)))
        elif token.startswith("0x"):
            items.append((KEY, int(token[2:], 16), 0))
        else:
            raise ValueError("unknown key token " + token)


def answers(text):
    values = []
    for item in text.split(","):
        value, _, repeat = item.partition("*")
        values += [int(value, 16)] * int(repeat or "1")
    return bytes(values)


def script_bytes(case, program, flags):
    status = answers(case.get("printer_status", "90"))
    writes = answers(case.get("printer_write", "90"))
    tail = "".join(" " + argument for argument in case.get("args", [])).encode("ascii")
    items = parse_keys(case.get("keys", ""))
    out = bytearray(b"DVS1")
    out += bytes([flags, int(case.get("attr", "07"), 16)])
    out += struct.pack("<H", case.get("memory_paragraphs", 0))
    out += struct.pack("<H", len(status)) + status
    out += struct.pack("<H", len(writes)) + writes
    out += bytes([len(program)]) + program.encode("ascii")
    out += bytes([len(tail)]) + tail
    out += struct.pack("<H", len(items))
    for kind, character, scan in items:
        out += bytes([kind, character, scan])
    return bytes(out)


def read_screen(data, at):
    rows, columns, cursor, cursor_type, height = struct.unpack_from("<BBHHH", data, at)
    at += 8
    cells = data[at:at + rows * columns * 2]
    at += rows * columns * 2
    return {"rows": rows, "columns": columns, "chars": cells[0::2], "attrs": cells[1::2],
            "row": cursor >> 8, "col": cursor & 0xFF, "type": cursor_type,
            "height": height}, at


def read_results(path):
    data = open(path, "rb").read()
    run = {"screens": [], "pauses": [], "final": None, "exit": None, "ended": None,
           "ports": [], "complete": False, "ticks": [], "critical_error_answer": None}
    at = 0
    while at < len(data):
        tag = chr(data[at])
        at += 1
        if tag in "SFP":
            screen, at = read_screen(data, at)
            if tag == "S":
                run["screens"].append(screen)
            elif tag == "P":
                run["pauses"].append({"screen": screen, "us": None})
            else:
                run["final"] = screen
        elif tag == "W":
            run["pauses"][-1]["us"] = struct.unpack_from("<I", data, at)[0]
            at += 4
        elif tag == "X":
            run["exit"], kind = data[at], data[at + 1]
            run["ended"] = "exit" if kind == 0 else "terminated %d" % kind
            at += 2
        elif tag == "K":
            run["ended"] = "keys exhausted"
        elif tag == "L":
            count = data[at]
            run["ports"] = list(struct.unpack_from("<%dH" % count, data, at + 1))
            at += 1 + 2 * count
        elif tag == "B":
            run["critical_error_answer"] = data[at]
            at += 1
        elif tag == "T":
            ticks, into = struct.unpack_from("<IH", data, at)
            run["ticks"].append(ticks + into / 65536)
            at += 6
        elif tag == "E":
            run["complete"] = True
        else:
            raise ValueError("%s: unknown record %r" % (path, tag))
    return run


def shape_of(cursor_type):
    """As the emulated PC classifies the cursor type word of the BIOS."""
    start = cursor_type >> 8
    if start & 0x60 == 0x20:
        return "hidden"
    return "block" if start & 0x1F == 0 else "underline"


def compare_screen(label, sim, dos, problems):
    chars = bytes.fromhex("".join(sim["chars"]))
    attrs = bytes.fromhex("".join(sim["attrs"]))
    rows, columns = len(sim["chars"]), len(sim["chars"][0]) // 2
    if (dos["rows"], dos["columns"]) != (rows, columns):
        problems.append("%s: DOS screen %dx%d, docview-sim %dx%d" % (
            label, dos["columns"], dos["rows"], columns, rows))
        return
    for name, want, got in (("character", chars, dos["chars"]), ("attribute", attrs, dos["attrs"])):
        differing = [i for i in range(len(want)) if want[i] != got[i]]
        if differing:
            i = differing[0]
            problems.append("%s: %d cells differ in %s, first at row %d column %d: "
                            "docview-sim %02X, DOS %02X (sim row: %s)" % (
                                label, len(differing), name, i // columns, i % columns,
                                want[i], got[i], sim["text"][i // columns]))
    cursor = sim["cursor"]
    if (cursor["row"], cursor["col"], cursor["shape"]) != (dos["row"], dos["col"],
                                                           shape_of(dos["type"])):
        problems.append("%s: cursor docview-sim %s, DOS row %d col %d %s (type %04X)" % (
            label, cursor, dos["row"], dos["col"], shape_of(dos["type"]), dos["type"]))
    if dos["height"] != 0 and dos["height"] != sim["font"]["height"]:
        problems.append("%s: character height docview-sim %d, DOS %d" % (
            label, sim["font"]["height"], dos["height"]))


def compare(case, sim, dos, stdout, printed, errors=b""):
    problems = []
    if not dos["complete"]:
        problems.append("DOS results cut short")
        return problems, ""
    sim_ended = sim["ended"]
    if sim_ended != dos["ended"]:
        problems.append("ended: docview-sim %s, DOS %s" % (sim_ended, dos["ended"]))
    if sim["exit"] != dos["exit"] and sim_ended == "exit":
        problems.append("exit status: docview-sim %s, DOS %s" % (sim["exit"], dos["exit"]))
    want_stdout = sim["stdout"].encode("latin-1").replace(b"\n", b"\r\n")
    if want_stdout != stdout:
        problems.append("standard output: docview-sim %r, DOS %r" % (want_stdout, stdout))
    # docview-sim reports no reason; DOS's line is the scenario's own.
    want_errors = case.get("stderr", "").replace("\n", "\r\n").encode("ascii")
    if want_errors != errors:
        problems.append("standard error: wanted %r, DOS %r" % (want_errors, errors))
    if bytes.fromhex(sim["printer"]["sent"]) != printed:
        problems.append("printer: docview-sim %d bytes %s..., DOS %d bytes %s..." % (
            len(sim["printer"]["sent"]) // 2, sim["printer"]["sent"][:64], len(printed),
            printed[:32].hex().upper()))
    if sim["printer"]["ports"] != dos["ports"]:
        problems.append("printer ports: docview-sim %s, DOS %s" % (sim["printer"]["ports"],
                                                                  dos["ports"]))
    if (case.get("break_test") or case.get("disk_error_test")) and \
            dos["critical_error_answer"] != 3:
        problems.append("int 24h answered %s, not 3 (Fail)" % dos["critical_error_answer"])
    # Where both could be wrong alike: what the first snap must show.
    if "first_row" in case and not (sim["screens"] and
                                    sim["screens"][0]["text"][0].startswith(case["first_row"])):
        problems.append("the first snap does not begin with %r" % case["first_row"])
    compared = 0
    details = "printer %d bytes, standard output %d bytes, %s" % (
        len(printed), len(stdout), "exit %s" % dos["exit"] if dos["ended"] == "exit" else
        dos["ended"])
    if len(sim["screens"]) != len(dos["screens"]):
        problems.append("snaps: docview-sim %d, DOS %d" % (len(sim["screens"]),
                                                           len(dos["screens"])))
    for i, (want, got) in enumerate(zip(sim["screens"], dos["screens"])):
        compare_screen("snap %d" % (i + 1), want, got, problems)
        compared += 1
    if case.get("pauses", True):
        if len(sim["pauses"]) != len(dos["pauses"]):
            problems.append("pauses: docview-sim %d, DOS %d" % (len(sim["pauses"]),
                                                                len(dos["pauses"])))
        for i, (want, got) in enumerate(zip(sim["pauses"], dos["pauses"])):
            if got["us"] is None or want["ms"] * 1000 != got["us"]:
                problems.append("pause %d: docview-sim %d ms, DOS %s us" % (
                    i + 1, want["ms"], got["us"]))
            compare_screen("pause %d" % (i + 1), want["screen"], got["screen"], problems)
            compared += 1
    if dos["final"] is None:
        problems.append("DOS has no final screen")
    else:
        compare_screen("final screen", sim["final"], dos["final"], problems)
        compared += 1
    return problems, "%d screens equal (%d snaps, %d pauses, the final one); %s" % (
        compared, len(dos["screens"]), len(dos["pauses"]), details)


def run_dosbox(work, machine, names, cpu="core=auto\ncycles=max"):
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as out:
        out.write("[sdl]\noutput=surface\n[dosbox]\nmachine=%s\nmemsize=16\n"
                  "[cpu]\n%s\n[mixer]\nnosound=true\n"
                  "[speaker]\npcspeaker=false\n[autoexec]\nmount c \"%s\"\nc:\n"
                  "DOSRUN %s\nexit\n" % (machine, cpu, work, " ".join(names)))
    environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                       HOME=work)
    subprocess.run(["dosbox", "-conf", conf, "-noconsole", "-exit"], cwd=work,
                   env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=DOSBOX_TIMEOUT_S, check=False)


def run_sim(build, work, case, sim_adapter):
    command = [os.path.join(build, "docview-sim"), *sim_adapter,
               "--attr", case.get("attr", "07"),
               "--printer-status", case.get("printer_status", "90"),
               "--printer-write", case.get("printer_write", "90"),
               "--keys", case.get("keys", "")]
    if case.get("embed") or case.get("built"):
        command += ["--exe", case["program"].lower()]
    if case.get("copy"):  # the copy that DOS's COPY made
        command += ["--exe", case["program"]]
    command += ["--", *case.get("args", [])]
    result = subprocess.run(command, cwd=work, capture_output=True, check=True)
    return json.loads(result.stdout.decode("utf-8"))


def prepare(build, work, case):
    """The scenario's files in `work`; returns the program DOSRUN starts."""
    shutil.copy(os.path.join(build, "DOCVIEW.EXE"), os.path.join(work, "DOCVIEW.EXE"))
    shutil.copy(os.path.join(build, "DOSRUN.EXE"), os.path.join(work, "DOSRUN.EXE"))
    for name, contents in case.get("files", {}).items():
        path = os.path.join(work, name)
        if contents is None:
            os.mkdir(path)
        else:
            with open(path, "wb") as out:
                out.write(contents)
    program = "DOCVIEW.EXE"
    if case.get("built"):  # a program of the build, as it was made
        program = case["program"]
        shutil.copy(os.path.join(build, program), os.path.join(work, program.lower()))
    if case.get("embed"):
        program = case["program"]
        subprocess.run([os.path.join(build, "docview-embed"), case["embed"], program.lower(),
                        "DOCVIEW.EXE"], cwd=work, check=True)
    return program


def load_bytes(exe):
    """What DOSBox takes to load an .EXE of this build: its image (whole
    pages of the header's count: DOSBox does not take off the last page's
    unused part), the memory after it that the header asks for, the PSP."""
    pages, header, extra = struct.unpack_from("<H2xHH", open(exe, "rb").read(12), 4)
    return pages * 512 - header * 16 + extra * 16 + 256


def memory_beyond_index(build, case):
    """Paragraphs that leave DOCVIEW.EXE `memory_beyond_index` bytes beyond
    its load and the line index of its document (the first file of
    "args"): 4 bytes a line, at most 12,000 lines, and the end."""
    document = case["files"][case["args"][-1]]
    lines = min(document.count(b"\n") + 1, 12000)
    needed = load_bytes(os.path.join(build, "DOCVIEW.EXE")) + 4 * (lines + 1)
    return (needed + case["memory_beyond_index"] + 15) // 16


def run_case(build, case, keep):
    work = tempfile.mkdtemp(prefix="docview-dos-")
    try:
        machine, sim_adapter, flags = MACHINES[case.get("machine", "vga")]
        if case.get("old_keyboard"):
            flags |= FLAG_OLD_KEYBOARD
        if case.get("no_wait_service"):
            flags |= FLAG_NO_WAIT
        if case.get("break_test"):
            flags |= FLAG_BREAK_TEST
        if case.get("disk_error_test"):
            flags |= FLAG_DISK_ERROR_TEST
        program = prepare(build, work, case)
        if "memory_beyond_index" in case:
            case = dict(case, memory_paragraphs=memory_beyond_index(build, case))
        with open(os.path.join(work, "S.SCR"), "wb") as out:
            out.write(script_bytes(case, program, flags))
        runs = ["S"]
        if case.get("copy"):  # a command of DOS's own first, then the program it made
            program = case["program"]
            with open(os.path.join(work, "C.SCR"), "wb") as out:
                out.write(script_bytes({"args": ["/C", case["copy"]]}, "Z:\\COMMAND.COM", 0))
            with open(os.path.join(work, "S.SCR"), "wb") as out:
                out.write(script_bytes(case, program, flags))
            runs = ["C", "S"]
        run_dosbox(work, machine, runs)
        if not os.path.exists(os.path.join(work, "S.RES")):
            return ["DOSBox wrote no results"], ""
        dos = read_results(os.path.join(work, "S.RES"))
        stdout = open(os.path.join(work, "S.OUT"), "rb").read()
        printed = open(os.path.join(work, "S.PRN"), "rb").read()
        errors = open(os.path.join(work, "S.ERR"), "rb").read()
        sim = run_sim(build, work, case, sim_adapter)
        return compare(case, sim, dos, stdout, printed, errors)
    finally:
        if keep:
            print("kept", work)
        else:
            shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--keep", action="store_true", help="keep the work folders")
    parser.add_argument("names", nargs="*")
    options = parser.parse_args()
    table = scenarios.SCENARIOS
    if options.list:
        for case in table:
            print(case["name"])
        return 0
    if shutil.which("dosbox") is None:
        print("SKIPPED: DOSBox is not installed (tools/install-deps.sh installs it)")
        return SKIPPED
    names = [case["name"] for case in table] if options.names in ([], ["all"]) else options.names
    cases = {case["name"]: case for case in table}
    build = os.path.abspath(options.build)
    def attempt(name):
        try:
            return name, run_case(build, cases[name], options.keep)
        except (OSError, ValueError, subprocess.SubprocessError) as error:
            return name, (["could not run: %s" % error], "")

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        outcomes = list(pool.map(attempt, names))
    failed = 0
    for name, (problems, summary) in outcomes:
        if problems:
            failed += 1
            print("FAIL %s" % name)
            for problem in problems:
                print("  " + problem)
        else:
            print("ok   %s: %s" % (name, summary))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
