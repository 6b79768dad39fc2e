#!/usr/bin/env python3
"""The README's engine table is what a run of this build says: scripts/engine-table --check
against the checker fails with a unified diff where they differ. Then, on that run's JSON, the
comparison's own rules: an engine that cannot run on a machine leaves its rows out, a device a
machine has beyond the README's is left out too, while a changed cell or an engine the README
lacks fails.

  engine_table_test.py SOURCE CHECKER
"""

import atexit
import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

source, checker = sys.argv[1], sys.argv[2]
script = os.path.join(source, "scripts", "engine-table")
readme = os.path.join(source, "README.md")


def engine_table(*args):
    return subprocess.run([sys.executable, script, *args], capture_output=True, text=True)


failures = []
work = tempfile.mkdtemp()
atexit.register(shutil.rmtree, work)
runs = os.path.join(work, "runs")
result = engine_table("--checker", checker, "--keep", runs, "--check", readme)
print(result.stdout, end="")
if result.returncode != 0:
    sys.exit(f"FAIL: the README's engine table differs from this build's run "
             f"(status {result.returncode}){': ' + result.stderr if result.stderr else ''}")

with open(readme) as f:
    readme_text = f.read()
kept = {}
for name in ("window", "tie", "calls"):
    with open(os.path.join(runs, name + ".json")) as f:
        kept[name] = json.load(f)
ran = [e["name"] for e in kept["window"]["engines"] if e["available"] and e["name"] != "gdi"]
if not ran:
    print("only gdi ran here: the comparison's rules are not tried")
    sys.exit(0)
some = ran[0]


def unavailable(run, name):
    for engine in run["engines"]:
        if engine["name"] == name:
            engine.update(available=False, reason="not here", rows=[], copies=[])


def renamed(run, name, new):
    twin = copy.deepcopy(next(e for e in run["engines"] if e["name"] == name))
    twin["name"] = new
    run["engines"].append(twin)


def changed_cell(text):
    """The README with the first cell of `some` in its table that says right saying wrong."""
    marker = "<!-- engine-table begin"
    head, block = text.split(marker, 1)
    line = next(l for l in block.splitlines() if l.startswith(f"| `{some}` |") and " right " in l)
    block = block.replace(line, line.replace(" right ", " wrong ", 1), 1)
    return head + marker + block, line


changed_readme, changed_line = changed_cell(readme_text)
# (what, change to the runs, README text, expected status, what the output must hold)
cases = [
    ("an engine that cannot run here", lambda r: unavailable(r, some), readme_text, 0,
     re.compile(f"left out: (.*, )?{re.escape(some)}(,|$)", re.M)),
    ("no engine but gdi", lambda r: [unavailable(r, name) for name in ran], readme_text, 0,
     "agrees"),
    ("a device beyond the README's", lambda r: renamed(r, some, some.split("@")[0] + "@extra"),
     readme_text, 0, "agrees"),
    ("an engine the README lacks", lambda r: renamed(r, some, "newengine"), readme_text, 1,
     "+| `newengine` |"),
    ("a cell the README has wrong", lambda r: None, changed_readme, 1, "+" + changed_line),
    ("a README without the markers", lambda r: None, "# no table\n", 2, "no engine-table section"),
]
for what, change, text, status, line in cases:
    case = os.path.join(work, what.replace(" ", "-"))
    os.makedirs(case)
    for name, run in kept.items():
        run = copy.deepcopy(run)
        change(run)
        with open(os.path.join(case, name + ".json"), "w") as f:
            json.dump(run, f)
    with open(os.path.join(case, "README.md"), "w") as f:
        f.write(text)
    result = engine_table("--runs", case, "--check", os.path.join(case, "README.md"))
    said = result.stdout + result.stderr
    found = line.search(said) if isinstance(line, re.Pattern) else line in said
    if result.returncode != status or not found:
        failures.append(f"{what}: status {result.returncode}, expected {status} and a line "
                        f"{line!r}; it said:\n{said}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
