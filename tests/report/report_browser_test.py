#!/usr/bin/python3
"""The checker's --report page opened from disk in headless Chromium (Debian's chromium and
chromium-driver, driven by python3-selenium): the verdict and the engine x copy matrix agree
with the same run's JSON, right copies are folded and the others open with every row, every
picture loads at its PNG's size, the close-up puts expected directly above actual, the layout
holds at a desktop and a narrow width with a picture named by a 250-character path, hovering a
picture reads its pixel as the PNG holds it, each row the probe diagnosed plots its index maps
(readable at both widths, one beside its close-up, hovered for a read-out); and a run of every
engine fits its matrix on the first screen, its page under 15,000 pixels and its folder within 3
times its PNGs.

usage: report_browser_test.py STRETCHBLT_CHECK WORK_DIR
Exit status 77 (skipped) when chromium, its driver or selenium is not installed."""

import json
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import zlib

SKIP = 77


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    skip("python3-selenium is not installed (Debian: apt-get install python3-selenium)")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print(f"FAIL: {message}")


def png_size(path):
    with open(path, "rb") as file:
        head = file.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def png_pixel(path, x, y):
    """Pixel (x, y) of an 8-bit RGB PNG as the checker writes it, unfiltered here."""
    with open(path, "rb") as file:
        data = file.read()
    width, height = struct.unpack(">II", data[16:24])
    chunks, at = b"", 8
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            chunks += data[at + 8:at + 8 + size]
        at += 12 + size
    raw, stride, rows = zlib.decompress(chunks), width * 3, []
    for row in range(y + 1):
        kind, line = raw[row * (stride + 1)], bytearray(raw[row * (stride + 1) + 1:][:stride])
        above = rows[-1] if rows else bytearray(stride)
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            corner = above[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + above[i]) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + above[i]) // 2) & 255
            elif kind == 4:
                p = left + above[i] - corner
                pa, pb, pc = abs(p - left), abs(p - above[i]), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else above[i] if pb <= pc else corner
                line[i] = (line[i] + guess) & 255
        rows.append(line)
    return tuple(rows[y][x * 3:x * 3 + 3])


def pattern(x, y):
    return ((x * 40) % 256, (y * 60) % 256, 200)


def grain(x, y):
    """Gradients under a fixed noise, which PNG packs about as it packs a photograph."""
    noise = random.Random(x * 1000 + y).randrange(48)
    return ((x + noise) % 256, (3 * y + noise) % 256, (x + 2 * y + noise) % 256)


def write_bmp(path, width, height, colour=pattern):
    """A 24-bit bottom-up BMP of `colour`(x, y)."""
    stride = (width * 3 + 3) & ~3
    rows = b"".join(
        bytes(v for x in range(width) for v in colour(x, y))
        + bytes(stride - width * 3) for y in reversed(range(height)))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as file:
        file.write(header + info + rows)


# A file name with markup in it, which the page must show as text, and a long word, which must
# not widen a narrow page.
PICTURE = "pic <i>1 & 'q' " + "long" * 20 + ".bmp"
LONG_PATH = 250


def picture_path(work):
    """PICTURE in folders deep enough that its path is at least LONG_PATH characters, wherever
    the work folder lies."""
    folder = os.path.join(os.path.abspath(work), "deep")
    while len(os.path.join(folder, PICTURE)) < LONG_PATH:
        folder = os.path.join(folder, "a-folder-of-a-long-build-path")
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, PICTURE)


def run_checker(checker, work, out, arguments):
    """One run as JSON and as a page in `out`."""
    shutil.rmtree(out, ignore_errors=True)
    run = subprocess.run([checker, "--json", "--report", out] + arguments,
                         capture_output=True, check=False)
    if run.returncode not in (0, 1, 2) or not run.stdout:
        print(run.stderr.decode(errors="replace"))
        sys.exit(1)
    report = json.loads(run.stdout)
    report["status"] = run.returncode
    return report


