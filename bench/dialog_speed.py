#!/usr/bin/env python3
"""End-to-end speed of the terminal file dialog on large folders.

Runs build/native/filedlg in a pseudo-terminal, writes "load\\n" and times
until the first screen of the sorted list appears, until End shows the last
names, and a key after that (Home), with the peak memory (VmHWM). Beside it:
a bare readdir pass of the same folder (ls -f), `dialog --fselect` and nnn's
picker (`nnn -p -`), installed from Debian when missing and run as root.

    python3 bench/dialog_speed.py [--sizes 1000,100000,1000000] [--exe PATH]
"""
import argparse
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import termios
import time

ROWS, COLS = 40, 120
QUIET = 0.3  # seconds of silence that mean a program has finished drawing
TIMEOUT = 120.0
FORMS = ["prog%d.bas", "Report %d.TXT", "IMG_%07d.jpg", "data_%d_v2.csv", "notes-%d.txt",
         "Chapter%d.BAS"]
ANY_NAME = re.compile(rb"\d(prog|Report|IMG_|data_|notes-|Chapter)\d")


def bench_name(i):
    # The same names as filedlg_bench makes.
    mixed = (i * 2654435761) % 1000003
    return str(i % 10) + FORMS[mixed % 6] % ((mixed // 6) * 8 + i % 8)


def bench_folder(root, files):
    folder = os.path.join(root, str(files))
    if os.path.exists(os.path.join(folder, ".complete")):
        return folder
    print(f"making {files} files in {folder}...", file=sys.stderr)
    os.makedirs(folder, exist_ok=True)
    for i in range(20):
        os.makedirs(os.path.join(folder, f"folder{i}"), exist_ok=True)
    for i in range(files):
        os.close(os.open(os.path.join(folder, bench_name(i)), os.O_CREAT | os.O_WRONLY, 0o644))
    open(os.path.join(folder, ".complete"), "w").close()
    return folder


def natural_key(name):
    # The dialog's order: digit runs by value, ASCII case ignored, bytes last.
    key = bytearray()
    raw = name.encode("utf-8", "surrogateescape")
    for run in re.finditer(rb"\d+|\D", raw):
        text = run.group()
        if text[:1].isdigit():
            digits = text.lstrip(b"0")
            key += bytes([0x30 + len(digits)]) if len(digits) < 9 else b"9" + bytes([len(digits)])
            key += digits
        else:
            key += text.lower()
    return (bytes(key), raw)


def ensure_peers():
    missing = [p for p, exe in (("dialog", "dialog"), ("nnn", "nnn")) if not shutil.which(exe)]
    if not missing:
        return
    if os.geteuid() != 0:
        print(f"missing {' '.join(missing)}; run as root to install them", file=sys.stderr)
        return
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "update", "-q"], env=env, stdout=subprocess.DEVNULL, check=False)
    subprocess.run(["apt-get", "install", "-y", "-q", "--no-install-recommends", *missing],
                   env=env, stdout=subprocess.DEVNULL, check=False)


def peak_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


