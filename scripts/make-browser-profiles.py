#!/usr/bin/env python3
"""Profiles made by the real browsers (Debian's chromium and firefox-esr),
for the tests that clean them. Run by make-browser-profiles.sh, which
installs the browsers and sets HOME to OUTDIR/home:

    make-browser-profiles.py make OUTDIR [chromium] [firefox]

and by the tests, to start a browser again on a profile that was cleaned
(HOME holding it in the Linux layout) and print the bookmarks that the
browser itself lists, as JSON:

    make-browser-profiles.py reopen-chromium USER_DATA FOLDER
    make-browser-profiles.py reopen-firefox NAME FOLDER

A small web server on 127.0.0.1 serves pages that set persistent and
session cookies, write localStorage and IndexedDB, show a favicon, are
cacheable, and hold a form. Each browser runs headless on a fresh profile
and is driven by its own remote protocol (Chromium: the DevTools protocol on
a pipe; Firefox: Marionette on a local port), the way a user would: it
visits the pages, types into the form and submits it with Enter, gets its
bookmarks (Chromium: a Bookmarks file written before its first start, which
it then keeps; Firefox: inserted by the browser itself through its Places
API), and is asked to quit, so that it closes its databases as it always
does. Two profiles each.

Hosts: 127.0.0.1, localhost, and names under .test that each browser
resolves to 127.0.0.1 (Chromium's --host-resolver-rules, Firefox's
network.dns.localDomains). garde.test is the site that tests keep.

OUTDIR/manifest.json says what was made: the port, every profile, the
addresses visited and bookmarked, the hosts that set cookies, the form
values typed.
"""
import json
import os
import socket
import struct
import subprocess
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

KEPT = "garde.test"
TEST_HOSTS = ["garde.test", "www.garde.test", "autre.test"]
FORM_VALUES = {"ville": "Valparaiso-formulaire", "commentaire": "Bonjour-formulaire"}


def log(*words):
    print("make-browser-profiles:", *words, flush=True)


# --- The web server --------------------------------------------------------

def favicon_png():
    # A 16x16 red square.
    raw = b"".join(b"\x00" + b"\xcc\x22\x22" * 16 for _ in range(16))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