def two_pictures(checker, work):
    """Two pictures, one of them not a BMP: gdi and pixman (pixman's mirrors are shifted, so
    there are difference pictures and close-ups), stretched as well, on the probe too."""
    picture = picture_path(work)
    write_bmp(picture, 12, 6)
    with open(os.path.join(work, "bad.bmp"), "wb") as file:
        file.write(b"BM\x01")
    out = os.path.join(work, "out")
    return run_checker(checker, work, out, [
        "--engine", "gdi", "--engine", "pixman", "--stretch", "13x9", "--probe", picture,
        os.path.join(work, "bad.bmp")]), out


def expected_rows(picture):
    """(engine, handler, target, idiom) of every row the page must show for a picture."""
    rows = [("window", op["handler"], op["target"], "") for op in picture.get("operations", [])]
    for engine in picture.get("engines", []):
        if not engine["available"]:
            rows.append((engine["name"], "all copies", "", ""))
        for row in engine["rows"]:
            rows.append((engine["name"], row["handler"], row["target"], row["idiom"]))
    return rows


def expected_verdicts(picture):
    """{(engine, target): verdict} of the matrix: right when a natural row is, mended when
    only a recipe is, else failed; an engine that cannot run is one cell, unavailable."""
    verdicts = {}
    for op in picture.get("operations", []):
        verdicts[("window", op["target"])] = "right" if op["verdict"] == "right" else "failed"
    for engine in picture.get("engines", []):
        if not engine["available"]:
            verdicts[(engine["name"], "")] = "unavailable"
        for target in dict.fromkeys(row["target"] for row in engine["rows"]):
            rows = [row for row in engine["rows"] if row["target"] == target]
            right = {row["idiom"] for row in rows if row["class"] == "right"}
            verdicts[(engine["name"], target)] = (
                "right" if right - {"recipe"} else "mended" if right else "failed")
    return verdicts


def browser():
    options = webdriver.ChromeOptions()
    for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--hide-scrollbars"):
        options.add_argument(argument)
    options.binary_location = shutil.which("chromium")
    service = Service(executable_path=shutil.which("chromedriver"))
    return webdriver.Chrome(options=options, service=service)


def box(driver, element):
    return driver.execute_script(
        "const r = arguments[0].getBoundingClientRect();"
        "return {left: r.left, top: r.top + scrollY, right: r.right, bottom: r.bottom + scrollY,"
        " width: r.width};", element)


def check_pictures(driver, out):
    """Every picture loaded, at its PNG's size, shown one pixel for one (the border outside it)
    at 1:1 and magnified 8 times, with an alt text. One script gathers them all: a call each
    would cost a round trip per picture."""
    images = driver.execute_script(
        "return [...document.images].map(i => ({name: i.getAttribute('src'), complete: i.complete,"
        " natural: [i.naturalWidth, i.naturalHeight], shown: [i.clientWidth, i.clientHeight],"
        " folded: !i.getClientRects().length, zoom: i.closest('.crop') ? 8 : 1, alt: i.alt,"
        " twin: !!i.closest('.both')}))")
    check(any(not image["folded"] for image in images), "the page shows no picture")
    for image in images:
        name = image["name"]
        size = list(png_size(os.path.join(out, name)))
        check(image["complete"] and image["natural"] == size,
              f"{name}: loaded {image['natural']}, the PNG is {size}")
        zoom = image["zoom"]
        check(image["folded"] or image["shown"] == [zoom * size[0], zoom * size[1]],
              f"{name}: shown {image['shown']} at {zoom}x of {size}")
        check(image["alt"] or image["twin"], f"{name}: no alt text")


def check_verdict(driver, report):
    """The page opens with the run's verdict and exit status, as the JSON and the exit say."""
    verdict = driver.find_element(By.CSS_SELECTOR, "main > p.verdict").text
    want = f"Verdict: {report['verdict']} \u00b7 exit status {report['status']}"
    check(verdict == want, f"the page opens with {verdict!r}, not {want!r}")


