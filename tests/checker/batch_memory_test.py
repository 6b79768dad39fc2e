#!/usr/bin/env python3
"""stretchblt-check's memory stays flat over a run of many pictures: 2,000 small BMP files with
every output (--json, --junit, --report, --save) peak within a bound that a picture's leftovers
growing with the count would pass long before the end (the run of main kept each page section,
its staged names and each pane's 62 KB read-out script: 325 MB here); the page lists them all,
and the report on disk is sized to its pictures, not to the panes' read-out data.

The pictures differ in size (1 to 40 by 1 to 24 pixels) and colour, as a user's folder does.
`batch_memory_test.py --make DIR COUNT` only writes such a folder, for measuring a run by hand.

Skipped (77) under the sanitizers, whose own bookkeeping is what such a run measures."""

import os
import resource
import struct
import subprocess
import sys
import tempfile

COUNT = 2000
PEAK_LIMIT_KB = 160 * 1024


def bmp(width, height, seed):
    """A 24 bpp bottom-up BMP file of pixels that differ, so that each picture is its own."""
    stride = (3 * width + 3) // 4 * 4
    pixels = bytes((seed * 7 + i * 13) & 0xFF for i in range(stride * height))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + header + pixels


def size_of(index):
    """A small size of its own for each picture: widths 1 to 40, heights 1 to 24."""
    return 1 + index * 7 % 40, 1 + index * 5 % 24


def make_pictures(folder, count):
    for i in range(count):
        with open(os.path.join(folder, "p%04d.bmp" % i), "wb") as out:
            out.write(bmp(*size_of(i), i))


def folder_bytes(folder, suffix=""):
    return sum(
        os.path.getsize(os.path.join(root, name))
        for root, _, names in os.walk(folder)
        for name in names
        if name.endswith(suffix)
    )


def main():
    if sys.argv[1] == "--make":
        os.makedirs(sys.argv[2], exist_ok=True)
        make_pictures(sys.argv[2], int(sys.argv[3]))
        return 0
    checker, sanitized = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "OFF"
    if sanitized.upper() in ("ON", "1", "TRUE", "YES"):
        print("batch memory: skipped under the sanitizers")
        return 77
    with tempfile.TemporaryDirectory() as scratch:
        pictures = os.path.join(scratch, "pictures")
        os.mkdir(pictures)
        make_pictures(pictures, COUNT)
        report = os.path.join(scratch, "report")
        command = [checker, "--json", "--junit", os.path.join(scratch, "junit.xml"),
                   "--report", report, "--save", os.path.join(scratch, "saved"), pictures]
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                timeout=600)
        assert result.returncode == 0, (result.returncode, result.stderr[-2000:])
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        assert peak < PEAK_LIMIT_KB, "peak %d kB" % peak
        with open(os.path.join(report, "index.html"), encoding="utf-8") as page:
            html = page.read()
        assert html.count('<table class="matrix stack"') == COUNT
        assert "p%d-Image5.png" % COUNT in html and "p%04d.bmp" % (COUNT - 1) in html
        # The read-out scripts sized to what each picture shows, not 62 KB a pane: for each of a
        # picture's nine (source, four expectations, four copies) at most 4 bytes a pixel of the
        # picture and a line of script.
        scripts = folder_bytes(report, ".js")
        shown = sum(9 * (4 * w * h + 200) for w, h in map(size_of, range(COUNT)))
        assert scripts < shown, (scripts, shown)
        assert not [n for n in os.listdir(report) if n.startswith(".")]  # no temporary left
    print("batch memory: %d pictures, peak %d kB" % (COUNT, peak))
    return 0


if __name__ == "__main__":
    sys.exit(main())