FAVICON = favicon_png()

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title}</title>
<link rel="icon" type="image/png" href="/favicon.png">
<link rel="stylesheet" href="/style-{label}.css"></head>
<body><h1>{title}</h1>{body}
<script>
// Site data: localStorage and an IndexedDB database, then a flag that the
// driver waits for.
localStorage.setItem("balayo-{label}", "stockage-{label}-" + "x".repeat(2000));
sessionStorage.setItem("balayo-session-{label}", "session-{label}");
var open = indexedDB.open("balayo-base", 1);
open.onupgradeneeded = function () {{ open.result.createObjectStore("notes"); }};
open.onsuccess = function () {{
  var tx = open.result.transaction("notes", "readwrite");
  tx.objectStore("notes").put({{page: "{label}", texte: "y".repeat(4000)}}, "{label}");
  tx.oncomplete = function () {{ window.balayoReady = true; document.title = "{title}"; }};
}};
open.onerror = function () {{ window.balayoReady = "idb: " + open.error; }};
</script></body></html>
"""

FORM = """<form id="f" method="post" action="/merci/{label}">
<label>Ville <input type="text" id="ville" name="ville" autocomplete="on"></label>
<label>Commentaire <input type="text" id="commentaire" name="commentaire" autocomplete="on"></label>
<button type="submit" id="envoyer">Envoyer</button></form>"""


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def send(self, code, kind, body, cookies=(), cache=True):
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        # Cacheable, so that the caches hold these pages too.
        self.send_header("Cache-Control", "max-age=86400" if cache else "no-store")
        self.send_header("Last-Modified", "Mon, 01 Jan 2001 00:00:00 GMT")
        for c in cookies:
            self.send_header("Set-Cookie", c)
        self.end_headers()
        self.wfile.write(body)

    def cookies(self, label):
        host = self.headers.get("Host", "").split(":")[0]
        tag = host.replace(".", "_")
        return [f"persistant_{tag}={label}; Max-Age=31536000; Path=/; SameSite=Lax",
                f"session_{tag}={label}; Path=/; SameSite=Lax"]

    def page(self, label, body=""):
        title = f"Titre {label}"
        return PAGE.format(title=title, label=label, body=body).encode()

    def do_GET(self):
        path = urlsplit(self.path).path
        if path == "/favicon.png":
            return self.send(200, "image/png", FAVICON)
        if path.startswith("/style-"):
            return self.send(200, "text/css", b"body { font-family: sans-serif; } /* %s */\n"
                             % path.encode() + b"/*" + b"z" * 3000 + b"*/\n")
        if path.startswith("/p/"):
            label = path[3:]
            return self.send(200, "text/html; charset=utf-8", self.page(label), self.cookies(label))
        if path.startswith("/formulaire/"):
            label = path[len("/formulaire/"):]
            return self.send(200, "text/html; charset=utf-8",
                             self.page(label, FORM.format(label=label)), self.cookies(label),
                             cache=False)
        return self.send(404, "text/plain", b"absent\n", cache=False)

    def do_POST(self):
        path = urlsplit(self.path).path
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        if path.startswith("/merci/"):
            label = "merci-" + path[len("/merci/"):]
            return self.send(200, "text/html; charset=utf-8", self.page(label), cache=False)
        return self.send(404, "text/plain", b"absent\n", cache=False)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# --- What each profile visits ----------------------------------------------

def tour(port, profile_index):
    """(visited, bookmarks, form page) of one profile. Every address is
    unique to its browser's profile through its label, so that a test can
    look for each one alone."""
    base = {h: f"http://{h}:{port}" for h in TEST_HOSTS + ["127.0.0.1", "localhost"]}
    n = profile_index + 1
    visited = [
        f"{base['garde.test']}/p/garde-favori-{n}",   # bookmarked, kept site
        f"{base['www.garde.test']}/p/garde-www-{n}",  # kept site, not bookmarked
        f"{base['autre.test']}/p/autre-{n}",
        f"{base['127.0.0.1']}/p/ip-favori-{n}",       # bookmarked, site not kept
        f"{base['127.0.0.1']}/p/ip-{n}",
        f"{base['localhost']}/p/local-{n}",
    ]
    form = f"{base['autre.test']}/formulaire/formulaire-{n}"
    bookmarks = [
        (f"Favori garde {n}", visited[0]),
        (f"Favori IP {n}", visited[3]),
        (f"Favori jamais vu {n}", f"{base['localhost']}/jamais-visite-{n}"),
    ]
    return visited, bookmarks, form


# --- Chromium, through the DevTools protocol on a pipe ---------------------

class Cdp:
    def __init__(self, args, env):
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()

        def fds():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)
        self.proc = subprocess.Popen(args, env=env, pass_fds=(3, 4), preexec_fn=fds,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self.next_id = 0
        self.buffer = b""
        self.events = []

    def _read(self, deadline):
        while b"\0" not in self.buffer:
            if time.time() > deadline:
                raise TimeoutError("chromium did not answer")
            chunk = os.read(self.from_child, 65536)
            if not chunk:
                raise EOFError("chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None, timeout=30):
        self.next_id += 1
        ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        while True:
            answer = self._read(deadline)
            if answer.get("id") == ident:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self.events.append(answer)

    def wait_event(self, method, session, timeout=30):
        deadline = time.time() + timeout
        while True:
            for i, e in enumerate(self.events):
                if e.get("method") == method and e.get("sessionId") == session:
                    del self.events[i]
                    return e
            self.events.append(self._read(deadline))

    def evaluate(self, session, expression):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": True}, session)
        return r.get("result", {}).get("value")


def wait_ready(check, what, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = check()
        if value is True:
            return
        if isinstance(value, str):
            raise RuntimeError(f"{what}: {value}")
        time.sleep(0.1)
    raise TimeoutError(f"{what}: the page never finished its site data")


def chromium_bookmarks(bookmarks):
    """A Bookmarks file as Chromium writes it, its checksum included (an MD5
    over ids, titles in UTF-16 and addresses), so that Chromium takes it as
    its own."""
    import hashlib
    md5 = hashlib.md5()
    ident = [3]

    def url_node(title, url):
        ident[0] += 1
        i = str(ident[0])
        md5.update(i.encode())
        md5.update(title.encode("utf-16-le"))
        md5.update(b"url")
        md5.update(url.encode())
        return {"date_added": "13300000000000000", "date_last_used": "0", "guid": guid(i),
                "id": i, "name": title, "type": "url", "url": url}

    def folder(i, title, children, g):
        md5.update(i.encode())
        md5.update(title.encode("utf-16-le"))
        md5.update(b"folder")
        return {"children": children, "date_added": "13300000000000000",
                "date_last_used": "0", "date_modified": "13300000000000000", "guid": g,
                "id": i, "name": title, "type": "folder"}

    def guid(i):
        return f"00000000-0000-4000-a000-{int(i):012d}"
    # The order of the checksum is the order of the walk: bar, other, synced.
    bar_children = [url_node(t, u) for t, u in bookmarks]
    bar = folder("1", "Barre de favoris", bar_children, "0bc5d13f-2cba-5d74-951f-3f233fe6c908")
    other = folder("2", "Autres favoris", [], "82b081ec-3dd3-529c-8475-ab6c344590dd")
    synced = folder("3", "Favoris sur mobile", [], "4cf2e351-0e85-532b-bb37-df045d8f8d0f")
    return {"checksum": md5.hexdigest(),
            "roots": {"bookmark_bar": bar, "other": other, "synced": synced}, "version": 1}


CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--remote-debugging-pipe", "--no-first-run",
    "--no-default-browser-check", "--password-store=basic", "--disable-sync",
    "--disable-background-networking", "--disable-component-update",
    "--disable-domain-reliability", "--no-pings",
    "--disable-features=HttpsUpgrades,HttpsFirstBalancedModeAutoEnable,MediaRouter",
    "--host-resolver-rules=MAP *.test 127.0.0.1",
]


def browser_env():
    env = dict(os.environ)
    for k in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "CHROME_USER_DATA_DIR"):
        env.pop(k, None)
    return env


def run_chromium(user_data, folder, work):
    """Starts Chromium on one profile of user_data, lets work(cdp, session)
    drive its tab, then asks the browser to close, as its menu would, and
    waits for it. Returns what work returned."""
    # Headless, Chromium takes a throwaway folder unless told which.
    args = ["chromium"] + CHROMIUM_FLAGS + [f"--user-data-dir={user_data}",
                                            f"--profile-directory={folder}", "about:blank"]
    cdp = Cdp(args, browser_env())
    try:
        targets = cdp.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        session = cdp.call("Target.attachToTarget", {"targetId": page["targetId"],
                                                     "flatten": True})["sessionId"]
        cdp.call("Page.enable", session=session)
        cdp.call("Runtime.enable", session=session)
        result = work(cdp, session)
        cdp.call("Browser.close")
    except BaseException:
        cdp.proc.kill()
        cdp.proc.wait()
        raise
    if cdp.proc.wait(timeout=60) != 0:
        raise RuntimeError(f"chromium ({folder}) ended with {cdp.proc.returncode}")
    return result


def chromium_visit(cdp, session, url):
    cdp.call("Page.navigate", {"url": url}, session)
    cdp.wait_event("Page.loadEventFired", session)
    wait_ready(lambda: cdp.evaluate(session, "window.balayoReady || false"), url)


def make_chromium(port):
    user_data = os.path.join(os.environ["HOME"], ".config", "chromium")
    profiles = [("Default", None), ("Profile 1", "Travail")]
    made = []
    for index, (folder, display) in enumerate(profiles):
        visited, bookmarks, form = tour(port, index)
        profile_dir = os.path.join(user_data, folder)
        os.makedirs(profile_dir, exist_ok=True)
        with open(os.path.join(profile_dir, "Bookmarks"), "w") as f:
            json.dump(chromium_bookmarks(bookmarks), f, indent=3)

        def work(cdp, session):
            for url in visited + [form]:
                chromium_visit(cdp, session, url)
            # Typed as a user types, then sent with Enter.
            for field, value in FORM_VALUES.items():
                cdp.evaluate(session, f"document.getElementById('{field}').focus()")
                cdp.call("Input.insertText", {"text": f"{value}-{index + 1}"}, session)
            enter = {"key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
                     "nativeVirtualKeyCode": 13}
            cdp.call("Input.dispatchKeyEvent", dict(enter, type="keyDown", text="\r"), session)
            cdp.call("Input.dispatchKeyEvent", dict(enter, type="keyUp"), session)
            cdp.wait_event("Page.loadEventFired", session)
            wait_ready(lambda: cdp.evaluate(session, "window.balayoReady || false"), "merci")
            landed = cdp.evaluate(session, "location.href")
            # History and the form's entries are written a moment later.
            time.sleep(1.5)
            return landed
        landed = run_chromium(user_data, folder, work)
        made.append({"folder": folder, "display": display or folder,
                     "visited": visited + [form, landed], "bookmarks": bookmarks})
    # The second profile's name, as its user would have given it (Chromium
    # calls it "Person 2" or alike): in Local State, the browser closed.
    state_path = os.path.join(user_data, "Local State")
    with open(state_path) as f:
        state = json.load(f)
    for p in made:
        if p["display"] != p["folder"]:
            entry = state["profile"]["info_cache"][p["folder"]]
            entry["name"] = p["display"]
            entry["is_using_default_name"] = False
    with open(state_path, "w") as f:
        json.dump(state, f)
    return made


def reopen_chromium(user_data, folder):
    """The bookmarks that Chromium itself shows, once started on a profile
    (from its bookmarks page, through its own API)."""
    def work(cdp, session):
        cdp.call("Page.navigate", {"url": "chrome://bookmarks/"}, session)
        cdp.wait_event("Page.loadEventFired", session)
        time.sleep(0.5)
        urls = cdp.evaluate(session, """new Promise(done => chrome.bookmarks.getTree(tree => {
            const urls = [];
            const walk = n => { if (n.url) urls.push(n.url); (n.children || []).forEach(walk); };
            tree.forEach(walk);
            done(urls);
        }))""")
        time.sleep(1)
        return urls
    return run_chromium(user_data, folder, work)


# --- Firefox, through Marionette -------------------------------------------

class Marionette:
    def __init__(self, port, timeout=60):
        deadline = time.time() + timeout
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.2)
        self.sock.settimeout(60)
        self.buffer = b""
        self.next_id = 0
        self._receive()  # the greeting

    def _receive(self):
        while b":" not in self.buffer:
            self.buffer += self._chunk()
        length, rest = self.buffer.split(b":", 1)
        length = int(length)
        while len(rest) < length:
            rest += self._chunk()
        self.buffer = rest[length:]
        return json.loads(rest[:length])

    def _chunk(self):
        data = self.sock.recv(65536)
        if not data:
            raise EOFError("firefox closed Marionette")
        return data

    def call(self, name, params=None):
        self.next_id += 1
        body = json.dumps([0, self.next_id, name, params or {}]).encode()
        self.sock.sendall(str(len(body)).encode() + b":" + body)
        while True:
            answer = self._receive()
            if answer[0] == 1 and answer[1] == self.next_id:
                if answer[2]:
                    raise RuntimeError(f"{name}: {answer[2]}")
                return answer[3]


FIREFOX_PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "browser.startup.page": 0,
    "browser.newtabpage.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "extensions.update.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "dom.security.https_first": False,
    "dom.security.https_only_mode": False,
    "browser.formfill.enable": True,
    "places.history.enabled": True,
    "network.dns.localDomains": ",".join(TEST_HOSTS),
    "network.proxy.type": 0,
    # Marionette leaves the profile's own settings alone.
    "remote.prefs.recommended": False,
}


def user_js(prefs):
    return "".join(f'user_pref("{k}", {json.dumps(v)});\n' for k, v in prefs.items())


BOOKMARK_SCRIPT = """
let [items, done] = [arguments[0], arguments[arguments.length - 1]];
const { PlacesUtils } = ChromeUtils.importESModule("resource://gre/modules/PlacesUtils.sys.mjs");
(async () => {
  for (const [title, url] of items)
    await PlacesUtils.bookmarks.insert({parentGuid: PlacesUtils.bookmarks.toolbarGuid, url, title});
  done(true);
})().catch(e => done(String(e)));
"""

# Every bookmark's address, as Firefox's own Places code lists them.
LIST_BOOKMARKS_SCRIPT = """
let done = arguments[arguments.length - 1];
const { PlacesUtils } = ChromeUtils.importESModule("resource://gre/modules/PlacesUtils.sys.mjs");
(async () => {
  const tree = await PlacesUtils.promiseBookmarksTree(PlacesUtils.bookmarks.rootGuid);
  const urls = [];
  const walk = n => { if (n.uri) urls.push(n.uri); (n.children || []).forEach(walk); };
  walk(tree);
  done(urls);
})().catch(e => done(String(e)));
"""


def firefox_root():
    return os.path.join(os.environ["HOME"], ".mozilla", "firefox")


def run_firefox(name, folder, work):
    """Starts Firefox on the profile `name` of ~/.mozilla/firefox/profiles.ini
    (so that its cache goes where it always goes, ~/.cache/mozilla/firefox),
    lets work(m) drive it through Marionette, then asks it to quit and waits
    for it. The settings that drove it go afterwards: a user's profile has
    none."""
    profile = os.path.join(firefox_root(), folder)
    mport = free_port()
    prefs = os.path.join(profile, "user.js")
    with open(prefs, "w") as f:
        f.write(user_js(dict(FIREFOX_PREFS, **{"marionette.port": mport})))
    proc = subprocess.Popen(["firefox-esr", "--headless", "--marionette",
                             "-remote-allow-system-access", "--no-remote", "-P", name],
                            env=dict(browser_env(), MOZ_HEADLESS="1"),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        m = Marionette(mport)
        m.call("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {
            "pageLoadStrategy": "normal"}}})
        m.call("WebDriver:SetTimeouts", {"script": 30000, "pageLoad": 30000})
        result = work(m)
        try:
            m.call("Marionette:Quit", {"flags": ["eAttemptQuit"]})
        except EOFError:
            pass
    except BaseException:
        proc.kill()
        proc.wait()
        raise
    if proc.wait(timeout=60) != 0:
        raise RuntimeError(f"firefox ({name}) ended with {proc.returncode}")
    os.remove(prefs)
    # Firefox on Linux leaves its lock's symbolic link behind (it quits
    # without that last step): a stale lock, which the next start takes over.
    lock = os.path.join(profile, "lock")
    if os.path.islink(lock):
        os.remove(lock)
    return result


def firefox_chrome_script(m, script, args):
    m.call("Marionette:SetContext", {"value": "chrome"})
    r = m.call("WebDriver:ExecuteAsyncScript", {"script": script, "args": args})
    m.call("Marionette:SetContext", {"value": "content"})
    return r.get("value")


def make_firefox(port):
    root = firefox_root()
    profiles = [("k3b9x2ql.default-release", "default-release"), ("p7m4w1zc.travail", "Travail")]
    os.makedirs(root, exist_ok=True)
    ini = ["[General]", "StartWithLastProfile=1", "Version=2", ""]
    for i, (folder, name) in enumerate(profiles):
        ini += [f"[Profile{i}]", f"Name={name}", "IsRelative=1", f"Path={folder}"]
        if i == 0:
            ini.append("Default=1")
        ini.append("")
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    with open(os.path.join(root, "profiles.ini"), "w") as f:
        f.write("\n".join(ini))
    made = []
    for index, (folder, name) in enumerate(profiles):
        visited, bookmarks, form = tour(port, index)

        def work(m):
            def ready():
                return m.call("WebDriver:ExecuteScript", {
                    "script": "return window.balayoReady || false;", "args": []}).get("value")
            for url in visited + [form]:
                m.call("WebDriver:Navigate", {"url": url})
                wait_ready(ready, url)
            # Typed as a user types (Marionette's keys are the browser's own
            # key events), then sent with Enter.
            for field, value in FORM_VALUES.items():
                el = m.call("WebDriver:FindElement", {"using": "css selector",
                                                      "value": f"#{field}"})["value"]
                ref = next(iter(el.values()))
                m.call("WebDriver:ElementSendKeys", {"id": ref, "text": f"{value}-{index + 1}"})
            m.call("WebDriver:ElementSendKeys", {"id": ref, "text": "\ue007"})
            deadline = time.time() + 20
            while "/merci/" not in m.call("WebDriver:GetCurrentURL").get("value", ""):
                if time.time() > deadline:
                    raise TimeoutError("the form was not sent")
                time.sleep(0.1)
            wait_ready(ready, "merci")
            landed = m.call("WebDriver:GetCurrentURL")["value"]
            # Bookmarks, by the browser's own Places code (last: Places is
            # ready by then, where it would hold up the first page).
            r = firefox_chrome_script(m, BOOKMARK_SCRIPT, [bookmarks])
            if r is not True:
                raise RuntimeError(f"bookmarks: {r}")
            time.sleep(1.5)
            return landed
        landed = run_firefox(name, folder, work)
        made.append({"folder": folder, "display": name, "visited": visited + [form, landed],
                     "bookmarks": bookmarks})
    return made


def reopen_firefox(name, folder):
    """The bookmarks that Firefox itself lists, once started on a profile."""
    def work(m):
        m.call("WebDriver:Navigate", {"url": "about:blank"})
        urls = firefox_chrome_script(m, LIST_BOOKMARKS_SCRIPT, [])
        time.sleep(1)
        return urls
    return run_firefox(name, folder, work)


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else ""
    if what == "reopen-chromium":  # USER_DATA FOLDER
        print(json.dumps(reopen_chromium(sys.argv[2], sys.argv[3])))
        return
    if what == "reopen-firefox":  # NAME FOLDER (under ~/.mozilla/firefox)
        print(json.dumps(reopen_firefox(sys.argv[2], sys.argv[3])))
        return
    if what != "make" or len(sys.argv) < 3:
        sys.exit("usage: make-browser-profiles.py make OUTDIR [chromium] [firefox]\n"
                 "       make-browser-profiles.py reopen-chromium USER_DATA FOLDER\n"
                 "       make-browser-profiles.py reopen-firefox NAME FOLDER")
    out = sys.argv[2]
    port = free_port()
    server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    started = time.time()
    manifest = {"port": port, "kept": KEPT, "form_values": FORM_VALUES,
                "cookie_hosts": TEST_HOSTS + ["127.0.0.1", "localhost"]}
    which = sys.argv[3:] or ["chromium", "firefox"]
    if "chromium" in which:
        manifest["chromium"] = make_chromium(port)
        log(f"chromium: {time.time() - started:.1f} s")
    if "firefox" in which:
        manifest["firefox"] = make_firefox(port)
        log(f"firefox: {time.time() - started:.1f} s")
    server.shutdown()
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)


if __name__ == "__main__":
    main()
