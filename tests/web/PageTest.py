#!/usr/bin/env python3
"""The page in headless Chromium: every shipped sample and lesson, opened and run through a
link, prints the paper that nivor-run prints; a damaged link is told and a tape that prints
for ever is stopped with the page still answering.

usage: PageTest.py BUILD_WEB NIVOR_RUN"""
import pathlib
import subprocess
import sys
import tempfile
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


def dial_by_key(page, digit):
    for kind in ("keyDown", "keyUp"):
        page.send("Input.dispatchKeyEvent", type=kind, key=digit, code="Digit" + digit,
                  text=digit if kind == "keyDown" else "", windowsVirtualKeyCode=ord(digit))


def run_in_page(page, url, dial, keys):
    """Opens the link and dials at each stop, at the dial's holes or with the digit keys."""
    page.open(url)
    for digit in list(dial) + [None]:
        if not page.wait_for(STOPPED, 60):
            return None, "did not stop within 60 s"
        if digit is None:
            break
        if keys:
            dial_by_key(page, digit)
        else:
            page.evaluate("document.querySelector('[aria-label=\"Dial %s\"]').click()" % digit)
    return page.evaluate(PAPER) + "\n", ""


def open_file(page, path):
    """Chooses a file in the page's Open dialog."""
    root = page.send("DOM.getDocument")["root"]["nodeId"]
    node = page.send("DOM.querySelector", nodeId=root, selector="#file-input")["nodeId"]
    page.send("DOM.setFileInputFiles", nodeId=node, files=[str(path)])


def message(page):
    return page.evaluate("document.getElementById('message').hidden ? '' :"
                         " document.getElementById('message-text').textContent")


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
            paper, why = run_in_page(page, url + fragment, dial, keys=name.startswith("Lesson 5"))
            if paper == expected:
                passed += 1
            else:
                failures.append("%s: %s\n  page:      %r\n  nivor-run: %r" %
                                (name, why or "the papers differ", (paper or "")[:400],
                                 expected[:400]))

        # A damaged link is told, and the page is there to use.
        bomb = link_fragment("P" * 2000000, deflated=True, run=True)  # 2 MB from 2 KB
        for fragment in ["#tape=@@@&run", "#tape=z.AAAA&run", "#tape=SGk&io=7", "#tape=%E0%A4%A",
                         bomb]:
            page.open(url + fragment)
            told = message(page)
            if told.startswith("This link cannot be opened: ") and \
                    page.evaluate("document.body.dataset.machine") == "idle":
                passed += 1
            else:
                failures.append("damaged link %s: message %r" % (fragment[:40], told))

        # A file from the disk: a binary or huge one is refused with a message, a tape with
        # CR LF line ends and a byte-order mark opens and runs as nivor-run runs it.
        with tempfile.TemporaryDirectory() as folder:
            binary = pathlib.Path(folder, "picture.png")
            binary.write_bytes(b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR")
            huge = pathlib.Path(folder, "huge.txt")
            with open(huge, "wb") as file:
                file.truncate(2 * 1024 * 1024)
            for path, words in [(binary, "is not a tape"), (huge, "larger than 1 MB")]:
                page.open(url)
                open_file(page, path)
                if page.wait_for("!document.getElementById('message').hidden", 10) and \
                        words in message(page) and page.evaluate(
                            "document.getElementById('tape').value") == "":
                    passed += 1
                else:
                    failures.append("%s: message %r" % (path.name, message(page)))
        tape = FIXTURES / "hi42-crlf-bom.txt"
        page.open(url)
        open_file(page, tape)
        page.wait_for("document.getElementById('tape').value !== ''", 10)
        page.evaluate("document.getElementById('start').click()")
        if page.wait_for(STOPPED, 60) and page.evaluate(PAPER) + "\n" == \
                nivor_run(nivor_run_path, tape, 2, False, ""):
            passed += 1
        else:
            failures.append("%s opened from the disk: paper %r" % (tape.name,
                                                                   page.evaluate(PAPER)))

        # The tape is coloured by the machine's own reading of it: a comment, an order's
        # letter, number and terminator, a control combination, a character it refuses.
        page.open(url + link_fragment("T64K GK [note]\nA12F\nEZPF %"))
        spans = page.evaluate("[...document.querySelectorAll('#tape-colours span')]"
                              ".map(s => s.className + ':' + s.textContent).join(' ')")
        wanted = ("directive:T64K directive:GK comment:[note] letter:A number:12 terminator:F"
                  " directive:EZPF illegal:%")
        if spans == wanted:
            passed += 1
        else:
            failures.append("colours: %r" % spans)

        # The debugger: a breakpoint and a watchpoint by address stop the run where the
        # runner's do, and say why.
        lesson = TAPES / "Tutorial" / "Lesson 12 Debugger.txt"
        for field, address, option, words in [
                ("breakpoints", "69", "--break", "Stopped at breakpoint 69"),
                ("watchpoints", "77", "--watch", "Stopped: word 77 changed from 0 to 4096")]:
            page.open(url + link_fragment(tape_text(lesson)))
            page.evaluate("(() => { const field = document.getElementById('%s');"
                          " field.value = '%s'; field.dispatchEvent(new Event('change'));"
                          " document.getElementById('start').click(); })()" % (field, address))
            expected = subprocess.run(
                [nivor_run_path, option, address, str(lesson)], capture_output=True,
                check=False, timeout=60).stdout.decode()
            stopped = page.wait_for(STOPPED, 60)
            told = page.evaluate("document.getElementById('stop-text').textContent")
            if stopped and told.startswith(words) and page.evaluate(PAPER) + "\n" == expected:
                passed += 1
            else:
                failures.append("%s %s: %r, paper %r" % (field, address, told,
                                                         page.evaluate(PAPER)))

        # Copy Link makes a link that opens and runs the tape on screen, here a sample opened
        # from the shipped tapes.
        page.open(url)
        page.evaluate("(() => { const menu = document.getElementById('shipped');"
                      " menu.value = [...menu.options].find(o => o.text === 'Primes').value;"
                      " menu.dispatchEvent(new Event('change'));"
                      " document.getElementById('link-run').value = 'fast';"
                      " document.getElementById('copy-link').click(); })()")
        page.wait_for("document.getElementById('link-text').value !== ''", 10)
        link = page.evaluate("document.getElementById('link-text').value")
        paper, why = run_in_page(page, link, "", keys=False)
        expected = nivor_run(nivor_run_path, TAPES / "Samples" / "Primes.txt", 2, False, "")
        if paper == expected and "#tape=z." in link and link.endswith("&run"):
            passed += 1
        else:
            failures.append("Copy Link: %s %r, %r" % (why, link[:80], paper))

        # A tape that prints for ever at Full Speed stops when the paper is full, and the page
        # answers while it prints.
        page.open(url + link_fragment(tape_text(FIXTURES / "print-loop.txt"), run="full"))
        page.wait_for("['running', 'stopped'].includes(document.body.dataset.machine)", 10)
        latency = 0
        for _ in range(5):  # the page answers while it prints
            began = time.monotonic()
            page.evaluate("document.body.dataset.machine")
            latency = max(latency, time.monotonic() - began)
        stopped = page.wait_for(STOPPED, 120)
        words = page.evaluate("document.getElementById('stop-text').textContent")
        length = page.evaluate(PAPER + ".length")
        if latency < 2 and stopped and "paper is full" in words and \
                length <= 2000000 + 4096:
            passed += 1
        else:
            failures.append("printing for ever: answers in %.1f s, stopped %s, %r, %d characters"
                            % (latency, stopped, words, length))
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
