#!/usr/bin/env python3
"""stretchblt-check --junit read by a real JUnit reader (Debian's python3-junitparser): a
testsuite per picture and engine, a testcase per copy, failures with class and counts, errors
for a picture that cannot be used, skipped engines, times and the totals; with --probe, the
diagnosis line in each failure; names escaped; the file written whole or not at all.

Exits with 77 (skipped) when junitparser or the sdl engine, whose stretched copies give the
failures, is missing."""

import json
import os
import struct
import subprocess
import sys
import tempfile

try:
    from junitparser import Error, Failure, JUnitXml, Skipped
except ImportError:
    print("python3-junitparser is not installed")
    sys.exit(77)


def bmp(width, height):
    """A 24 bpp bottom-up BMP file whose pixels all differ."""
    stride = (3 * width + 3) // 4 * 4
    rows = b""
    for y in range(height):
        row = b"".join(bytes([16 * x, 40 * y, 200]) for x in range(width))
        rows += row + bytes(stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54) + header + rows


def check(checker, *arguments, env=None, stdout=subprocess.PIPE):
    return subprocess.run([checker, *arguments], env=env, stdout=stdout, stderr=subprocess.PIPE,
                          timeout=120)


def results(case, kind):
    return [r for r in case.result if isinstance(r, kind)]


def many_pictures(checker, scratch):
    """A good picture whose name needs escaping, and a bad one, through sdl."""
    pictures = os.path.join(scratch, "pictures")
    os.mkdir(pictures)
    odd = os.path.join(pictures.encode(), b"p&<'\"\x01\xe9.bmp")
    with open(odd, "wb") as out:
        out.write(bmp(8, 4))
    with open(os.path.join(pictures, "bad.bmp"), "wb") as out:
        out.write(b"P6\n")
    report = os.path.join(scratch, "many.xml")
    ran = check(checker, "--engine", "sdl", "--stretch", "13x4", "--pane", "8x4", "--junit",
                report, pictures)
    assert ran.returncode == 2, ran
    xml = JUnitXml.fromfile(report)
    suites = {suite.name: suite for suite in xml}
    odd_name = pictures + "/p&<'\"\\x01\\xE9.bmp"
    assert list(suites) == [pictures + "/bad.bmp", odd_name + " / window",
                            odd_name + " / sdl", "verdict"], list(suites)  # sorted by name
    # The run's verdict last, in a suite of no testcase: the one the exit status gives.
    run = {p.name: p.value for p in suites["verdict"].properties()}
    assert run == {"run verdict": "unusable", "exit status": "2"}, run
    assert {p.name: p.value for p in suites[odd_name + " / sdl"].properties()} == {
        "verdict": "failed", "picture verdict": "failed"}

    window = suites[odd_name + " / window"]
    names = [case.name for case in window]
    assert names[0] == "Button1Click Image2" and names[7] == "stretched-xy Stretch4", names
    assert all(not case.result for case in window)

    sdl = {case.name: case for case in suites[odd_name + " / sdl"]}
    # SDL takes whole pixels: no call of it stretches 8 onto 13 as the platform does.
    failed = [name for name, case in sdl.items() if results(case, Failure)]
    assert failed == names[4:], failed
    failure = results(sdl["stretched Stretch1"], Failure)[0]
    assert failure.type == "wrong" and failure.message.endswith(" of 52 pixels wrong"), failure
    # Right by a recipe: a pass, with every row of the copy in its output.
    assert not sdl["Button3Click Image4"].result
    assert "recipe right" in sdl["Button3Click Image4"].system_out
    assert suites[odd_name + " / sdl"].time > 0

    bad = list(suites[pictures + "/bad.bmp"])
    assert len(bad) == 1 and "bfType at offset 0" in results(bad[0], Error)[0].message, bad

    for suite in xml:
        assert suite.tests == len(list(suite)), suite.name
        assert suite.failures == sum(bool(results(c, Failure)) for c in suite), suite.name
    assert (xml.tests, xml.failures, xml.errors, xml.skipped) == (17, 4, 1, 0), xml


