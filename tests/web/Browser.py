"""Headless Chromium driven over its DevTools protocol, for the page's tests and figures."""
import base64
import json
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import time
import urllib.request
import zlib

import websocket


def tape_text(path):
    """A tape file as the reader takes it: no byte-order mark, lines joined by LF, none after
    the last."""
    text = pathlib.Path(path).read_bytes().decode("utf-8").lstrip("\ufeff")
    return re.sub(r"\r\n?", "\n", text).rstrip("\n")


def link_fragment(text, deflated=False, **options):
    """The page's link for a tape: #tape=TEXT, its UTF-8 in base64url (deflated after "z.")."""
    data = text.encode("utf-8")
    if deflated:
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        data = packer.compress(data) + packer.flush()
    value = ("z." if deflated else "") + base64.urlsafe_b64encode(data).decode().rstrip("=")
    fragment = "#tape=" + value
    for key, on in options.items():
        if on is True:
            fragment += "&" + key
        elif on:
            fragment += "&%s=%s" % (key, on)
    return fragment


class Page:
    def __init__(self, socket_url):
        self.socket = websocket.create_connection(socket_url, suppress_origin=True, timeout=60)
        self.next_id = 0

    def send(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply["result"]

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, seconds):
        """Waits, up to a deadline, until the expression is true; False if it never was."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return True
            time.sleep(0.02)
        return False

    def open(self, url, seconds=20):
        """Loads the page afresh (a fragment alone would not) and waits until it is ready."""
        self.send("Page.navigate", url="about:blank")
        self.send("Page.navigate", url=url)
        if not self.wait_for("document.body && document.body.dataset.machine &&"
                             " document.body.dataset.machine !== 'starting'", seconds):
            raise RuntimeError("the page was not ready within %d s" % seconds)

    def close(self):
        self.socket.close()


class Browser:
    def __init__(self, width=1280, height=900):
        self.profile = tempfile.mkdtemp(prefix="nivor-chromium-")
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--no-default-browser-check", "--remote-debugging-address=127.0.0.1",
             "--remote-debugging-port=0", "--user-data-dir=" + self.profile,
             "--window-size=%d,%d" % (width, height), "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = pathlib.Path(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not (port_file.exists() and port_file.read_text().strip()):
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.quit()
                raise RuntimeError("chromium did not start")
            time.sleep(0.05)
        self.port = int(port_file.read_text().split()[0])

    def page(self):
        request = urllib.request.Request(
            "http://127.0.0.1:%d/json/new?about:blank" % self.port, method="PUT")
        with urllib.request.urlopen(request, timeout=30) as reply:
            return Page(json.load(reply)["webSocketDebuggerUrl"])

    def quit(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def page_url(build_dir):
    return pathlib.Path(os.path.abspath(build_dir), "index.html").as_uri()
