#!/usr/bin/env python3
"""Drives the LAN transfer page in headless Chromium (fresh profile, 390x844) against the test host.

usage: browser_page_check.py LOCAL_TRANSFER_TESTHOST files|session [SCREENSHOT.png]
  files    the listing, uploads of picked and of dropped files (with SCREENSHOT, also one of the
           uploads under way, SCREENSHOT-uploads.png)
  session  a download, reloads, a refused upload after the code changed, and the expired-link page
Each part starts its own browser, so the two run side by side.
Needs Debian's chromium, chromium-driver and python3-selenium; nothing is downloaded.
"""
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from urllib.parse import urlsplit

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.support.ui import WebDriverWait

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


class Host:
    def __init__(self, testhost, work, port, files):
        self.input_read, self.input_write = os.pipe()
        self.out = open(os.path.join(work, "host-%d.out" % time.monotonic_ns()), "w+")
        self.process = subprocess.Popen(
            [testhost, "--port", str(port), "--folder", os.path.join(work, "out"),
             "--settings", os.path.join(work, "settings.ini"), "--language", "en"] + files,
            stdin=self.input_read, stdout=self.out, stderr=subprocess.STDOUT)
        os.close(self.input_read)
        for _ in range(100):
            self.out.seek(0)
            text = self.out.read()
            if "BOX " in text:
                break
            time.sleep(0.1)
        self.url = re.search(r"^URL (\S+)", text, re.M).group(1)
        self.box = re.search(r"^BOX (.+)$", text, re.M).group(1)
        self.port = urlsplit(self.url).port
        self.code = self.url.rsplit("=", 1)[1]
        self.local_url = "http://127.0.0.1:%d/?session=%s" % (self.port, self.code)

    def stop(self):
        os.close(self.input_write)
        self.process.wait(timeout=10)


def listed_names(driver):
    """The names the page lists; empty while it reloads."""
    try:
        return driver.execute_script(
            "return Array.from(document.querySelectorAll('.file-name')).map(e => e.textContent)") or []
    except WebDriverException:
        return []


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def wait_for(condition, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.1)
    return False


def start_browser(work, downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=390,844",
                     "--user-data-dir=" + os.path.join(work, "profile"), "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-default-apps", "--disable-domain-reliability", "--lang=en-US"]:
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    # The first start of a fresh machine may time out while Chromium builds its caches.
    for attempt in range(3):
        try:
            driver = webdriver.Chrome(service=Service(DRIVER), options=options)
            break
        except Exception:
            if attempt == 2:
                raise
            shutil.rmtree(os.path.join(work, "profile"), ignore_errors=True)
    driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    driver.set_window_size(390, 844)
    return driver


def check_files(driver, host, files, screenshot):
    # Names are shown as text, escaped in the source.
    driver.get(host.local_url)
    names = listed_names(driver)
    if "a&<b>.txt" not in names or "中文.txt" not in names:
        fail("listed names: %r" % names)
    if "a&amp;&lt;b&gt;.txt" not in driver.page_source:
        fail("name not escaped in the page")
    if screenshot:
        driver.save_screenshot(screenshot)

    # Three files picked at once are all uploaded: the toast shows, the page reloads and lists them.
    picked = ["photo.jpg", "pick-2.bin", "pick-3.bin"]
    driver.find_element(By.ID, "fileInput").send_keys("\n".join(files[name] for name in picked))
    WebDriverWait(driver, 20).until(lambda d: d.find_element(By.ID, "toast").is_displayed())
    WebDriverWait(driver, 20).until(lambda d: all(name in listed_names(d) for name in picked))
    for name in picked:
        if sha(os.path.join(host.box, name)) != sha(files[name]):
            fail("uploaded bytes differ: " + name)

    # So are three dropped files.
    driver.execute_script("""
        const transfer = new DataTransfer();
        for (const name of ['drop-1.txt', 'drop-2.txt', 'drop-3.txt'])
            transfer.items.add(new File(['dropped ' + name], name));
        document.getElementById('dropZone').dispatchEvent(
            new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));""")
    WebDriverWait(driver, 20).until(lambda d: "drop-3.txt" in listed_names(d))
    present = sorted(n for n in os.listdir(host.box) if n.startswith("drop-"))
    if present != ["drop-1.txt", "drop-2.txt", "drop-3.txt"]:
        fail("dropped files in the box: %r" % present)
    if screenshot:
        uploads_screenshot(driver, host, files, screenshot.replace(".png", "-uploads.png"))


def upload_rows(driver):
    """Each upload row's name, state text and class."""
    try:
        return driver.execute_script("""
            return Array.from(document.querySelectorAll('.upload-item')).map(e => [
                e.querySelector('.upload-name').textContent, e.querySelector('.upload-state').textContent,
                e.className])""") or []
    except WebDriverException:
        return []


