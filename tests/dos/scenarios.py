"""The scenarios that DOCVIEW.EXE in DOSBox and docview-sim must run alike.

Each is one program run: the DOSBox machine, docview's arguments, the key
script (docview-sim's syntax; non-ASCII keys as 0xHH), the printer's answers
and the files in the folder it runs in. "embed": the program is a copy of
DOCVIEW.EXE carrying that document (docview-embed), named "program";
"copy": the program, "program", is made first by that COPY command in DOS;
"built": the program is that one of the build (DOCVMAN.EXE).
"""

# The 18 Polish letters, Ą Ć Ę Ł Ń Ó Ś Ż Ź ą ć ę ł ń ó ś ż ź, in Latin 2 and
# in Mazovia.
POLISH = "ĄĆĘŁŃÓŚŻŹąćęłńóśżź"
MAZOVIA = bytes([0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA1, 0xA0,
                 0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA7, 0xA6])

TEXT = """Zażółć gęślą jaźń: pchnąć w tę łódź jeża lub ośm skrzyń fig.
\tWiersz z tabulacją na początku.
Dwa\tpola\toddzielone\ttabulacjami.
ŁÓDŹ, ŚWIDNIK, ŻYRARDÓW, GNIEZNO, ĆMIELÓW, ŃEWERA, ĘKSTRA, ŹDŹBŁO, ĄKOWO.
Koniec pierwszego akapitu.

Drugi akapit: źdźbło, żółw, ćma, świeca, gałąź, mięso, koń.
"""


def latin2(text):
    return text.replace("\n", "\r\n").encode("cp852")


def mazovia(text):
    table = {ord(letter): chr(code) for letter, code in zip(POLISH, MAZOVIA)}
    return text.replace("\n", "\r\n").translate(table).encode("latin-1")


def numbered(count, marks=None):
    """Lines "Wiersz n ..."; `marks` puts a word on chosen lines."""
    marks = marks or {}
    lines = []
    for i in range(count):
        extra = marks.get(i, "")
        lines.append("Wiersz %05d tekstu próbnego z gałęzią %s" % (i, extra))
    return latin2("\n".join(lines) + "\n")


# NUL, every control byte but LF, high bytes, a line wider than any screen,
# a CR alone, and no line end after the last line.
ODD = (b"NUL:\x00:po NUL\r\n"
       + b"kontrolne:" + bytes(range(1, 10)) + b"\x0b\x0c\x0d" + bytes(range(0x0E, 0x20)) + b"\r\n"
       + b"wysokie:" + bytes(range(0x80, 0xC0)) + b"\r\n"
       + b"wysokie:" + bytes(range(0xC0, 0x100)) + b"\r\n"
       + b"\tt\ttab\t\tpodwojny\tkoniec\r\n"
       + b"szeroki " + b"0123456789" * 20 + b"\r\n"
       + b"samo CR\rw srodku\r\n"
       + b"bez konca wiersza")

SIXTY = numbered(60)
BIG = numbered(12500, {11990: "igła", 12200: "poza"})

