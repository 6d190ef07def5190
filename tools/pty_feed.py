#!/usr/bin/env python3
"""Runs a program on a pseudo-terminal of its own, copies everything it writes to this process's
standard output (a terminal emulator, for the README's pictures) and types scripted keys into it.

Usage: pty_feed.py KEYS -- PROGRAM [ARGUMENT...]
KEYS is a list of steps separated by blanks, each "WAIT:TEXT": after WAIT seconds, type TEXT, in
which \\r, \\x1b and other Python escapes stand for their bytes. A step "WAIT:" only waits.
The window size is taken from this process's terminal (80 x 25 when it has none). The program's
exit code is passed on; after the last step the program is left running until it ends by itself.
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time


def parse_steps(text):
    steps = []
    for step in text.split():
        wait, _, keys = step.partition(":")
        steps.append((float(wait), keys.encode("latin-1").decode("unicode_escape").encode("latin-1")))
    return steps


def window_size():
    try:
        return fcntl.ioctl(sys.stdout.fileno(), termios.TIOCGWINSZ, b"\0" * 8)
    except OSError:
        return struct.pack("HHHH", 25, 80, 0, 0)


def main():
    separator = sys.argv.index("--")
    steps = parse_steps(" ".join(sys.argv[1:separator]))
    command = sys.argv[separator + 1:]
    size = window_size()
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(sys.stdout.fileno(), termios.TIOCSWINSZ, size)
        os.execvp(command[0], command)
    fcntl.ioctl(master, termios.TIOCSWINSZ, size)
    next_at = time.monotonic() + (steps[0][0] if steps else 0)
    while True:
        timeout = max(0.0, next_at - time.monotonic()) if steps else None
        ready, _, _ = select.select([master], [], [], timeout)
        if ready:
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            os.write(sys.stdout.fileno(), data)
        if steps and time.monotonic() >= next_at:
            os.write(master, steps.pop(0)[1])
            if steps:
                next_at = time.monotonic() + steps[0][0]
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