def unavailable_engines(checker, scratch):
    """--engine all where no module is installed: gdi timed, every other engine skipped."""
    report = os.path.join(scratch, "all.xml")
    env = dict(os.environ, STRETCHBLT_ENGINE_DIR="/nonexistent")
    ran = check(checker, "--engine", "all", "--time", "--junit", report, env=env)
    assert ran.returncode == 0, ran
    xml = JUnitXml.fromfile(report)
    suites = {suite.name: suite for suite in xml}
    gdi = list(suites["the stored picture / gdi"])
    assert len(gdi) == 4 and all(case.time > 0 and not case.result for case in gdi), gdi
    pixman = list(suites["the stored picture / pixman"])
    skip = results(pixman[0], Skipped)[0]
    assert skip.message.startswith("unavailable: not installed"), skip.message
    assert xml.skipped == 7 * 4 and xml.failures == 0 and xml.errors == 0, xml


def probe_lines(checker, scratch):
    """With --probe, a failing copy's failure ends with the probe's line of its first natural
    row, as the same run's JSON has it: sdl's stretched copies, on the probe a tie taken to the
    earlier pixel, and mirrors one source pixel off."""
    picture = os.path.join(scratch, "probe.bmp")
    with open(picture, "wb") as out:
        out.write(bmp(8, 4))
    report = os.path.join(scratch, "probe.xml")
    ran = check(checker, "--engine", "sdl", "--stretch", "13x4", "--pane", "8x4", "--probe",
                "--json", "--junit", report, picture)
    assert ran.returncode == 1, ran
    engines = json.loads(ran.stdout)["engines"]  # one picture: its own report
    rows = next(e["rows"] for e in engines if e["name"] == "sdl")
    lines = {}
    for row in rows:
        if row["idiom"] == "natural":
            lines.setdefault(f"{row['handler']} {row['target']}", row["diagnosis"]["line"])
    suite = next(s for s in JUnitXml.fromfile(report) if s.name.endswith(" / sdl"))
    failed = {case.name: results(case, Failure)[0] for case in suite if results(case, Failure)}
    assert len(failed) == 4, failed
    for name, failure in failed.items():
        assert failure.message.endswith("; probe: " + lines[name]), (failure.message, lines[name])
    assert "ties to the earlier pixel" in failed["stretched Stretch1"].message


def written_whole(checker, scratch):
    """A run that fails after the JUnit file was made leaves the earlier file as it was, and no
    temporary file; a folder that is not there is one line naming the file."""
    folder = os.path.join(scratch, "kept")
    os.mkdir(folder)
    report = os.path.join(folder, "junit.xml")
    with open(report, "w") as out:
        out.write("earlier run")
    with open("/dev/full", "w") as full:
        ran = check(checker, "--junit", report, stdout=full)
    assert ran.returncode == 2, ran
    assert os.listdir(folder) == ["junit.xml"], os.listdir(folder)
    assert open(report).read() == "earlier run"
    missing = os.path.join(scratch, "no-such-folder", "junit.xml")
    ran = check(checker, "--junit", missing)
    assert ran.returncode == 2 and ran.stdout == b"", ran
    assert ran.stderr.decode() == (
        f"stretchblt-check: {missing}: cannot be written: No such file or directory\n"), ran


def main():
    checker = sys.argv[1]
    listed = json.loads(check(checker, "--engines", "--json").stdout)
    if not any(e["name"] == "sdl" and e["available"] for e in listed["engines"]):
        print("the sdl engine cannot run here")
        sys.exit(77)
    with tempfile.TemporaryDirectory() as scratch:
        many_pictures(checker, scratch)
        unavailable_engines(checker, scratch)
        probe_lines(checker, scratch)
        written_whole(checker, scratch)
    print("--junit: read by junitparser as written")


if __name__ == "__main__":
    main()