def uploads_screenshot(driver, host, files, path):
    # Uploads slowed down, so one is done, one refused (a hidden name), one under way and one
    # waiting when the picture is taken.
    driver.get(driver.current_url)
    driver.execute_script("window.__alerts = []; window.alert = function (m) { window.__alerts.push(m); };")
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": 400000})
    driver.find_element(By.ID, "fileInput").send_keys(
        "\n".join(files[name] for name in ["notes.pdf", ".hidden.txt", "video.mov", "pick-3.bin"]))
    under_way = lambda: any("done" in row[2] for row in upload_rows(driver)) and any(
        row[1].endswith("%") and int(row[1].rstrip("%") or 0) >= 30 for row in upload_rows(driver))
    if not wait_for(under_way, timeout=60):
        fail("no upload under way: %r" % upload_rows(driver))
    driver.save_screenshot(path)
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    if not wait_for(lambda: driver.execute_script("return window.__alerts.length") > 0, timeout=60):
        fail("no alert after the refused upload: %r" % upload_rows(driver))
    if not os.path.exists(os.path.join(host.box, "video.mov")):
        fail("video.mov missing")


def check_session(driver, host, files, downloads, work, testhost, screenshot):
    driver.get(host.local_url)

    # A download keeps its Chinese name and bytes.
    for link in driver.find_elements(By.CSS_SELECTOR, ".file-item"):
        if link.find_element(By.CSS_SELECTOR, ".file-name").text == "中文.txt":
            link.find_element(By.CSS_SELECTOR, ".btn-download").click()
            break
    target = os.path.join(downloads, "中文.txt")
    if not wait_for(lambda: os.path.exists(target) and not any(
            n.endswith(".crdownload") for n in os.listdir(downloads))):
        fail("download missing: %r" % os.listdir(downloads))
    if sha(target) != sha(files["中文.txt"]):
        fail("downloaded bytes differ")

    # 25 reloads in a minute stay 200.
    for _ in range(25):
        driver.refresh()
        if not driver.find_elements(By.ID, "dropZone"):
            fail("a reload was refused: " + driver.title)

    # With the code changed (a new server on the same port), an upload is refused by the
    # server, and the page says so rather than reporting a network failure.
    port = host.port
    old_code = host.code
    host.stop()
    host = Host(testhost, work, port, [])
    # Each refused file says so in its row; one alert follows the last.
    driver.execute_script("window.__alerts = []; window.alert = function (m) { window.__alerts.push(m); };")
    driver.find_element(By.ID, "fileInput").send_keys(files["notes.pdf"] + "\n" + files["photo.jpg"])
    if not wait_for(lambda: driver.execute_script("return window.__alerts.length") > 0):
        fail("no alert after a refused upload")
    alerts = driver.execute_script("return window.__alerts")
    if alerts != ["Upload failed. Please try again."]:
        fail("alerts: %r" % alerts)
    rows = upload_rows(driver)
    if [row[:2] for row in rows] != [[name, "Upload failed. Please try again."] for name in ["notes.pdf", "photo.jpg"]] \
            or not all("failed" in row[2] for row in rows):
        fail("upload rows: %r" % rows)

    # The old address now gets the expired-link page.
    driver.get("http://127.0.0.1:%d/?session=%s" % (port, old_code))
    if "This link has expired" not in driver.page_source:
        fail("old address not refused")
    if screenshot:
        driver.save_screenshot(screenshot.replace(".png", "-expired.png"))
    return host


def check_requests_stayed_local(driver):
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message.get("method") != "Network.requestWillBeSent":
            continue
        url = message["params"]["request"]["url"]
        parts = urlsplit(url)
        if parts.scheme in ("data", "blob", "about", "chrome", "devtools"):
            continue
        if parts.hostname not in ("127.0.0.1", "localhost"):
            fail("request left the host: " + url)


def main():
    if len(sys.argv) < 3 or sys.argv[2] not in ("files", "session"):
        fail("usage: browser_page_check.py LOCAL_TRANSFER_TESTHOST files|session [SCREENSHOT.png]")
    testhost, part = sys.argv[1], sys.argv[2]
    screenshot = sys.argv[3] if len(sys.argv) > 3 else None
    work = tempfile.mkdtemp(prefix="lan-page-")
    host = None
    driver = None
    try:
        os.makedirs(os.path.join(work, "out"))
        downloads = os.path.join(work, "downloads")
        os.makedirs(downloads)
        files = {}
        for name, data in [("a&<b>.txt", b"angle"), ("中文.txt", "中文内容".encode()),
                           ("photo.jpg", os.urandom(300000)), ("notes.pdf", os.urandom(1200000)),
                           ("pick-2.bin", os.urandom(70000)), ("pick-3.bin", b""), ("video.mov", os.urandom(4000000)),
                           (".hidden.txt", b"hidden")]:
            path = os.path.join(work, name)
            with open(path, "wb") as f:
                f.write(data)
            files[name] = path
        host = Host(testhost, work, 0, [files["a&<b>.txt"], files["中文.txt"], files["notes.pdf"]])
        driver = start_browser(work, downloads)
        if part == "files":
            check_files(driver, host, files, screenshot)
        else:
            host = check_session(driver, host, files, downloads, work, testhost, screenshot)
        # No request left this host.
        check_requests_stayed_local(driver)
        print("browser checks passed: " + part)
    finally:
        if driver:
            driver.quit()
        if host:
            host.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