class Pty:
    def __init__(self, argv, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.environ["TERM"] = "xterm-256color"
            os.environ.pop("NNN_OPTS", None)
            try:
                os.execvp(argv[0], argv)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.seen = b""

    def write(self, data):
        os.write(self.fd, data)

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return None
        try:
            return os.read(self.fd, 1 << 16)
        except OSError:
            return b""

    def wait_for(self, test):
        """Seconds until test(new output) holds; None on timeout."""
        start = time.perf_counter()
        new = b""
        while time.perf_counter() - start < TIMEOUT:
            chunk = self._read(0.5)
            if chunk == b"":
                return None
            if chunk:
                new += chunk
                if test(new):
                    return time.perf_counter() - start
        return None

    def until_quiet(self):
        """Seconds until the last byte before QUIET of silence."""
        start = last = time.perf_counter()
        got = False
        while time.perf_counter() - start < TIMEOUT:
            chunk = self._read(QUIET)
            if chunk is None:
                return (last - start) if got else None
            if chunk == b"":
                return (last - start) if got else None
            got = True
            last = time.perf_counter()
        return None

    def close(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)


def contains(name):
    needle = name.encode("utf-8", "surrogateescape")
    return lambda out: needle in out


def run_filedlg(exe, folder, names):
    visible = sorted((n for n in names if n.lower().endswith(".bas")), key=natural_key)
    session = Pty([exe, os.path.join(folder, "x.bas")], folder)
    result = {}
    try:
        session.until_quiet()  # start-up report and prompt
        session.write(b"load\n")
        result["first"] = session.wait_for(contains(visible[0]))
        session.until_quiet()
        session.write(b"\x1bi")  # Alt-I: the list
        session.until_quiet()
        session.write(b"\x1bOF")  # End
        result["end"] = session.wait_for(contains(visible[-1]))
        session.until_quiet()
        session.write(b"\x1bOH")  # Home
        result["key"] = session.wait_for(contains(visible[0]))
        session.until_quiet()
        result["peak"] = peak_mb(session.pid)
        session.write(b"\x1b")
        session.until_quiet()
        session.write(b"quit\n")
    finally:
        session.close()
    return result


def run_peer(argv, folder, end_keys, key):
    session = Pty(argv, folder)
    result = {}
    try:
        result["first"] = session.wait_for(lambda out: ANY_NAME.search(out) is not None)
        session.until_quiet()
        session.write(end_keys)
        result["end"] = session.until_quiet()
        session.write(key)
        result["key"] = session.until_quiet()
        result["peak"] = peak_mb(session.pid)
    finally:
        session.close()
    return result


def run_readdir(folder):
    # Its peak memory is not shown: a forked child's maxrss counts this
    # script's own pages from before the exec.
    start = time.perf_counter()
    subprocess.run(["ls", "-f", folder], stdout=subprocess.DEVNULL, check=True)
    return {"first": time.perf_counter() - start}


def fmt_time(value):
    return f"{'-':>9}" if value is None else f"{value * 1000:9.1f}"


def fmt_mb(value):
    return f"{'-':>8}" if value is None else f"{value:8.1f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="1000,100000,1000000")
    parser.add_argument("--exe", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                      "native", "filedlg"))
    parser.add_argument("--root", default=os.environ.get("FILEDLG_BENCH_DIR", "/tmp/filedlg_bench"))
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    if not os.access(exe, os.X_OK):
        sys.exit(f"{exe}: not built (cmake --preset native && cmake --build --preset native)")
    ensure_peers()

    rows = []
    for files in (int(s) for s in args.sizes.split(",")):
        folder = bench_folder(args.root, files)
        names = [e.name for e in os.scandir(folder) if e.is_file() and e.name != ".complete"]
        rows.append((files, "readdir (ls -f)", run_readdir(folder)))
        rows.append((files, "filedlg", run_filedlg(exe, folder, names)))
        if shutil.which("dialog"):
            rows.append((files, "dialog --fselect",
                         run_peer(["dialog", "--fselect", folder + "/", "30", "100"], folder,
                                  b"\t\x1bOF", b"\x1bOH")))
        if shutil.which("nnn"):
            rows.append((files, "nnn -p -", run_peer(["nnn", "-p", "-", folder], folder,
                                                     b"\x1bOF", b"\x1bOH")))

    print(f"\n{'files':>8}  {'program':<18} {'first ms':>9} {'End ms':>9} {'key ms':>9} "
          f"{'peak MB':>8}")
    for files, name, r in rows:
        print(f"{files:>8}  {name:<18} {fmt_time(r.get('first'))} {fmt_time(r.get('end'))} "
              f"{fmt_time(r.get('key'))} {fmt_mb(r.get('peak'))}")
    print("\nfiledlg: until the first and last names in sorted order are on screen; Home for "
          "the key.\nOthers: until a file name is first drawn, and until output goes quiet "
          f"({QUIET * 1000:.0f} ms of silence, not counted) after End and Home.")


if __name__ == "__main__":
    main()