def check_matrix(driver, report):
    """A matrix for each picture that could be used, its caption the file name as text, a row
    for each engine and a cell for each copy with the JSON's verdict, linking to that copy's
    part, folded when right and open otherwise; for the other picture, its reason."""
    tables = driver.execute_script(
        "return [...document.querySelectorAll('table.matrix')].map(t => ({caption:"
        " t.caption.textContent, heads: [...t.tHead.rows[0].cells].slice(1).map(c =>"
        " c.firstChild.textContent), rows: [...t.tBodies[0].rows].map(r => ({engine:"
        " r.dataset.engine, cells: [...r.cells].slice(1).map(c => ({verdict:"
        " c.className.replace('v-', ''), link: c.querySelector('a') &&"
        " c.querySelector('a').hash.slice(1)}))}))}))")
    used = [p for p in report["pictures"] if "problem" not in p]
    check(len(tables) == len(used), f"{len(tables)} matrices for {len(used)} pictures")
    for table, picture in zip(tables, used):
        check(table["caption"] == picture["source"]["file"],
              f"caption {table['caption']!r}, file {picture['source']['file']!r}")
        shown = {}
        for row in table["rows"]:
            for head, cell in zip(table["heads"], row["cells"]):
                target = "" if cell["verdict"] == "unavailable" else head
                shown[(row["engine"], target)] = cell["verdict"]
                if cell["link"]:
                    check_folded(driver, cell["link"], cell["verdict"])
        check(shown == expected_verdicts(picture),
              f"the matrix {shown} is not the JSON's {expected_verdicts(picture)}")
    errors = driver.execute_script(
        "return [...document.querySelectorAll('#summary p.error')].map(p => p.textContent)")
    for picture in report["pictures"]:
        if "problem" in picture:
            check(any(picture["problem"] in e for e in errors),
                  f"no reason {picture['problem']!r} among {errors}")


def check_folded(driver, copy_id, verdict):
    element = driver.find_element(By.ID, copy_id)
    is_open = element.get_attribute("open") is not None
    check(element.tag_name == "details" and is_open == (verdict != "right"),
          f"{copy_id} ({verdict}) is {'open' if is_open else 'folded'}")


def check_copies(driver, report):
    """Every row of the JSON, in order, in the copies' parts, each copy's part named by the
    matrix's cell that links to it."""
    rows = driver.execute_script(
        "const cells = {};"
        "for (const t of document.querySelectorAll('table.matrix')) for (const r of t.tBodies[0].rows)"
        " for (const [i, c] of [...r.cells].entries()) { const a = c.querySelector('a');"
        " if (a) cells[a.hash.slice(1)] = [r.dataset.engine,"
        " t.tHead.rows[0].cells[i].firstChild.textContent]; }"
        "return [...document.querySelectorAll('details.copy .row')].map(r =>"
        " (cells[r.closest('details').id] || [r.closest('details').id, '']).concat([r.dataset.idiom || '']))")
    want = [(engine, target, idiom) for p in report["pictures"]
            for engine, _, target, idiom in expected_rows(p) if target]
    check([tuple(row) for row in rows if row[1]] == want,
          f"the copies' rows {rows} are not the JSON's {want}")


def check_close_up(driver):
    """Each close-up: expected directly above actual, edge to edge, the two at once below."""
    boxes = driver.execute_script(
        "return [...document.querySelectorAll('.close')].map(c => [...c.querySelectorAll("
        "'.crop')].map(b => { const r = b.getBoundingClientRect();"
        " return [r.left, r.top, r.bottom, r.width]; }))")
    check(boxes, "no close-up")
    for expected, actual, both in boxes:
        check(expected[0] == actual[0] and expected[2] == actual[1] and
              expected[3] == actual[3], f"expected {expected} is not right above actual {actual}")
        check(both[1] > actual[2], f"the two at once {both} are not below actual {actual}")
    # The script's flip: a click shows the expected alone, then the actual alone, in turn.
    both = driver.find_element(By.CSS_SELECTOR, ".crop.both")
    driver.execute_script("arguments[0].scrollIntoView()", both)
    both.click()
    shown = driver.execute_script(
        "const [e, a] = arguments[0].querySelectorAll('img'); return (async () => {"
        " const seen = new Set(); for (let i = 0; i < 16; ++i) { seen.add(["
        " getComputedStyle(e).filter, getComputedStyle(a).visibility].join());"
        " await new Promise(r => setTimeout(r, 100)); } return [...seen].sort(); })()", both)
    check(shown == ["none,hidden", "none,visible"], f"the flip shows {shown}")


