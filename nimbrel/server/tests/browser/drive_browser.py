#!/usr/bin/env python3
"""Drives headless Chromium through the share server's built-in skin for the
browser test: opens the share list and a folder listing, saves a screenshot
of each, uploads a file through the page's upload dialog and reports what it
saw as JSON. Talks to the browser over its DevTools pipe (file descriptors
3 and 4), so it needs nothing beyond the standard library."""

import argparse
import base64
import json
import os
import subprocess
import sys
import tempfile
import time


class Browser:
    def __init__(self, chromium, profile):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        def give_pipes():
            # Copies first, so that a pipe end that already is 3 or 4 is
            # replaced by an inheritable copy.
            read_copy, write_copy = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(read_copy, 3)
            os.dup2(write_copy, 4)

        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + profile, "--remote-debugging-pipe", "--window-size=1280,900",
                "--hide-scrollbars", "about:blank"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        self.process = subprocess.Popen(args, preexec_fn=give_pipes, close_fds=False,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.next_id = 0
        self.pending = b""
        self.events = []
        self.session = None

    def send(self, method, params=None, session=True, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        while time.time() < deadline:
            reply = self.receive(deadline)
            if reply is None:
                break
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(method + ": " + json.dumps(reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)
        raise RuntimeError(method + ": no answer")

    def receive(self, deadline):
        while b"\0" not in self.pending:
            if time.time() > deadline:
                return None
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.pending += chunk
        text, self.pending = self.pending.split(b"\0", 1)
        return json.loads(text)

    def wait_event(self, name, timeout=30):
        deadline = time.time() + timeout
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == name:
                    del self.events[i]
                    return event
            reply = self.receive(deadline)
            if reply is None:
                raise RuntimeError("no " + name)
            self.events.append(reply)

    def open_page(self, authorization):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.send("Page.enable")
        self.send("Network.enable")
        if authorization:
            self.send("Network.setExtraHTTPHeaders", {"headers": {"Authorization": authorization}})

    def navigate(self, url):
        self.events = [e for e in self.events if e.get("method") != "Page.loadEventFired"]
        self.send("Page.navigate", {"url": url})
        self.wait_event("Page.loadEventFired")

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError("script failed: " + json.dumps(result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.2)
        raise RuntimeError("timed out waiting for " + expression)

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=5)
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def find_node(node, predicate):
    if predicate(node):
        return node
    for child in node.get("children", []) + ([node["contentDocument"]] if "contentDocument" in node else []):
        found = find_node(child, predicate)
        if found:
            return found
    return None


def has_id(node, wanted):
    attributes = node.get("attributes", [])
    return any(attributes[i] == "id" and attributes[i + 1] == wanted for i in range(0, len(attributes) - 1, 2))


def upload_through_dialog(browser, path):
    browser.evaluate("document.getElementById('upload-button').click()")
    frame = "document.getElementById('upload-frame').contentDocument"
    browser.wait_for("(function(){var d=%s;return d&&d.readyState==='complete'&&!!d.getElementById('files');})()"
                     % frame)
    tree = browser.send("DOM.getDocument", {"depth": -1, "pierce": True})["root"]
    iframe = find_node(tree, lambda n: n.get("nodeName") == "IFRAME" and has_id(n, "upload-frame"))
    document = iframe["contentDocument"]
    files = find_node(document, lambda n: n.get("nodeName") == "INPUT" and has_id(n, "files"))
    browser.send("DOM.setFileInputFiles", {"files": [path], "backendNodeId": files["backendNodeId"]})
    browser.evaluate("(function(){var d=%s;d.getElementById('files').dispatchEvent(new Event('change'));"
                     "d.getElementById('send').click();})()" % frame)
    return browser.wait_for("(function(){var s=%s.getElementById('status');"
                            "return s&&/finished|fail|error/i.test(s.className+' '+s.textContent)"
                            "?s.textContent:'';})()" % frame, timeout=60)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--base", required=True, help="http://127.0.0.1:PORT")
    parser.add_argument("--user", help="logs in with Basic credentials when given")
    parser.add_argument("--password", default="")
    parser.add_argument("--folder", required=True, help="the share folder to list and upload into")
    parser.add_argument("--upload", required=True, help="the file to upload")
    parser.add_argument("--out", required=True, help="folder for the screenshots and report.json")
    options = parser.parse_args()

    os.makedirs(options.out, exist_ok=True)
    report = {"steps": []}
    authorization = None
    if options.user:
        credentials = (options.user + ":" + options.password).encode()
        authorization = "Basic " + base64.b64encode(credentials).decode()
    with tempfile.TemporaryDirectory(prefix="nimbrel-chromium-") as profile:
        browser = Browser(options.chromium, profile)
        try:
            browser.open_page(authorization)
            browser.navigate(options.base + "/")
            report["shares"] = browser.evaluate(
                "Array.from(document.querySelectorAll('#listing tbody tr')).map(r=>r.dataset.name)")
            browser.screenshot(os.path.join(options.out, "share-list.png"))
            report["steps"].append("share list")

            browser.navigate(options.base + "/" + options.folder + "/")
            browser.wait_for("document.querySelectorAll('#crumbs a').length>0")
            report["files"] = browser.evaluate(
                "Array.from(document.querySelectorAll('#listing tbody tr')).map(r=>r.dataset.name)")
            report["title"] = browser.evaluate("document.title")
            browser.screenshot(os.path.join(options.out, "folder-listing.png"))
            report["steps"].append("folder listing")

            report["upload"] = upload_through_dialog(browser, options.upload)
            browser.screenshot(os.path.join(options.out, "upload-finished.png"))
            report["steps"].append("upload")

            browser.navigate(options.base + "/" + options.folder + "/")
            report["files_after"] = browser.evaluate(
                "Array.from(document.querySelectorAll('#listing tbody tr')).map(r=>r.dataset.name)")
            report["steps"].append("listing after upload")
        except (RuntimeError, OSError, KeyError, TypeError) as error:
            report["error"] = str(error)
        finally:
            browser.close()
    with open(os.path.join(options.out, "report.json"), "w") as file:
        json.dump(report, file, indent=1)
    return 0 if "error" not in report else 1


if __name__ == "__main__":
    sys.exit(main())
