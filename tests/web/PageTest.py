#!/usr/bin/env python3
"""The page in headless Chromium: every shipped sample and lesson, opened and run through a
link, prints the paper that nivor-run prints; a damaged link is told and a tape that prints
for ever is stopped with the page still answering.

usage: PageTest.py BUILD_WEB NIVOR_RUN"""
import pathlib
import subprocess
import sys
import time

from Browser import Browser, link_fragment, page_url, tape_text

ROOT = pathlib.Path(__file__).resolve().parents[2]
TAPES = ROOT / "assets" / "Nivor Tapes"
FIXTURES = ROOT / "tests" / "fixtures"

# name, tape, initial orders, literal output, digits dialled at the stops, how it runs.
SAMPLES = [
    ("Hello in fast mode", "Samples/Hello.txt", 2, False, "", "fast"),
    ("Hello", "Samples/Hello.txt", 2, False, "", "full"),
    ("Squares", "Samples/Squares.txt", 2, False, "", "full"),
    ("Primes", "Samples/Primes.txt", 2, False, "", "full"),
    ("Square Roots", "Samples/Square Roots.txt", 2, False, "", "full"),
    ("Sum From Tape", "Samples/Sum From Tape.txt", 2, False, "", "full"),
    ("Dial Times Table with 7 and 3", "Samples/Dial Times Table.txt", 2, False, "73", "full"),
    ("Literal Codes", "Samples/Literal Codes.txt", 2, True, "", "full"),
    ("Count IO1", "Samples/Count IO1.txt", 1, False, "", "full"),
]
LESSONS = [("Lesson %s" % path.stem.split(" ", 2)[1], "Tutorial/" + path.name, 2, False,
            "30" if path.stem.startswith("Lesson 5 ") else "", "full")
           for path in sorted((TAPES / "Tutorial").glob("Lesson *.txt"))]

PAPER = "document.querySelector('[aria-label=\"Teleprinter output\"]').textContent"
STOPPED = "document.body.dataset.machine === 'stopped'"


def nivor_run(nivor_run_path, tape, ios, literal, dial):
    command = [nivor_run_path, "--io", str(ios), str(tape)]
    if literal:
        command.append("--literal")
    if dial:
        command += ["--dial", dial]
    return subprocess.run(command, capture_output=True, check=False, timeout=120).stdout.decode()


def run_in_page(page, url, dial):
    page.open(url)
    for digit in list(dial) + [None]:
        if not page.wait_for(STOPPED, 60):
            return None, "did not stop within 60 s"
        if digit is None:
            break
        page.evaluate("document.querySelector('[aria-label=\"Dial %s\"]').click()" % digit)
    return page.evaluate(PAPER) + "\n", ""


def main(build_web, nivor_run_path):
    url = page_url(build_web)
    failures = []
    passed = 0
    browser = Browser()
    try:
        page = browser.page()
        for index, (name, file, ios, literal, dial, speed) in enumerate(SAMPLES + LESSONS):
            tape = TAPES / file
            expected = nivor_run(nivor_run_path, tape, ios, literal, dial)
            fragment = link_fragment(tape_text(tape), deflated=index % 2 == 1,
                                     io=ios if ios != 2 else None, literal=literal,
                                     run="full" if speed == "full" else True)
            paper, why = run_in_page(page, url + fragment, dial)
            if paper == expected:
                passed += 1
            else:
                failures.append("%s: %s\n  page:      %r\n  nivor-run: %r" %
                                (name, why or "the papers differ", (paper or "")[:400],
                                 expected[:400]))

        # A damaged link is told, and the page is there to use.
        for fragment in ["#tape=@@@&run", "#tape=z.AAAA&run", "#tape=SGk&io=7"]:
            page.open(url + fragment)
            message = page.evaluate("document.getElementById('message').hidden ? '' :"
                                    " document.getElementById('message-text').textContent")
            if message.startswith("This link cannot be opened: ") and \
                    page.evaluate("document.body.dataset.machine") == "idle":
                passed += 1
            else:
                failures.append("damaged link %s: message %r" % (fragment, message))

        # A tape that prints for ever at Full Speed stops when the paper is full, and the page
        # answers while it prints.
        page.open(url + link_fragment(tape_text(FIXTURES / "print-loop.txt"), run="full"))
        began = time.monotonic()
        answered = page.wait_for("document.body.dataset.machine === 'running'", 10)
        latency = time.monotonic() - began
        stopped = page.wait_for(STOPPED, 120)
        words = page.evaluate("document.getElementById('stop-text').textContent")
        length = page.evaluate(PAPER + ".length")
        if answered and latency < 2 and stopped and "paper is full" in words and \
                length <= 2000000 + 4096:
            passed += 1
        else:
            failures.append("printing for ever: answered %s, stopped %s, %r, %d characters" %
                            (answered, stopped, words, length))
        page.close()
    finally:
        browser.quit()

    for failure in failures:
        print("FAILED " + failure)
    print("page: %d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