def check_plots(driver, report, width):
    """Every diagnosed row's two index maps as plots, each within the screen and its text at
    least 9 px, with the platform's map, the engine's and the axes' extents; some mark a
    mismatch. At a desktop width one sits beside its close-up, and hovering it reads the
    destination and source index under the pointer."""
    driver.set_window_size(width, 900)
    plots = driver.execute_script(
        "return [...document.querySelectorAll('svg.mapplot')].map(s => { const r ="
        " s.getBoundingClientRect(), t = s.querySelector('text'); return {left: r.left, top:"
        " r.top, right: r.right, shown: !!s.getClientRects().length, engine:"
        " !!s.querySelector('path.engine'), platform: !!s.querySelector('path.platform'),"
        " marks: [...s.querySelectorAll('path.crosses, path.rings')].some(m => (id =>"
        " id && document.getElementById(id[1]) instanceof SVGMarkerElement)("
        "getComputedStyle(m).markerMid.match(/#([^\"')]+)/))) && !!s.querySelector('path.bars'), labels: [...s.querySelectorAll('text')].map(x =>"
        " x.textContent), font: parseFloat(getComputedStyle(t).fontSize) * r.width /"
        " s.viewBox.baseVal.width, close: (c => c && c.getBoundingClientRect().toJSON())("
        "s.closest('.look').querySelector('.close'))}; })")
    diagnosed = [row for p in report["pictures"] for e in p.get("engines", []) for row in e["rows"]
                 if row.get("diagnosis", {}).get("kind") not in (None, "refused")]
    check(len(plots) == 2 * len(diagnosed),
          f"{len(plots)} plots for {len(diagnosed)} rows the probe diagnosed, two each")
    viewport = driver.execute_script("return document.documentElement.clientWidth")
    shown = [p for p in plots if p["shown"]]
    check(shown, f"no plot shown at {width} px")
    for plot in shown:
        check(plot["right"] <= viewport, f"a plot ends at {plot['right']} of {viewport} px")
        check(plot["font"] >= 9, f"a plot's text is {plot['font']:.1f} px at {width} px")
        check(plot["engine"] and plot["platform"], f"a plot lacks a map: {plot}")
        axis = plot["labels"][2].split()[-1]
        check(plot["labels"][2:] == [f"destination {axis}", plot["labels"][3], plot["labels"][4],
                                     f"source {axis}"] and all(
            label.isdigit() for label in plot["labels"][:2] + plot["labels"][3:5]),
              f"a plot's axes read {plot['labels']}")
    check(any(p["marks"] for p in shown), "no plot marks a mismatch")
    if width < 1000:
        return
    beside = [p for p in shown if p["close"] and p["left"] >= p["close"]["right"] and
              p["top"] < p["close"]["bottom"]]
    check(beside, "no plot beside its close-up at a desktop width")
    plot = driver.find_element(By.CSS_SELECTOR, "details[open] svg.mapplot")
    driver.execute_script("arguments[0].scrollIntoView()", plot)
    ActionChains(driver).move_to_element(plot).perform()
    readout = driver.find_element(By.ID, "readout").text
    check(re.search(r": destination [xy] \d+, source [xy] \d+$", readout),
          f"hovering a plot reads {readout!r}")


def check_desktop_layout(driver, work):
    driver.set_window_size(1280, 900)
    check_no_overflow(driver, "a desktop screen")
    zoomed = driver.find_elements(By.CSS_SELECTOR, ".crop img")
    check(zoomed and driver.execute_script(
        "return getComputedStyle(arguments[0]).imageRendering", zoomed[0]) == "pixelated",
        "the magnified picture is smoothed")
    driver.save_screenshot(os.path.join(work, "desktop.png"))


def check_no_overflow(driver, what):
    """Nothing wider than the page but inside the boxes that scroll."""
    width, scroll = driver.execute_script(
        "return [document.documentElement.clientWidth, document.documentElement.scrollWidth]")
    check(scroll <= width, f"the page overflows {what}: {scroll} > {width} pixels")


def check_narrow_layout(driver, work):
    driver.set_window_size(360, 800)
    width = driver.execute_script("return document.documentElement.clientWidth")
    check_no_overflow(driver, "a narrow screen")
    for table in driver.find_elements(By.CSS_SELECTOR, "table"):
        right = box(driver, table)["right"]
        check(right <= width, f"a table is wider than the screen: {right} > {width}")
    driver.save_screenshot(os.path.join(work, "narrow.png"))


