#!/usr/bin/env python3
"""DOCVIEW.EXE in DOSBox as a person uses it: DOSBox in an X server of its
own (Xvfb), keys typed on its keyboard with xdotool, the screen taken with
DOSBox's own capture key (Ctrl-F5) and compared pixel for pixel with
docview-sim --png of the same screens. The built-in fonts must reach the
real adapter glyph for glyph.

  keyboard_run.py --build DIR [--keep] [--pictures DIR]

Exit status 0 when every picture matches, 1 when one does not, 77 when
DOSBox, Xvfb or xdotool is missing (the test is then skipped).

Nothing waits a fixed time: the keys go once DOSBox's title names the
program, and each capture is taken again until it shows the screen
docview-sim drew, or a time-out passes; so a slow, busy machine only makes
the run longer.
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenarios  # noqa: E402

SKIPPED = 77
# Time-outs, long enough for a machine loaded many times over.
WINDOW_S = 60
PROGRAM_S = 60
SCREEN_S = 60
EXIT_S = 60

# A .COM program: mode 3, then the ROM's 8x8 font (50 rows on a VGA), then
# back to DOS.
#   B8 03 00    mov ax, 0003h        CD 10   int 10h
#   B8 12 11    mov ax, 1112h        B3 00   mov bl, 0     CD 10   int 10h
#   B8 00 4C    mov ax, 4C00h        CD 21   int 21h
ROWS50_COM = bytes.fromhex("B80300CD10B81211B300CD10B8004CCD21")

# Each run: the adapter, the program and its arguments, the keys (as
# xdotool names them, "shot" for a capture) and the same keys for
# docview-sim.
RUNS = [
    {"name": "vga", "sim": [], "before": [], "program": ["DOCVIEW", "b.txt"],
     # The keys Ctrl-Break (the BIOS puts 0000h in the buffer) and Ctrl-C
     # (03h) change nothing on the page, and are left out of docview-sim's
     # script. DOSBox's DOS never calls int 23h for a program that reads the
     # keyboard through the BIOS, so this does not try docview's handler.
     "xkeys": ["shot", "ctrl+Break", "ctrl+c", "F1", "shot", "Escape", "F7", "type:Drugi",
               "Return", "shot",
               "F7", "type:brak", "Return", "shot", "F4", "shot", "Escape"],
     "keys": "snap F1 snap Esc F7 \"Drugi\" Enter snap F7 \"brak\" Enter snap F4 snap Esc"},
    {"name": "vga50", "sim": ["--rows", "50", "--char-height", "8"], "before": ["ROWS50"],
     "program": ["DOCVIEW", "b.txt"],
     "xkeys": ["shot", "F1", "shot", "Escape", "F5", "shot", "Escape", "Escape"],
     "keys": "snap F1 snap Esc F5 snap Esc Esc"},
    # The DOS manual, as DOCVMAN.EXE shows it without arguments.
    {"name": "manual", "sim": ["--exe", "DOCVMAN.EXE"], "before": [], "program": ["DOCVMAN"],
     "xkeys": ["shot", "Next", "shot", "Escape"], "keys": "snap PgDn snap Esc"},
]


def have_tools():
    return all(shutil.which(tool) for tool in ("dosbox", "Xvfb", "xdotool"))


def read_png(path):
    """The picture as rows of (r, g, b) tuples: 8-bit truecolour or palette."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at = 8
    chunks = {}
    idat = b""
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IDAT":
            idat += body
        else:
            chunks.setdefault(kind, body)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    assert depth == 8 and interlace == 0 and colour in (2, 3, 6), (path, depth, colour)
    channels = {2: 3, 3: 1, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + best) & 0xFF
        previous = line
        if colour == 3:
            palette = chunks[b"PLTE"]
            rows.append([tuple(palette[3 * v:3 * v + 3]) for v in line])
        else:
            rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
    return rows


def start_xvfb():
    # -noreset: an X server resets when its last client leaves, and refuses
    # clients while it does; between two DOSBox runs, or between two of
    # xdotool's, a DOSBox would then find no display.
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1024x768x24", "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        display += chunk
    os.close(read_end)
    display = ":" + display.decode().strip()
    # The server names its display as it starts to listen.
    wait_for(lambda: xdotool(display, "getdisplaygeometry") != "", 10)
    return server, display


def xdotool(display, *arguments):
    return subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, check=False).stdout.strip()


def wait_for(condition, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.1)
    return False


def start_dosbox(work, display, run):
    conf = os.path.join(work, "dosbox.conf")
    autoexec = ["mount c \"%s\"" % work, "c:", *run["before"], " ".join(run["program"]), "exit"]
    with open(conf, "w") as out:
        out.write("[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
                  "[dosbox]\nmachine=svga_s3\nmemsize=16\ncaptures=%s\n"
                  "[cpu]\ncore=normal\ncycles=20000\n[mixer]\nnosound=true\n"
                  "[speaker]\npcspeaker=false\n[autoexec]\n%s\n" % (
                      os.path.join(work, "capture"), "\n".join(autoexec)))
    log = open(os.path.join(work, "dosbox.log"), "w")
    return subprocess.Popen(["dosbox", "-conf", conf, "-noconsole"], cwd=work,
                            # Only X: when SDL cannot reach the display it would
                            # otherwise go on in a text-mode driver, without a window.
                            env=dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11",
                                     SDL_AUDIODRIVER="dummy", HOME=work),
                            stdout=log, stderr=subprocess.STDOUT)