SCENARIOS = [
    # Start-up: options, document sources and their failures.
    {"name": "version", "args": ["/v"]},
    {"name": "question", "args": ["/?"]},
    {"name": "version_after_file", "args": ["a.txt", "/V"], "files": {"a.txt": SIXTY}},
    {"name": "missing_file", "args": ["BRAK.TXT"],
     "stderr": "docview: BRAK.TXT: nie ma takiego pliku\n"},
    {"name": "missing_before_version", "args": ["brak.txt", "/v"],
     "stderr": "docview: brak.txt: nie ma takiego pliku\n"},
    {"name": "missing_folder", "args": ["brak\\a.txt"],
     "stderr": "docview: brak\\a.txt: nie ma takiego katalogu\n"},
    {"name": "missing_drive", "args": ["q:a.txt"],
     "stderr": "docview: q:a.txt: nie ma takiego dysku\n"},
    # A disk error as the document is opened (DOSRUN fails the open of
    # ZEPSUTY.TXT as DOS does after int 24h; docview-sim finds no such file).
    {"name": "disk_error", "args": ["zepsuty.txt"], "disk_error_test": True, "stderr": "docview: zepsuty.txt: blad odczytu dysku\n"},
    {"name": "no_document"},
    {"name": "device_nul", "args": ["nul"], "stderr": "docview: nul: to jest urzadzenie, nie plik\n"},
    {"name": "device_con", "args": ["con"], "stderr": "docview: con: to jest urzadzenie, nie plik\n"},
    {"name": "device_lpt1", "args": ["lpt1"],
     "stderr": "docview: lpt1: to jest urzadzenie, nie plik\n"},
    {"name": "directory", "args": ["katalog"], "files": {"katalog": None},
     "stderr": "docview: katalog: to jest katalog\n"},
    {"name": "two_files", "args": ["a.txt", "b.txt"],
     "files": {"a.txt": SIXTY, "b.txt": latin2(TEXT)}, "keys": "snap Esc"},
    {"name": "options_ignored", "args": ["/t", "/lpt", "/tx", "b.txt"],
     "files": {"b.txt": latin2(TEXT)}, "keys": "snap Esc"},
    {"name": "monochrome_option", "args": ["/m", "b.txt"], "files": {"b.txt": latin2(TEXT)},
     "keys": "snap F1 snap Esc snap F7 snap Esc Esc"},
    {"name": "font_off", "args": ["/g", "b.txt"], "files": {"b.txt": latin2(TEXT)},
     "keys": "snap F4 snap Esc"},
    {"name": "start_attribute", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "attr": "1F", "keys": "snap AltX"},
    {"name": "embedded", "embed": "b.txt", "program": "KOPIA.EXE",
     "files": {"b.txt": latin2(TEXT)}, "keys": "snap End snap F5 \"1\""},
    {"name": "embedded_named", "embed": "b.txt", "program": "KOPIA.EXE", "args": ["a.txt"],
     "files": {"b.txt": latin2(TEXT), "a.txt": SIXTY}, "keys": "snap Esc"},
    # A self-displaying copy made on DOS itself: DOCVIEW.EXE ends at a whole
    # 512-byte page, so the document COPY appends starts where docview
    # looks for it.
    {"name": "copy_b", "copy": "COPY /B DOCVIEW.EXE+B.TXT KOPIA.EXE", "program": "KOPIA.EXE",
     "files": {"B.TXT": latin2(TEXT)}, "keys": "snap End snap Esc", "first_row": TEXT[:20]},
    {"name": "manual", "built": True, "program": "DOCVMAN.EXE",
     "keys": "snap PgDn snap End snap F7 \"F7\" Enter snap Esc"},
    # Ctrl-Break (int 23h) and a disk error (int 24h) while docview waits
    # for its first key: it goes on as if nothing happened, and fails the call.
    {"name": "break_and_disk_error", "args": ["a.txt"], "files": {"a.txt": SIXTY},
     "break_test": True, "keys": "snap PgDn snap Esc"},
    {"name": "keys_run_out", "args": ["a.txt"], "files": {"a.txt": SIXTY}, "keys": "snap PgDn"},

    # Little memory: the line index comes before the file's buffer, which
    # makes do with what is left (16 KiB), or with none (every line a DOS
    # read; the 450 bytes are DOS's own bookkeeping and less than a buffer).
    {"name": "memory_for_a_small_buffer", "args": ["big.txt"], "files": {"big.txt": BIG},
     "memory_beyond_index": 16384,
     "keys": "snap End snap PgUp snap Up snap Home snap F7 \"poza\" Enter snap Esc"},
    {"name": "memory_for_no_buffer", "args": ["big.txt"], "files": {"big.txt": BIG},
     "memory_beyond_index": 450,
     "keys": "snap PgDn snap End snap Up snap F7 \"ig\" 0x88 \"a\" Enter snap Esc"},
    {"name": "memory_for_no_buffer_print", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "memory_beyond_index": 450, "keys": "snap F5 \"1\""},

    # Moving through the document, and its bounds.
    {"name": "paging", "args": ["a.txt"], "files": {"a.txt": SIXTY},
     "keys": "snap Up snap PgUp snap Down snap Down snap PgDn snap PgDn snap PgDn snap Down "
             "snap Up snap PgUp snap End snap Home snap Left Right 0x41 F2 snap Esc"},
    {"name": "short_document", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "keys": "snap Down snap PgDn snap End snap Esc"},
    {"name": "over_12000_lines", "args": ["big.txt"], "files": {"big.txt": BIG},
     "keys": "snap End snap Down snap PgDn snap PgUp snap Up snap Home snap Esc"},
    {"name": "odd_bytes_tab8", "args": ["/t8", "odd.txt"], "files": {"odd.txt": ODD},
     "keys": "snap End snap F4 snap Esc"},
    {"name": "odd_bytes", "args": ["odd.txt"], "files": {"odd.txt": ODD},
     "keys": "snap F7 \"po\" Enter snap F7 \"koniec\" Enter snap Esc"},

    # Letter standards: F4 through all eight screens, Shift-F4 through all
    # seven documents, on a Mazovia document.
    {"name": "standards", "args": ["maz.txt"], "files": {"maz.txt": mazovia(TEXT)},
     "keys": "snap ShiftF4 snap F4 snap F4 snap F4 snap F4 snap F4 snap F4 snap F4 snap F4 "
             "snap ShiftF4 snap ShiftF4 snap ShiftF4 snap ShiftF4 snap ShiftF4 snap ShiftF4 snap Esc"},

    # F1 and the keys after it.
    {"name": "help", "args": ["a.txt"], "files": {"a.txt": SIXTY},
     "keys": "F1 snap Esc snap F1 snap PgDn snap F1 snap ext:0x3E snap F4 F1 snap Esc Esc"},

    # F7: found, the next hit, not found, a new text, Polish letters, an ASC
    # screen, the big document, and every editing key of the input line.
    {"name": "search", "args": ["a.txt"], "files": {"a.txt": SIXTY},
     "keys": "F7 \"000\" snap Enter snap F7 Enter snap F7 Enter snap F7 Backspace \"42\" Enter "
             "snap F7 Esc snap F7 \"nie ma\" Enter snap Esc"},
    {"name": "search_polish", "args": ["maz.txt"], "files": {"maz.txt": mazovia(TEXT)},
     # źdźbło typed in Latin 2 (the screen's letters), looked for in Mazovia
     "keys": "ShiftF4 F7 0xAB \"d\" 0xAB \"b\" 0x88 \"o\" snap Enter snap Esc"},
    {"name": "search_ascii_screen", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "keys": "F4 F4 F4 F4 F4 F4 F4 snap F7 \"zolw\" Enter snap F7 \"Drugi\" Enter snap Esc"},
    {"name": "search_big", "args": ["big.txt"], "files": {"big.txt": BIG},
     "keys": "F7 \"ig\" 0x88 \"a\" Enter snap F7 Enter snap F7 \"poza\" Enter snap Esc"},
    {"name": "line_editing", "args": ["a.txt"], "files": {"a.txt": SIXTY},
     "keys": "F7 \"abcdef\" snap Left snap Left snap Backspace snap Del snap Home snap Del snap "
             "End snap Right snap Ins snap Home \"XY\" snap Ins \"Z\" snap Up Down F1 0x01 0x7F snap "
             "CtrlDel snap \"0123456789012345678901234567890123456789ABC\" snap Enter snap "
             "F7 snap Esc snap Esc"},
    {"name": "line_editing_old_keyboard", "args": ["a.txt"], "files": {"a.txt": SIXTY},
     "old_keyboard": True,
     "keys": "F7 \"abcdef\" snap Left Left Backspace snap Del Home snap Ins \"XY\" snap End "
             "Backspace snap Enter snap Esc"},

    # F5: the dialog, printing in several standards and ports, printer errors.
    # Printing tests the keyboard between bytes and takes any key waiting, so
    # a whole printout is a script that ends with the digit: the run then
    # ends at the next key read, on the page drawn again.
    {"name": "printer_dialog", "args": ["a.txt"], "files": {"a.txt": SIXTY},
     "keys": "F5 snap Up snap Down snap Down Down Down Down Down Down Down Down snap Down snap "
             "0x30 F1 Left \"a\" snap Up Up snap Esc snap F4 F4 F4 F4 F4 F4 F5 snap Esc snap Esc"},
    {"name": "print_latin2", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "keys": "snap F5 \"1\""},
    {"name": "print_overstrike_from_mazovia", "args": ["maz.txt"],
     "files": {"maz.txt": mazovia(TEXT)}, "keys": "ShiftF4 F5 \"9\""},
    {"name": "print_lpt2", "args": ["/lpt2", "b.txt"], "files": {"b.txt": latin2(TEXT)},
     "keys": "F5 Enter"},
    {"name": "printer_not_selected", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "printer_status": "00", "keys": "F5 \"1\" snap Esc"},
    {"name": "printer_io_error", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "printer_status": "90*20,98", "keys": "F5 \"2\""},
    {"name": "printer_out_of_paper", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "printer_write": "90*5,B0*40,90", "keys": "F5 \"1\""},
    {"name": "printer_out_of_paper_esc", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "printer_write": "90*3,B0", "keys": "F5 \"1\" \"x\" Esc snap Esc"},
    {"name": "printer_form_feed_refused", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "printer_write": "90*%d,00*3,90" % len(latin2(TEXT)), "keys": "F5 \"1\""},
    {"name": "print_nul_and_control_bytes", "args": ["odd.txt"], "files": {"odd.txt": ODD},
     "keys": "F5 \"1\""},

    # The adapters of DOSBox.
    {"name": "hercules", "machine": "hercules", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "keys": "snap F1 snap Esc F7 \"swie\" snap Enter snap F5 snap Enter"},
    {"name": "hercules_options", "machine": "hercules", "args": ["/m", "/g", "a.txt"],
     "files": {"a.txt": SIXTY}, "keys": "snap PgDn snap Esc"},
    {"name": "cga", "machine": "cga", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "keys": "snap F1 snap Esc F7 \"Drugi\" Enter snap F5 snap Esc Esc"},
    {"name": "ega", "machine": "ega", "args": ["b.txt"], "files": {"b.txt": latin2(TEXT)},
     "keys": "snap F1 snap Esc F7 \"Drugi\" Enter snap F5 snap Esc Esc"},
    {"name": "vga_50_rows", "machine": "vga50", "args": ["a.txt"], "files": {"a.txt": SIXTY},
     "keys": "snap F1 snap Esc snap PgDn snap Down snap End snap F7 \"042\" Enter snap F5 snap "
             "Esc F7 \"brak\" Enter snap Esc"},

    {"name": "s3_132_columns", "machine": "vga132", "args": ["odd.txt"], "files": {"odd.txt": ODD},
     "keys": "snap F1 snap Esc F7 \"koniec\" Enter snap F5 snap Esc Esc"},

    # Pauses counted on the timer ticks, where the BIOS has no int 15h wait.
    {"name": "no_wait_service", "args": ["a.txt"], "files": {"a.txt": SIXTY},
     "no_wait_service": True, "pauses": False,
     "keys": "F7 \"brak\" Enter snap F5 \"3\""},
]
