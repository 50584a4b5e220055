#!/usr/bin/env python3
"""Full Speed in the page against nivor-run on the same tape, in alternating pairs, and the
page's ready time and size.

usage: WebSpeed.py BUILD_WEB NIVOR_RUN [PAIRS]   (a Release nivor-run, from build-rel)"""
import pathlib
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "web"))
from Browser import Browser, link_fragment, page_url, tape_text  # noqa: E402

TAPE = pathlib.Path(__file__).resolve().parent / "tapes" / "nested-loop.txt"


def native(nivor_run):
    began = time.monotonic()
    run = subprocess.run([nivor_run, "--max-orders", "0", str(TAPE)], capture_output=True,
                         check=True)
    seconds = time.monotonic() - began
    orders = int(re.search(r"after (\d+) orders", run.stderr.decode()).group(1))
    return seconds, orders


def in_page(page, url):
    page.open(url + link_fragment(tape_text(TAPE), run="full"))
    if not page.wait_for("document.body.dataset.machine === 'stopped'", 600):
        raise RuntimeError("the page did not stop")
    stats = page.evaluate("NivorPage.stats")
    return (stats["stoppedAt"] - stats["runFrom"]) / 1000, stats["orders"], stats["readyMs"]


def main(build_web, nivor_run, pairs=3):
    url = page_url(build_web)
    browser = Browser()
    ratios, ready = [], []
    try:
        page = browser.page()
        for pair in range(pairs):
            page_seconds, page_orders, ready_ms = in_page(page, url)
            native_seconds, native_orders = native(nivor_run)
            ready.append(ready_ms)
            ratios.append(native_seconds / page_seconds)
            print("pair %d: page %.2f s (%d orders), nivor-run %.2f s (%d orders): %.2f" %
                  (pair + 1, page_seconds, page_orders, native_seconds, native_orders,
                   ratios[-1]))
        page.close()
    finally:
        browser.quit()
    size = sum(f.stat().st_size for f in pathlib.Path(build_web).iterdir() if f.is_file())
    print("Full Speed in the page / nivor-run: median %.2f (min %.2f, max %.2f)" %
          (statistics.median(ratios), min(ratios), max(ratios)))
    print("page ready %.0f ms after it was asked for (median); the page is %d KB" %
          (statistics.median(ready), size // 1024))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 3)