def find_window(display, dosbox):
    """DOSBox's window, once it has one; "" if DOSBox ended first or none
    came in time."""
    found = []

    def appeared():
        found[:] = xdotool(display, "search", "--class", "dosbox").split()
        return bool(found) or dosbox.poll() is not None

    wait_for(appeared, WINDOW_S)
    return found[0] if found and dosbox.poll() is None else ""


def running(display, window, program):
    """DOSBox's title names the program it runs."""
    title = xdotool(display, "getwindowname", window)
    return re.search(r"Program:\s+%s\b" % program, title) is not None


def capture(display, window, captures, wanted):
    """Takes DOSBox's screenshot until it is the picture `wanted`; the path
    of the one that is, or of the last one taken."""
    last = [None]

    def shows_it():
        before = set(os.listdir(captures))
        xdotool(display, "key", "--window", window, "ctrl+F5")
        if not wait_for(lambda: set(os.listdir(captures)) - before, 10):
            return False
        shot = os.path.join(captures, sorted(set(os.listdir(captures)) - before)[0])
        if not wait_for(lambda: png_complete(shot), 10):
            return False
        if last[0] is not None:
            os.remove(last[0])
        last[0] = shot
        return compare_pictures(shot, wanted) is None

    wait_for(shows_it, SCREEN_S)
    return last[0]


def png_complete(path):
    data = open(path, "rb").read()
    return data.endswith(b"IEND\xaeB`\x82")


def run_dosbox(work, display, run):
    """DOSBox typed at as the run says; the captures, or None and the
    reason."""
    captures = os.path.join(work, "capture")
    os.mkdir(captures)
    started = time.time()
    dosbox = start_dosbox(work, display, run)
    shots = []
    try:
        window = find_window(display, dosbox)
        if not window:
            if dosbox.poll() is None:
                dosbox.kill()
            dosbox.wait()
            log = open(os.path.join(work, "dosbox.log"), errors="replace").read().strip()
            return None, "no DOSBox window (status %s after %.1f s: %s)" % (
                dosbox.returncode, time.time() - started, log.splitlines()[-1] if log else "no output")
        xdotool(display, "windowfocus", "--sync", window)
        if not wait_for(lambda: running(display, window, run["program"][0]), PROGRAM_S):
            return None, "DOSBox did not start %s" % run["program"][0]
        for key in run["xkeys"]:
            if key == "shot":
                wanted = os.path.join(work, "sim-%d.png" % (len(shots) + 1))
                shot = capture(display, window, captures, wanted)
                if shot is None:
                    return None, "DOSBox made no capture"
                shots.append(shot)
            elif key.startswith("type:"):
                xdotool(display, "type", "--delay", "120", key[5:])
            else:
                xdotool(display, "key", key)
        dosbox.wait(timeout=EXIT_S)
    finally:
        if dosbox.poll() is None:
            dosbox.kill()
            dosbox.wait()
    return shots, None


def compare_pictures(dos_path, sim_path):
    dos, sim = read_png(dos_path), read_png(sim_path)
    if (len(dos), len(dos[0])) != (len(sim), len(sim[0])):
        return "DOSBox %dx%d, docview-sim %dx%d" % (len(dos[0]), len(dos), len(sim[0]), len(sim))
    differing = sum(1 for a, b in zip(dos, sim) for x, y in zip(a, b) if x != y)
    return "%d pixels differ" % differing if differing else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--pictures", help="copy the DOSBox captures here")
    options = parser.parse_args()
    if not have_tools():
        print("SKIPPED: DOSBox, Xvfb or xdotool is not installed (tools/install-deps.sh)")
        return SKIPPED
    build = os.path.abspath(options.build)
    failed = 0
    server, display = start_xvfb()
    try:
        for run in RUNS:
            work = tempfile.mkdtemp(prefix="docview-keyboard-")
            for program in ("DOCVIEW.EXE", "DOCVMAN.EXE"):
                shutil.copy(os.path.join(build, program), work)
            with open(os.path.join(work, "ROWS50.COM"), "wb") as out:
                out.write(ROWS50_COM)
            with open(os.path.join(work, "b.txt"), "wb") as out:
                out.write(scenarios.latin2(scenarios.TEXT))
            arguments = run["program"][1:]
            subprocess.run([os.path.join(build, "docview-sim"), *run["sim"], "--keys", run["keys"],
                            "--png", os.path.join(work, "sim"), "--out", os.devnull, "--",
                            *arguments], cwd=work, check=True)
            shots, error = run_dosbox(work, display, run)
            wanted = run["keys"].split().count("snap")
            if error is None and len(shots) != wanted:
                error = "%d captures, %d snaps" % (len(shots), wanted)
            problems = [error] if error else []
            for i, shot in enumerate(shots or []):
                problem = compare_pictures(shot, os.path.join(work, "sim-%d.png" % (i + 1)))
                if problem:
                    problems.append("picture %d: %s" % (i + 1, problem))
                if options.pictures:
                    shutil.copy(shot, os.path.join(options.pictures, "%s-%d.png" % (run["name"], i + 1)))
            if problems:
                failed += 1
                print("FAIL %s: %s" % (run["name"], "; ".join(problems)))
            else:
                print("ok   %s: %d DOSBox captures equal docview-sim's pictures" % (
                    run["name"], len(shots)))
            if options.keep:
                print("kept", work)
            else:
                shutil.rmtree(work, ignore_errors=True)
    finally:
        server.kill()
        server.wait()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
