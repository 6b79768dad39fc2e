#!/usr/bin/env python3
"""stretchblt-check --save of many pictures over an earlier run's folder, stopped by SIGINT,
SIGTERM or SIGHUP at random points of a commit made long by renames slowed to a slow disk's
pace (the LD_PRELOAD shim slow_rename): the folder is as before or wholly new, never a mix,
with no temporary file left, and a run whose outputs were undone never exits 0.

    signal_test.py CHECKER SLOW_RENAME_SHIM"""

import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

PICTURES = 60  # 6 files each: 720 renames of 2 ms in the commit
TRIALS = 8


def bmp(width, height, seed):
    """A 24 bpp bottom-up BMP file, its pixels made from `seed`."""
    stride = (3 * width + 3) // 4 * 4
    rows = b""
    for y in range(height):
        row = bytes((seed + 7 * x + 13 * y) % 256 for x in range(3 * width))
        rows += row + bytes(stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54) + header + rows


def snapshot(folder):
    """Every name under `folder` and its bytes."""
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as file:
                found[os.path.relpath(path, folder)] = file.read()
    return found


def run(checker, pictures, out, *options, env=None):
    return subprocess.Popen([checker, "--save", out, *options, pictures], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def main(checker, shim):
    work = tempfile.mkdtemp()
    try:
        pictures = os.path.join(work, "pictures")
        os.mkdir(pictures)
        for i in range(PICTURES):
            with open(os.path.join(pictures, "p%03d.bmp" % i), "wb") as file:
                file.write(bmp(3, 2, i))
        # The earlier run's folder (other panes, so other bytes) and what the new run writes.
        before = os.path.join(work, "before")
        assert run(checker, pictures, before, "--pane", "8x8").wait() == 0
        new = os.path.join(work, "new")
        assert run(checker, pictures, new).wait() == 0
        old_files, new_files = snapshot(before), snapshot(new)
        assert old_files.keys() == new_files.keys() and old_files != new_files
        # Under AddressSanitizer the shim comes before its runtime, which it then allows.
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        slow = dict(os.environ, LD_PRELOAD=shim, ASAN_OPTIONS=asan)
        out = os.path.join(work, "out")
        start = time.monotonic()
        shutil.copytree(before, out)
        assert run(checker, pictures, out, env=slow).wait() == 0
        whole = time.monotonic() - start
        failures = 0
        for trial in range(TRIALS):
            shutil.rmtree(out)
            shutil.copytree(before, out)
            sent = random.choice([signal.SIGINT, signal.SIGTERM, signal.SIGHUP])
            delay = random.uniform(0.2, 1.0) * whole
            child = run(checker, pictures, out, env=slow)
            time.sleep(delay)
            child.send_signal(sent)
            _, err = child.communicate(timeout=120)
            status = child.returncode
            files = snapshot(out)
            state = "as before" if files == old_files else "new" if files == new_files else "a mix"
            hidden = [name for name in files if os.path.basename(name).startswith(".")]
            said = "%s after %.2f s: status %d, %s" % (sent.name, delay, status, state)
            print(said)
            wrong = state == "a mix" or hidden or status not in (0, -sent, 128 + sent)
            if wrong or (status == 0 and state != "new"):
                print("FAIL: %s, temporary files %s\n%s" % (said, hidden[:5], err.decode()))
                failures += 1
        return 1 if failures else 0
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
