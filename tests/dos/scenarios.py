"""The scenarios that DOCVIEW.EXE in DOSBox and docview-sim must run alike."""

SCENARIOS = [
    {"name": "version", "args": ["/v"]},
    {"name": "paging", "args": ["a.txt"], "files": {"a.txt": b"".join(b"line %d\r\n" % i for i in range(60))},
     "keys": "snap PgDn snap Down snap Up snap End snap Esc"},
]
