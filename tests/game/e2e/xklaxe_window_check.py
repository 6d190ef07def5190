#!/usr/bin/python3
"""xklaxe in a real X server (Xvfb): keys typed with xdotool, the window photographed and read back.

Usage: xklaxe_window_check.py XKLAXE [PICTURE.png]

Reads the window's picture cell by cell against the console font's glyphs (two colours a cell, the
ninth column as the adapter makes it, every dot doubled in the 40-column mode): the title screen in
its colours, then Enter into the player setup and a typed name. Closing the window must end the
game as SIGTERM does, leaving no best list behind, and a lost X server must end it too. With
PICTURE the window at the player setup is saved there (the README's picture). Ends with 77 (skipped) when Xvfb, xdotool or ImageMagick is
missing, except in CI (CI=true), where that fails.
"""
import ctypes
import ctypes.util
import gzip
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
FONT = "/usr/share/consolefonts/default8x16.psf.gz"
TOOLS = ("Xvfb", "xdotool", "import")
LIGHT_GREY, BLACK = (0xAA, 0xAA, 0xAA), (0, 0, 0)


def load_glyphs(path):
    data = gzip.open(path).read()
    if data[:2] == b"\x36\x04":
        header, count, size = 4, 512 if data[2] & 1 else 256, data[3]
    elif data[:4] == b"\x72\xb5\x4a\x86":
        header, count, size = (int.from_bytes(data[i:i + 4], "little") for i in (8, 16, 20))
    else:
        raise SystemExit(f"{path}: no PSF font")
    if size != 16:
        raise SystemExit(f"{path}: glyphs are not 16 lines high")
    return [data[header + 16 * g: header + 16 * (g + 1)] for g in range(min(count, 256))]


def read_ppm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


