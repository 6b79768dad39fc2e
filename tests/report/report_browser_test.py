#!/usr/bin/python3
"""The checker's --report page opened from disk in headless Chromium (Debian's chromium and
chromium-driver, driven by python3-selenium): every picture loads at its PNG's size, the summary
holds every row of the same run's JSON, the layout holds at a desktop and a narrow width, and
hovering a picture reads its pixel from the script beside it.

usage: report_browser_test.py STRETCHBLT_CHECK WORK_DIR
Exit status 77 (skipped) when chromium, its driver or selenium is not installed."""

import json
import math
import os
import shutil
import struct
import subprocess
import sys

SKIP = 77


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


try:
    from selenium import webdriver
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


def write_bmp(path, width, height):
    """A 24-bit bottom-up BMP with a pattern of colours."""
    stride = (width * 3 + 3) & ~3
    rows = b"".join(
        bytes(v for x in range(width) for v in ((x * 40) % 256, (y * 60) % 256, 200))
        + bytes(stride - width * 3) for y in reversed(range(height)))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as file:
        file.write(header + info + rows)


# A file name with markup in it, which the page must show as text, and a long word, which must
# not widen a narrow page.
PICTURE = "pic <i>1 & 'q' " + "long" * 20 + ".bmp"


def run_checker(checker, work):
    """One run as JSON and as a page, of two pictures, one of them not a BMP: gdi and pixman
    (pixman's mirrors are shifted, so there are difference pictures), stretched as well."""
    out = os.path.join(work, "out")
    shutil.rmtree(out, ignore_errors=True)
    write_bmp(os.path.join(work, PICTURE), 12, 6)
    with open(os.path.join(work, "bad.bmp"), "wb") as file:
        file.write(b"BM\x01")
    run = subprocess.run(
        [checker, "--engine", "gdi", "--engine", "pixman", "--stretch", "13x9", "--json",
         "--report", out, os.path.join(work, PICTURE), os.path.join(work, "bad.bmp")],
        capture_output=True, check=False)
    if run.returncode not in (0, 1, 2) or not run.stdout:
        print(run.stderr.decode(errors="replace"))
        sys.exit(1)
    return json.loads(run.stdout), out


def expected_rows(picture):
    """(engine, handler, target, idiom) of every row the page must show for a picture."""
    rows = [("window", op["handler"], op["target"], "") for op in picture.get("operations", [])]
    for engine in picture.get("engines", []):
        if not engine["available"]:
            rows.append((engine["name"], "all copies", "", ""))
        for row in engine["rows"]:
            rows.append((engine["name"], row["handler"], row["target"], row["idiom"]))
    return rows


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
        " zoom: i.closest('.zoom') ? 8 : 1, alt: i.alt}))")
    check(images, "the page shows no picture")
    for image in images:
        name = image["name"]
        size = list(png_size(os.path.join(out, name)))
        check(image["complete"] and image["natural"] == size,
              f"{name}: loaded {image['natural']}, the PNG is {size}")
        zoom = image["zoom"]
        check(image["shown"] == [zoom * size[0], zoom * size[1]],
              f"{name}: shown {image['shown']} at {zoom}x of {size}")
        check(image["alt"], f"{name}: no alt text")


def check_summary(driver, report):
    """A table for each picture that could be used, holding the JSON's rows in order, its
    caption the file name as text; for the other, its reason."""
    tables = driver.execute_script(
        "return [...document.querySelectorAll('table.summary')].map(t => ({caption:"
        " t.caption.textContent, rows: [...t.tBodies[0].rows].map(r =>"
        " ['engine', 'handler', 'target', 'idiom'].map(k => r.dataset[k]))}))")
    used = [p for p in report["pictures"] if "problem" not in p]
    check(len(tables) == len(used), f"{len(tables)} summary tables for {len(used)} pictures")
    for table, picture in zip(tables, used):
        check(table["caption"] == picture["source"]["file"],
              f"caption {table['caption']!r}, file {picture['source']['file']!r}")
        rows = [tuple(row) for row in table["rows"]]
        check(rows == expected_rows(picture),
              f"the summary's rows {rows} are not the JSON's {expected_rows(picture)}")
    errors = driver.execute_script(
        "return [...document.querySelectorAll('#summary p.error')].map(p => p.textContent)")
    for picture in report["pictures"]:
        if "problem" in picture:
            check(any(picture["problem"] in e for e in errors),
                  f"no reason {picture['problem']!r} among {errors}")
    headers = driver.find_elements(By.CSS_SELECTOR, "table.summary thead th[scope=col]")
    check(len(headers) == 6 * len(used), f"{len(headers)} column headers")


def check_desktop_layout(driver, work):
    driver.set_window_size(1280, 900)
    summary = box(driver, driver.find_element(By.CSS_SELECTOR, "table.summary"))
    first = driver.find_element(By.CSS_SELECTOR, "section.copy")
    figures = first.find_elements(By.CSS_SELECTOR, ".pics figure")
    expected, actual = box(driver, figures[0]), box(driver, figures[1])
    check(summary["bottom"] <= box(driver, first)["top"], "the summary is not above the copies")
    check_no_overflow(driver, "a desktop screen")
    check(abs(expected["top"] - actual["top"]) < 1 and actual["left"] >= expected["right"],
          f"expected {expected} and actual {actual} are not side by side")
    zoomed = first.find_elements(By.CSS_SELECTOR, ".zoom img")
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
    summary = box(driver, driver.find_element(By.CSS_SELECTOR, "table.summary"))
    check(summary["right"] <= width, f"the summary is wider than the screen: {summary}")
    driver.save_screenshot(os.path.join(work, "narrow.png"))


def check_readout(driver):
    """Pixel (1, 1) of the left-to-right mirror of the window's own copy is in the white strip."""
    driver.set_window_size(1280, 900)
    image = driver.find_element(By.CSS_SELECTOR, 'img[src="p1-Image4.png"]')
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
    check(readout.text.endswith("x 1, y 1: #FFFFFF (R 255, G 255, B 255)"),
          f"hovering pixel (1, 1) reads {readout.text!r}")
    image.send_keys(Keys.ARROW_RIGHT)
    check("x 2, y 1" in readout.text, f"the arrow key moved the read-out to {readout.text!r}")


def main():
    checker, work = sys.argv[1], sys.argv[2]
    if not shutil.which("chromium") or not shutil.which("chromedriver"):
        skip("chromium or chromium-driver is not installed (Debian: apt-get install "
             "chromium chromium-driver)")
    os.makedirs(work, exist_ok=True)
    report, out = run_checker(checker, work)
    driver = browser()
    try:
        driver.get("file://" + os.path.abspath(os.path.join(out, "index.html")))
        check_pictures(driver, out)
        check_summary(driver, report)
        check_desktop_layout(driver, work)
        check_narrow_layout(driver, work)
        check_readout(driver)
    finally:
        driver.quit()
    if failures:
        sys.exit(1)
    print("the report page reads in Chromium")


if __name__ == "__main__":
    main()
