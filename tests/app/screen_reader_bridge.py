#!/usr/bin/python3
# Run by screen_reader_bridge.sh. With --pictures it writes the photo library's pictures. With
# --walk it waits for the application on the accessibility bus and listens to its events as a
# screen reader does; then, as a reader whose counts went stale, it asks every node of the tree for
# its name, role, states and children and also for a child at its count, one past it and at -1,
# while it presses each scene of the photo overview and goes back, and while it gives Smart Erase
# and Annotate Images a picture and leaves them. It fails when the application dies, or says a
# value changed on a part that has no value.
import argparse
import ast
import json
import os
import struct
import subprocess
import sys
import time
import zlib

# Waits on conditions: generous bounds, never a verdict by time.
WAIT_SECONDS = 90
SCENE_KEYS = ["录屏", "超短视频", "二维码和条码", "票据与证件", "自拍", "近 30 天截图"]


def write_png(path, width, height, colour):
    row = b"\x00" + bytes(colour) * width
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data
                                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def write_pictures(folder):
    for i in range(3):
        write_png(os.path.join(folder, f"Screenshot {i}.png"), 96, 64, (40 * i, 120, 200))
    for i in range(2):
        write_png(os.path.join(folder, f"photo-{i}.png"), 120, 80, (200, 60 * i, 60))


class Walk:
    def __init__(self, pid, log):
        self.pid, self.log = pid, log
        import pyatspi
        from gi.repository import Gio, GLib
        self.pyatspi, self.Gio, self.GLib = pyatspi, Gio, GLib
        self.bus = self.until(self.bus_address, "the accessibility bus never answered")
        self.connection = Gio.DBusConnection.new_for_address_sync(
            self.bus, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self.root = self.until(self.application, "the application never appeared on the accessibility bus")
        # Listened to as a screen reader listens, so the application sends its object events.
        pyatspi.Registry.registerEventListener(lambda event: None, "object:")
        self.dest = self.until(self.bus_name, "the application's bus name was not found")

    def fail(self, message):
        print(message)
        sys.exit(1)

    def alive(self):
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
        except OSError:
            return False

    def check_alive(self, what):
        if not self.alive():
            self.fail(f"the application died {what}")

    def until(self, found, message):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            self.check_alive("before it was on the accessibility bus")
            value = found()
            if value:
                return value
            time.sleep(0.1)
        self.fail(message)

    def bus_address(self):
        reply = subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                                "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
                               capture_output=True, text=True)
        return ast.literal_eval(reply.stdout.strip())[0] if reply.returncode == 0 else None

    def application(self):
        try:
            desktop = self.pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == self.pid and app.childCount > 0:
                    return app
        except Exception:
            pass
        return None

    # The application's name on the accessibility bus, from the registry's list of applications.
    def bus_name(self):
        listing = self.connection.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                            "org.a11y.atspi.Accessible", "GetChildren", None, None,
                                            self.Gio.DBusCallFlags.NONE, WAIT_SECONDS * 1000, None).unpack()[0]
        for name, _ in listing:
            owner = self.connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                              "GetConnectionUnixProcessID", self.GLib.Variant("(s)", (name,)), None,
                                              self.Gio.DBusCallFlags.NONE, WAIT_SECONDS * 1000, None).unpack()[0]
            if owner == self.pid:
                return name
        return None

    # A child asked for by index straight over the bus, as a client with a stale count asks.
    def ask_child(self, path, index):
        try:
            self.connection.call_sync(self.dest, path, "org.a11y.atspi.Accessible", "GetChildAtIndex",
                                      self.GLib.Variant("(i)", (index,)), None, self.Gio.DBusCallFlags.NONE,
                                      WAIT_SECONDS * 1000, None)
        except self.GLib.Error:
            pass

    # Every node once; returns the nodes read. With `stale`, each node is also asked for children
    # past its ends, as a client whose count went stale asks.
    def read_tree(self, stale=True):
        stack, nodes = [self.root], []
        while stack:
            node = stack.pop()
            try:
                what = f"{node.getRoleName()} {node.name!r}"
                node.getState().getStates()
                count = node.childCount
                path = node.path
            except Exception:
                continue
            nodes.append(node)
            for index in (count, count + 1, -1) if stale else ():
                self.ask_child(path, index)
                self.check_alive(f"when asked for child {index} of {what} (it has {count})")
            for i in range(count):
                try:
                    child = node.getChildAtIndex(i)
                    if child is not None:
                        stack.append(child)
                except Exception:
                    pass
        return nodes

    def press_named(self, nodes, names):
        for node in nodes:
            try:
                if node.name in names and node.queryAction().nActions > 0:
                    node.queryAction().doAction(0)
                    return node.name
            except Exception:
                pass
        return None

    # The tree, once a node named `name` is in it. Waiting reads only look; the reads between the
    # steps ask past the ends, and the tree is asked so once it is there.
    def having(self, name, message):
        self.until(
            lambda: (lambda read: read if any(n.name == name for n in read) else None)(self.read_tree(stale=False)),
            message)
        return self.read_tree()

    def check_log(self):
        with open(self.log, errors="replace") as log:
            unanswered = [line.strip() for line in log if "no ValueInterface" in line]
        if unanswered:
            self.fail("a value event was sent for a part without a value:\n" + "\n".join(unanswered[:5]))