class Picture:
    """The 720 x 400 picture inside a window shot: whole scale, centred, as the window shows it."""

    def __init__(self, path):
        self.width, self.height, self.rgb = read_ppm(path)
        self.scale = min(self.width // 720, self.height // 400)
        if self.scale < 1:
            raise AssertionError(f"window of {self.width} x {self.height} is smaller than the picture")
        self.x0 = (self.width - 720 * self.scale) // 2
        self.y0 = (self.height - 400 * self.scale) // 2

    def at(self, x, y):
        i = 3 * ((self.y0 + y * self.scale) * self.width + self.x0 + x * self.scale)
        return tuple(self.rgb[i:i + 3])


def glyph_dot(glyph, character, line, dot):
    bits = glyph[line]
    if dot < 8:
        return (bits >> (7 - dot)) & 1
    return bits & 1 if 0xC0 <= character <= 0xDF else 0


def decode_cell(picture, glyphs, columns, column, row):
    """(character, foreground, background) of a 0-based cell, or None when it matches no glyph."""
    factor = 2 if columns == 40 else 1
    x0, y0 = column * 9 * factor, row * 16
    dots = []
    for line in range(16):
        for dot in range(9):
            first = picture.at(x0 + dot * factor, y0 + line)
            if factor == 2 and picture.at(x0 + dot * 2 + 1, y0 + line) != first:
                return None
            dots.append(first)
    colours = sorted(set(dots), key=dots.count, reverse=True)
    if len(colours) == 1:
        return (0x20, colours[0], colours[0])
    if len(colours) > 2:
        return None
    background, foreground = colours
    pattern = [1 if d == foreground else 0 for d in dots]
    for character in list(range(0x20, 0x7F)) + list(range(0x80, 0x100)) + list(range(0x20)):
        glyph = glyphs[character]
        expected = [glyph_dot(glyph, character, line, dot) for line in range(16) for dot in range(9)]
        if expected == pattern:
            return (character, foreground, background)
        if [1 - e for e in expected] == pattern:
            return (character, background, foreground)
    return None


def screen_text(picture, glyphs, columns):
    rows = []
    for row in range(25):
        text = ""
        for column in range(columns):
            cell = decode_cell(picture, glyphs, columns, column, row)
            text += "\x00" if cell is None else bytes([cell[0]]).decode("cp437")
        rows.append(text)
    return rows


def send_close_request(display_name, window_id):
    """What a window manager sends when the user closes a window: WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError(f"cannot open {display_name}")
    event = Event()
    event.message.type = 33  # ClientMessage
    event.message.window = window_id
    event.message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


class Session:
    def __init__(self, program, folder):
        self.folder = folder
        self.xvfb = self.game = None
        self.program = program

    def start_x(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x900x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as reader:
            while not number.endswith(b"\n"):
                byte = reader.read(1)
                if not byte:
                    raise AssertionError("Xvfb did not start")
                number += byte
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display, SDL_RENDER_DRIVER="software",
                        SDL_FRAMEBUFFER_ACCELERATION="0", SDL_AUDIODRIVER="dummy")

    def xdotool(self, *words):
        return subprocess.run(["xdotool", *words], env=self.env, capture_output=True, text=True, timeout=30)

    def start_game(self):
        self.game = subprocess.Popen([self.program], cwd=self.folder, env=self.env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.folder, "stderr"), "w"))
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--name", "^KLAXE$").stdout.split()
            if found:
                self.window = found[0]
                self.xdotool("windowfocus", "--sync", self.window)
                return
            if self.game.poll() is not None:
                raise AssertionError(f"xklaxe ended with {self.game.returncode}: {self.stderr()}")
            time.sleep(0.2)
        raise AssertionError(f"no window appeared on {self.display}: {self.stderr()}")

    def stderr(self):
        return open(os.path.join(self.folder, "stderr")).read()

    def shot(self, path=None):
        path = path or os.path.join(self.folder, "shot.ppm")
        subprocess.run(["import", "-window", self.window, "-depth", "8", path], env=self.env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def wait_for_screen(self, glyphs, columns, wanted, what):
        deadline, rows = time.monotonic() + 60, []
        while time.monotonic() < deadline:
            picture = Picture(self.shot())
            rows = screen_text(picture, glyphs, columns)
            if any(wanted in row for row in rows):
                return picture, rows
            time.sleep(0.2)
        raise AssertionError(f"{what} not shown; the window reads:\n" + "\n".join(r.replace("\x00", "?") for r in rows))

    def stop(self):
        # Xvfb ended by SIGTERM removes its lock file and socket.
        for process in (self.game, self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def check(program, picture_path):
    glyphs = load_glyphs(FONT)
    with tempfile.TemporaryDirectory(prefix="xklaxe-window-") as folder:
        # The best list lies beside the program: a copy in a folder of its own keeps it apart.
        shutil.copy2(program, os.path.join(folder, "xklaxe"))
        session = Session(os.path.join(folder, "xklaxe"), folder)
        try:
            session.start_x()
            session.start_game()
            picture, rows = session.wait_for_screen(glyphs, 80, "Klaxenb", "the title screen")
            title_row = next(r for r, text in enumerate(rows) if "Klaxenb" in text)
            column = rows[title_row].index("K")
            cell = decode_cell(picture, glyphs, 80, column, title_row)
            assert cell[1:] == (LIGHT_GREY, BLACK), f"title in {cell[1:]}, not light grey on black"

            session.xdotool("key", "--window", session.window, "Return")
            session.wait_for_screen(glyphs, 40, "Name Spieler Gold:", "the player setup")
            session.xdotool("type", "--window", session.window, "Anna")
            session.wait_for_screen(glyphs, 40, "Name Spieler Gold: Anna", "the typed name")
            if picture_path:
                session.shot(picture_path)

            send_close_request(session.display, int(session.window))
            try:
                code = session.game.wait(timeout=30)
            except subprocess.TimeoutExpired:
                raise AssertionError("closing the window did not end the game")
            assert code == 0, f"exit code {code} after closing (0 as on every way out of the game), stderr: {session.stderr()}"
            left = [name for name in os.listdir(folder) if name.upper().endswith(".HSC")]
            assert not left, f"closing the window wrote the best list {left}"

            # The X server goes away under the running game: the game ends instead of waiting for it.
            session.start_game()
            session.wait_for_screen(glyphs, 80, "Klaxenb", "the title screen")
            session.xvfb.terminate()
            session.xvfb.wait()
            try:
                session.game.wait(timeout=30)
            except subprocess.TimeoutExpired:
                raise AssertionError(f"the game went on after its X server ended: {session.stderr()}")
        finally:
            session.stop()


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print(f"SKIPPED: {', '.join(missing)} not installed (tools/install-deps.sh test installs them)")
        return 1 if os.environ.get("CI") == "true" else SKIPPED
    try:
        check(os.path.abspath(sys.argv[1]), sys.argv[2] if len(sys.argv) == 3 else None)
    except AssertionError as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print("xklaxe: title, keys, typed name and closing the window as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