def check_readout(driver, out):
    """Hovering pixel (1, 1) of the first actual picture shown reads its colour as its PNG
    holds it; the arrow key moves to the next pixel."""
    driver.set_window_size(1280, 900)
    image = driver.find_element(By.CSS_SELECTOR, "details[open] .flat img[data-read]")
    driver.execute_script("arguments[0].scrollIntoView()", image)
    # A point of pixel (1, 1), inside the picture's 1-pixel border, in the viewport.
    left, top = driver.execute_script(
        "const r = arguments[0].getBoundingClientRect(); return [r.left, r.top]", image)
    move = ActionBuilder(driver)
    move.pointer_action.move_to_location(math.ceil(left + 2), math.ceil(top + 2))
    move.perform()
    readout = driver.find_element(By.ID, "readout")
    driver.implicitly_wait(0)
    for _ in range(50):
        if "#" in readout.text:
            break
        driver.execute_script("return new Promise(r => setTimeout(r, 20))")
    r, g, b = png_pixel(os.path.join(out, image.get_attribute("src").split("/")[-1]), 1, 1)
    want = f"x 1, y 1: #{r:02X}{g:02X}{b:02X} (R {r}, G {g}, B {b})"
    check(readout.text.endswith(want), f"hovering pixel (1, 1) reads {readout.text!r}, not {want}")
    image.send_keys(Keys.ARROW_RIGHT)
    check("x 2, y 1" in readout.text, f"the arrow key moved the read-out to {readout.text!r}")


def check_every_engine(checker, work, driver):
    """--engine all on a photograph's kind of picture that fills the pane: the verdict and the
    whole matrix on the first screen at 1280 x 900, the page under 15,000 pixels tall, the
    folder within 3 times its PNGs."""
    out, picture = os.path.join(work, "all"), os.path.join(work, "grain.bmp")
    write_bmp(picture, 273, 57, grain)
    run_checker(checker, work, out, ["--engine", "all", picture])
    driver.set_window_size(1280, 900)
    driver.get("file://" + os.path.abspath(os.path.join(out, "index.html")))
    height = driver.execute_script("return document.documentElement.clientHeight")
    bottom = box(driver, driver.find_element(By.CSS_SELECTOR, "table.matrix"))["bottom"]
    check(bottom <= height, f"the matrix ends at {bottom}, below the first screen of {height}")
    tall = driver.execute_script("return document.documentElement.scrollHeight")
    check(tall < 15000, f"the page of --engine all is {tall} pixels tall")
    total, pngs, count = disk_size(out)
    check(total <= 3 * pngs, f"the report takes {total} bytes for {pngs} bytes of PNG")
    print(f"--engine all: {tall} pixels tall, {total} bytes in {count} files, {pngs} of them PNG")
    driver.save_screenshot(os.path.join(work, "every-engine.png"))


def disk_size(out):
    """The report's bytes, those of its PNG files, and its number of files."""
    sizes = {name: os.path.getsize(os.path.join(out, name)) for name in os.listdir(out)}
    return (sum(sizes.values()), sum(size for name, size in sizes.items()
                                     if name.endswith(".png")), len(sizes))


def main():
    checker, work = sys.argv[1], sys.argv[2]
    if not shutil.which("chromium") or not shutil.which("chromedriver"):
        skip("chromium or chromium-driver is not installed (Debian: apt-get install "
             "chromium chromium-driver)")
    os.makedirs(work, exist_ok=True)
    report, out = two_pictures(checker, work)
    driver = browser()
    try:
        driver.get("file://" + os.path.abspath(os.path.join(out, "index.html")))
        check_pictures(driver, out)
        check_verdict(driver, report)
        check_matrix(driver, report)
        check_copies(driver, report)
        check_close_up(driver)
        check_desktop_layout(driver, work)
        check_plots(driver, report, 1280)
        check_narrow_layout(driver, work)
        check_plots(driver, report, 360)
        check_readout(driver, out)
        check_every_engine(checker, work, driver)
    finally:
        driver.quit()
    if failures:
        sys.exit(1)
    print("the report page reads in Chromium")


if __name__ == "__main__":
    main()