def walk(app, pid, strings, log, picture, part):
    with open(strings, encoding="utf-8") as table:
        texts = json.load(table)
    scenes = [texts[key] for key in SCENE_KEYS]
    close = texts["common.close"]
    run = Walk(pid, log)
    # The overview's scenes, once it shows them.
    nodes = run.having(scenes[0], "the photo overview never showed its scenes")
    pressed = 0
    for scene in scenes if part != "canvases" else ():
        if not run.press_named(nodes, [scene]):
            continue
        pressed += 1
        # Read while the scene comes in, go back and read while the overview comes back.
        nodes = run.read_tree()
        if not run.press_named(nodes, [close]):
            run.press_named(run.read_tree(), [close])
        nodes = run.read_tree()
    if pressed == 0 and part != "canvases":
        run.fail("no scene of the photo overview could be pressed")
    # The tools whose canvas speaks a value, each given a picture through the photo picker and left
    # for the next, the way a link opens a tool in the running application.
    for tool in ("smart-erase", "image-annotation", "photo-library-overview") if part != "scenes" else ():
        subprocess.run([app, f"https://tandrel.app/open/{tool}"], capture_output=True, timeout=WAIT_SECONDS)
        if tool == "photo-library-overview":
            run.having(scenes[0], "the photo overview did not come back")
            break
        choose = texts["image-compress.select"]
        run.press_named(run.having(choose, f"{tool} never offered to choose a picture"), [choose])
        run.press_named(run.having(picture, "the photo picker never listed the pictures"), [picture])
        run.press_named(run.having(texts["photo-picker.choose"], "the photo picker had no Choose button"),
                        [texts["photo-picker.choose"]])
        run.having(texts["image-compress.replace"], f"{tool} never showed its picture")
    run.check_alive("at the end of the walk")
    run.check_log()
    print(f"{part or 'scenes and canvases'}: {pressed} scenes pressed; the application is still running")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pictures")
    parser.add_argument("--walk", action="store_true")
    parser.add_argument("--pid", type=int)
    parser.add_argument("--strings")
    parser.add_argument("--log")
    parser.add_argument("--app")
    parser.add_argument("--picture")
    # "scenes" (the overview's scenes pressed) or "canvases" (two canvas tools given a picture
    # and left); both when not given.
    parser.add_argument("--part")
    args = parser.parse_args()
    if args.pictures:
        write_pictures(args.pictures)
    if args.walk:
        walk(args.app, args.pid, args.strings, args.log, args.picture, args.part)


main()
