#!/usr/bin/env python3
"""stretchblt-check's progress line for many pictures: shown on a terminal (a pty) once the run
has taken more than a second, overwritten in place and erased at the end; never written when
standard error is not a terminal.

The run is made slow without a slow picture: it waits for the lock of its --save folder, which
this test holds for a while, before the first picture's copies."""

import fcntl
import os
import pty
import struct
import subprocess
import sys
import tempfile
import time

ERASE = b"\r\x1b[K"


def bmp(width, height):
    """A 24 bpp bottom-up BMP file of one grey."""
    stride = (3 * width + 3) // 4 * 4
    pixels = bytes([0x80] * stride * height)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + header + pixels


def run_held(command, hold_seconds, folder, terminal):
    """Runs `command` with standard error on a pty (or a pipe) while the folder's lock is held
    for `hold_seconds`; returns its status and all it wrote there."""
    lock = os.open(folder, os.O_RDONLY)
    fcntl.flock(lock, fcntl.LOCK_EX)
    reader, writer = pty.openpty() if terminal else os.pipe()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=writer)
    os.close(writer)
    time.sleep(hold_seconds)
    os.close(lock)
    written = b""
    while True:
        try:
            chunk = os.read(reader, 4096)
        except OSError:  # a pty whose other end is closed
            break
        if not chunk:
            break
        written += chunk
    os.close(reader)
    return child.wait(timeout=60), written


def main():
    checker = sys.argv[1]
    with tempfile.TemporaryDirectory() as scratch:
        pictures = os.path.join(scratch, "pictures")
        os.mkdir(pictures)
        for name in ("a.bmp", "b.bmp", "c.bmp"):
            with open(os.path.join(pictures, name), "wb") as out:
                out.write(bmp(3, 2))
        saved = os.path.join(scratch, "saved")
        os.mkdir(saved)
        command = [checker, "--save", saved, pictures]

        status, written = run_held(command, 1.3, saved, terminal=True)
        assert status == 0, (status, written)
        line = ERASE + b"picture 2 of 3: " + os.path.join(pictures, "b.bmp").encode()
        assert line in written, written
        assert b"picture 3 of 3: " in written, written
        assert b"picture 1 of 3" not in written, written  # shown only after a second
        assert written.endswith(ERASE), written  # erased at the end
        assert b"\n" not in written, written  # never a line of its own

        status, written = run_held(command, 1.3, saved, terminal=False)
        assert status == 0 and written == b"", (status, written)
    print("progress line: shown on a terminal, erased, and absent elsewhere")


if __name__ == "__main__":
    main()
