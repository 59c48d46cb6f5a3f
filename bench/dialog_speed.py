#!/usr/bin/python3
"""End-to-end speed of the terminal file dialog beside its peers.

Every program runs in a pseudo-terminal whose screen is kept by a terminal
emulator (pyte), and is timed by one rule:

  frame   from the key that opens it to the first screen showing its frame
  first   from that key to the first screen showing the names of its first
          sorted screen (the screen it settles on)
  End     from End to the first screen showing the names it settles on
  key     from a key after that (Home) to the screen changing
  narrow  (filedlg) from the first key typed in the filter line to the
          screen changing
  date    (filedlg) from Alt-3, the order by date, to the screen showing it
  Esc     (slow folders) from Esc, pressed as soon as the frame shows, to
          the dialog being gone

The opening key is Enter after "load" for filedlg and the start of the
process for the others. Folders are shuffled (names made in random order),
on a tmpfs of its own for the run and on disk (made once). Beside them: a
bare getdents64 pass with a 1 MiB buffer (the floor: the fastest of three in a
row, in this script), the same pass made once by a process of its own (as
each program makes its pass: a new process's pass is slower here) and a bare
readdir pass (ls -f). The slow rows add a delay to every getdents64 call with strace.

    /usr/bin/python3 bench/dialog_speed.py [--sizes 1000,100000,1000000]
        [--slow 100000] [--delay-ms 10] [--exe PATH] [--programs filedlg,dialog,nnn]
        [--runs 1] [--steady 0.10]

A program's /floor is over the faster of the floor passes just before it and
just after its first screen (made while it waits for a key): the machine's
speed drifts, at times by half within seconds. A run over which those two
passes differ by more than --steady is run again, at most twice, and said
below the table. With --runs N every folder's rows are run N times and each
cell is the median of the runs; /floor is the median of each run's ratio.
"""
import argparse
import ctypes
import os
import pty
import queue
import random
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import threading
import time

try:
    import pyte
except ImportError:
    sys.exit("needs pyte (Debian: python3-pyte) and Debian's /usr/bin/python3")

ROWS, COLS = 40, 120
QUIET = 1.0  # seconds of silence, with names on screen, that mean settled
TIMEOUT = 300.0
FORMS = ["prog%d.bas", "Report %d.TXT", "IMG_%07d.jpg", "data_%d_v2.csv", "notes-%d.txt",
         "Chapter%d.BAS"]
NAME = re.compile(r"\d(?:prog\d+\.bas|Report \d+\.TXT|IMG_\d{7}\.jpg|data_\d+_v2\.csv|"
                  r"notes-\d+\.txt|Chapter\d+\.BAS)")
SYS_GETDENTS64 = 217  # x86-64
HOME, END = b"\x1bOH", b"\x1bOF"
FRESH_ROW = " one, new process"


def bench_name(i):
    # The same names as filedlg_bench makes.
    mixed = (i * 2654435761) % 1000003
    return str(i % 10) + FORMS[mixed % 6] % ((mixed // 6) * 8 + i % 8)


def shuffled_folder(root, files):
    folder = os.path.join(root, f"shuffled_{files}")
    if os.path.exists(os.path.join(folder, ".complete")):
        return folder
    print(f"making {files} files in random order in {folder}...", file=sys.stderr)
    os.makedirs(folder, exist_ok=True)
    order = list(range(files))
    random.Random(files).shuffle(order)
    for i in range(20):
        os.makedirs(os.path.join(folder, f"folder{i}"), exist_ok=True)
    for i in order:
        os.close(os.open(os.path.join(folder, bench_name(i)), os.O_CREAT | os.O_WRONLY, 0o644))
    open(os.path.join(folder, ".complete"), "w").close()
    return folder


def ensure_peers():
    missing = [p for p, exe in (("dialog", "dialog"), ("nnn", "nnn"), ("strace", "strace"))
               if not shutil.which(exe)]
    if not missing:
        return
    if os.geteuid() != 0:
        print(f"missing {' '.join(missing)}; run as root to install them", file=sys.stderr)
        return
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "update", "-q"], env=env, stdout=subprocess.DEVNULL, check=False)
    subprocess.run(["apt-get", "install", "-y", "-q", "--no-install-recommends", *missing],
                   env=env, stdout=subprocess.DEVNULL, check=False)


def getdents_floor(folder, runs=3):
    """Seconds for the fastest of a few bare getdents64 passes, 1 MiB buffer."""
    libc = ctypes.CDLL(None, use_errno=True)
    buffer = ctypes.create_string_buffer(1 << 20)
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
        while libc.syscall(SYS_GETDENTS64, fd, buffer, len(buffer)) > 0:
            pass
        os.close(fd)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


FRESH_PASS = """
import ctypes, os, sys, time
libc = ctypes.CDLL(None, use_errno=True)
buffer = ctypes.create_string_buffer(1 << 20)
start = time.perf_counter()
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_DIRECTORY)
while libc.syscall(%d, fd, buffer, len(buffer)) > 0:
    pass
os.close(fd)
print(time.perf_counter() - start)
""" % SYS_GETDENTS64


def fresh_floor(folder):
    """Seconds for one bare getdents64 pass made by a process of its own, as
    a program under test makes it: not warmed by the passes before it."""
    out = subprocess.run([sys.executable, "-c", FRESH_PASS, folder], capture_output=True,
                         text=True, check=True).stdout
    return float(out)


def run_ls(folder, slow):
    # Its peak memory is not shown: a forked child's maxrss counts this
    # script's own pages from before the exec.
    start = time.perf_counter()
    subprocess.run(slow + ["ls", "-f", folder], stdout=subprocess.DEVNULL, check=True)
    return {"first": time.perf_counter() - start}


def descendants(pid):
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as children:
                for child in children.read().split():
                    found += [int(child)] + descendants(int(child))
    except OSError:
        pass
    return found


def peak_mb(pid):
    best = None
    for each in [pid] + descendants(pid):
        try:
            with open(f"/proc/{each}/status") as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        value = int(line.split()[1]) / 1024
                        best = value if best is None else max(best, value)
        except OSError:
            pass
    return best


class Session:
    """A program in a pty; every read is stamped and fed to the emulator,
    and a log of (time, names on screen, screen) is kept for the waits."""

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
        import fcntl
        import termios
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.screen = pyte.Screen(COLS, ROWS)
        # pyte takes xterm's restore of private modes (CSI ? Pm r, sent by a
        # dialog that asked xterm for Alt as ESC) for a scroll region and
        # fails on it; it changes nothing on screen, so it is let pass.
        set_margins = self.screen.set_margins
        self.screen.set_margins = lambda *args, private=False: (
            None if private else set_margins(*args))
        # Queries (the cursor's place, the device's attributes) are answered,
        # as every terminal of this TERM does.
        self.screen.write_process_input = lambda answer: os.write(self.fd, answer.encode())
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        self.log = []  # (time, names in screen order, screen signature, text)
        self.last_output = time.perf_counter()
        self.exited = None
        # Output is stamped as it arrives, by a thread that only reads: the
        # emulator's work on one write must not delay the stamp of the next.
        self.chunks = queue.Queue()
        self.ended = False
        self.reader = threading.Thread(target=self._read_all, daemon=True)
        self.reader.start()

    def _read_all(self):
        while True:
            try:
                chunk = os.read(self.fd, 1 << 16)
            except OSError:
                chunk = b""
            self.chunks.put((time.perf_counter(), chunk))
            if not chunk:
                return

    def write(self, data):
        now = time.perf_counter()
        os.write(self.fd, data)
        return now

    def pump(self, timeout):
        """Reads what there is within timeout; False once the program is gone."""
        if self.ended:
            return False
        try:
            stamp, chunk = self.chunks.get(timeout=timeout)
        except queue.Empty:
            self._reap()
            return self.exited is None
        if not chunk:
            self.ended = True
            self._reap(block=True, stamp=stamp)
            return False
        self.raw += chunk
        self.last_output = stamp
        self.stream.feed(chunk)
        text = "\n".join(self.screen.display)
        signature = (self.screen.cursor.x, self.screen.cursor.y,
                     tuple((c.data, c.reverse, c.fg, c.bg)
                           for row in range(ROWS) for c in self.screen.buffer[row].values()))
        self.log.append((stamp, tuple(NAME.findall(text)), hash((text, signature)), text))
        return True

    def _reap(self, block=False, stamp=None):
        if self.exited is not None:
            return
        try:
            pid, _ = os.waitpid(self.pid, 0 if block else os.WNOHANG)
        except ChildProcessError:
            pid = self.pid
        if pid == self.pid:
            self.exited = stamp or time.perf_counter()

    def wait(self, test, since, timeout=TIMEOUT):
        """Seconds from since until a log entry after since passes test."""
        seen = next((i for i, entry in enumerate(self.log) if entry[0] >= since), len(self.log))
        while time.perf_counter() - since < timeout:
            for entry in self.log[seen:]:
                if test(entry):
                    return entry[0] - since
            seen = len(self.log)
            if not self.pump(0.05):
                return None
        return None

    def settle(self, quiet=QUIET):
        """Until names are on screen and nothing has come for quiet seconds."""
        start = time.perf_counter()
        while time.perf_counter() - start < TIMEOUT:
            if not self.pump(0.05):
                return False
            names = self.log[-1][1] if self.log else ()
            if names and time.perf_counter() - self.last_output >= quiet:
                return True
        return False

    def quiet(self, quiet=0.3):
        while time.perf_counter() - self.last_output < quiet:
            if not self.pump(quiet):
                return

    def first_showing(self, since, names):
        """Seconds from since to the first screen showing names, those and
        no others in that order: a screen that holds them among others, as
        one drawn while the folder is read may, is not yet the sorted one."""
        for stamp, shown, _, _ in self.log:
            if stamp >= since and names == shown:
                return stamp - since
        return None

    def wait_gone(self, since, marker=None):
        """Seconds from since until the program has exited or written marker."""
        start_raw = len(self.raw)
        while time.perf_counter() - since < TIMEOUT:
            if marker is not None and marker in self.raw[start_raw:]:
                return self.last_output - since
            if not self.pump(0.002):
                return (self.exited or time.perf_counter()) - since
        return None

    def close(self):
        for pid in [self.pid] + descendants(self.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self._reap(block=True)
        self.reader.join(timeout=5)
        os.close(self.fd)


class Program:
    def __init__(self, name, argv, frame, open_keys=None, to_list=None, end=END, key=HOME,
                 cancel=b"\x1b", cancelled=None, extras=None):
        self.name, self.argv, self.frame, self.to_list = name, argv, frame, to_list
        self.open_keys, self.end, self.key = open_keys, end, key
        self.cancel, self.cancelled = cancel, cancelled
        self.extras = extras  # what only this program has, measured after the key

    def start(self, folder, slow):
        session = Session(slow + self.argv(folder), folder)
        if self.open_keys is None:
            return session, time.perf_counter()
        session.quiet()  # the start-up report and prompt
        return session, session.write(self.open_keys)

    def frame_seen(self, session, opened):
        return session.wait(lambda entry: self.frame in entry[3], opened)


def measure(program, folder, floor_pass):
    """Its cells, and "floor after": floor_pass's pass, made as soon as the
    first screen has settled, while the program waits for a key."""
    session, opened = program.start(folder, [])
    result = {}
    try:
        result["frame"] = program.frame_seen(session, opened)
        if not session.settle():
            return result
        result["first"] = session.first_showing(opened, session.log[-1][1])
        result["floor after"] = floor_pass()
        result["peak"] = peak_mb(session.pid)
        if program.to_list is not None:
            session.write(program.to_list)
            session.quiet()
        if program.end is not None:
            pressed = session.write(program.end)
            if not session.settle():
                return result
            result["end"] = session.first_showing(pressed, session.log[-1][1])
        before = session.log[-1][2]
        pressed = session.write(program.key)
        result["key"] = session.wait(lambda entry: entry[2] != before, pressed, timeout=10)
        session.quiet()
        if program.extras is not None:
            program.extras(session, result)
        result["peak"] = peak_mb(session.pid)
    finally:
        session.close()
    return result


def filedlg_extras(session, result):
    """The filter line's first key on the whole list, then the order by date;
    each key once the screen shows the one before it took."""
    if session.wait(lambda entry: "Filter:" in entry[3], session.write(b"\x06")) is None:
        return  # Ctrl-F: the filter line
    session.quiet()
    pressed = session.write(b"7")
    result["narrow"] = session.wait(lambda entry: " of " in entry[3] and "Filter: 7" in entry[3],
                                    pressed, timeout=10)
    session.quiet()
    if session.wait(lambda entry: "Filter:" not in entry[3], session.write(b"\x1b")) is None:
        return
    session.quiet()
    pressed = session.write(b"\x1b3")
    result["date"] = session.wait(lambda entry: "Modified ^" in entry[3], pressed)
    session.quiet()


def measure_slow(program, folder, slow):
    """Frame and first sorted screen on the slowed folder; then, in a second
    run, Esc as soon as the frame shows."""
    result = {}
    session, opened = program.start(folder, slow)
    try:
        result["frame"] = program.frame_seen(session, opened)
        if session.settle():
            result["first"] = session.first_showing(opened, session.log[-1][1])
    finally:
        session.close()
    session, opened = program.start(folder, slow)
    try:
        if program.frame_seen(session, opened) is not None:
            pressed = session.write(program.cancel)
            result["esc"] = session.wait_gone(pressed, program.cancelled)
    finally:
        session.close()
    return result


def programs(exe, wanted):
    found = [Program("filedlg", lambda folder: [exe, os.path.join(folder, "x.bas")], "File name",
                     open_keys=b"load\r", to_list=b"\x1bi", cancelled=b"cancel pressed",
                     extras=filedlg_extras)]
    if shutil.which("dialog"):
        # Its lists have no End; Down in its file list (Shift-Tab) is the key.
        found.append(Program("dialog --fselect",
                             lambda folder: ["dialog", "--fselect", folder + "/", "30", "100"],
                             "Directories", to_list=b"\x1b[Z", end=None, key=b"\x1bOB"))
    if shutil.which("nnn"):
        # Esc does nothing in nnn: q leaves it.
        found.append(Program("nnn -p -", lambda folder: ["nnn", "-p", "-", folder], "/",
                             cancel=b"q"))
    wanted = set(wanted.split(","))
    return [p for p in found if p.name.split()[0] in wanted]


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt_time(value):
    return f"{'-':>9}" if value is None else f"{value * 1000:9.1f}"


def fmt(value, width, digits=1):
    return f"{'-':>{width}}" if value is None else f"{value:{width}.{digits}f}"


def main():
    # The reading thread gets its turn soon after output arrives.
    sys.setswitchinterval(0.0002)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="1000,100000,1000000")
    parser.add_argument("--slow", type=int, default=100000, help="names in the slowed folder")
    parser.add_argument("--delay-ms", type=float, default=10.0)
    parser.add_argument("--places", default="tmpfs,disk")
    parser.add_argument("--programs", default="filedlg,dialog,nnn",
                        help="which of the programs to time; the floor and ls -f always run")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--steady", type=float, default=0.10,
                        help="a run whose floor passes before and after differ by more than "
                        "this fraction is run again (at most twice)")
    parser.add_argument("--exe", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                      "native", "filedlg"))
    parser.add_argument("--tmpfs-root", help="default: a tmpfs of its own (as root), else "
                        "/dev/shm; its folders are removed at the end")
    parser.add_argument("--disk-root", default="/var/tmp/filedlg_bench",
                        help="kept for the next run")
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    if not os.access(exe, os.X_OK):
        sys.exit(f"{exe}: not built (cmake --preset native && cmake --build --preset native)")
    ensure_peers()
    places = [p for p in args.places.split(",") if p]
    # Stopped from outside, the tmpfs it mounted is still unmounted.
    for stop in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(stop, lambda number, _: sys.exit(128 + number))
    tmpfs = TmpfsRoot(args.tmpfs_root) if "tmpfs" in places else None
    try:
        run(args, exe, places, {"tmpfs": tmpfs.path if tmpfs else None, "disk": args.disk_root})
    finally:
        if tmpfs:
            tmpfs.remove()


class TmpfsRoot:
    """Shared memory is shared with tests that make a million files: the
    folders go on a tmpfs of their own where that can be mounted."""

    def __init__(self, given):
        self.mounted = False
        if given:
            self.path = given
        elif os.geteuid() == 0:
            self.path = "/var/tmp/filedlg_bench_tmpfs"
            os.makedirs(self.path, exist_ok=True)
            self.mounted = subprocess.run(
                ["mount", "-t", "tmpfs", "-o", "size=8g,nr_inodes=4m", "tmpfs", self.path],
                check=False).returncode == 0
            if not self.mounted:
                self.path = "/dev/shm/filedlg_bench"
        else:
            self.path = "/dev/shm/filedlg_bench"

    def remove(self):
        if self.mounted:
            subprocess.run(["umount", self.path], check=False)
        else:
            shutil.rmtree(self.path, ignore_errors=True)


def measure_steady(program, folder, floor, steady, unsteady):
    """A program's cells, its floor, and the floor pass last made. Its floor
    is the faster of the passes just before it and just after its first
    screen, as the machine's speed drifts; a run over which they differ by
    more than steady (a fraction) is run again, at most twice, and counted
    in unsteady."""
    for attempt in range(3):
        result = measure(program, folder, lambda: getdents_floor(folder))
        after = result.pop("floor after", None)
        if after is None:
            return result, floor, floor
        # Below a few milliseconds a pass is all noise: a tenth of it says nothing.
        changed = abs(after - floor) / min(after, floor) if abs(after - floor) > 0.002 else 0
        if changed <= steady or attempt == 2:
            return result, min(floor, after), after
        unsteady.append((program.name, floor, after))
        floor = getdents_floor(folder)


def run(args, exe, places, roots):

    rows = []
    unsteady = []
    fresh_rows = []
    for place in places:
        for files in (int(s) for s in args.sizes.split(",") if s):
            folder = shuffled_folder(roots[place], files)
            runs = []
            for _ in range(max(1, args.runs)):
                floor = getdents_floor(folder)
                each = {"getdents64 1 MiB": {"first": floor},
                        FRESH_ROW: {"first": fresh_floor(folder)},
                        "readdir (ls -f)": run_ls(folder, [])}
                floors = {name: floor for name in each}
                for program in programs(exe, args.programs):
                    each[program.name], floors[program.name], floor = measure_steady(
                        program, folder, floor, args.steady, unsteady)
                runs.append((floors, each))
            fresh_ratio = median(each["filedlg"]["first"] / each[FRESH_ROW]["first"]
                                 for _, each in runs if each.get("filedlg", {}).get("first"))
            if fresh_ratio is not None:
                fresh_rows.append((place, files, fresh_ratio))
            for name in runs[0][1]:
                keys = {key for _, each in runs for key in each[name]}
                merged = {key: median(each[name].get(key) for _, each in runs) for key in keys}
                ratio = median(each[name]["first"] / floors[name] for floors, each in runs
                               if each[name].get("first"))
                rows.append((place, files, name, merged, ratio))

    slow_rows = []
    if args.slow and shutil.which("strace"):
        folder = shuffled_folder(roots[places[0]], args.slow)
        delay = int(args.delay_ms * 1000)
        slow = ["strace", "-f", "-qq", "-o", "/dev/null", "--seccomp-bpf", "-e",
                "trace=getdents64", "-e", f"inject=getdents64:delay_exit={delay}"]
        slow_rows.append(("ls -f", run_ls(folder, slow)))
        for program in programs(exe, args.programs):
            slow_rows.append((program.name, measure_slow(program, folder, slow)))

    print(f"\n{'place':<6} {'files':>8}  {'program':<18} {'frame ms':>9} {'first ms':>9} "
          f"{'/floor':>7} {'End ms':>9} {'key ms':>9} {'narrow ms':>9} {'date ms':>9} "
          f"{'peak MB':>8}")
    for place, files, name, r, ratio in rows:
        print(f"{place:<6} {files:>8}  {name:<18} {fmt_time(r.get('frame'))} "
              f"{fmt_time(r.get('first'))} {fmt(ratio, 7, 2)} {fmt_time(r.get('end'))} "
              f"{fmt_time(r.get('key'))} {fmt_time(r.get('narrow'))} {fmt_time(r.get('date'))} "
              f"{fmt(r.get('peak'), 8)}")
    for place, files, ratio in fresh_rows:
        print(f"filedlg's first sorted screen over one pass in a new process, {place} {files}: "
              f"{ratio:.2f}")
    for name, before, after in unsteady:
        print(f"run again: {name}, its floor went from {before * 1000:.1f} to "
              f"{after * 1000:.1f} ms during it")
    if slow_rows:
        print(f"\nSlowed folder: {args.slow} shuffled names on {places[0]}, every getdents64 "
              f"call held {args.delay_ms:g} ms longer (strace inject delay_exit)")
        print(f"{'program':<18} {'frame ms':>9} {'first ms':>9} {'Esc ms':>9}")
        for name, r in slow_rows:
            print(f"{name:<18} {fmt_time(r.get('frame'))} {fmt_time(r.get('first'))} "
                  f"{fmt_time(r.get('esc'))}")
    print("\nframe: the opening key (Enter after load; for the others their start) to the "
          "first screen with the frame.\nfirst: to the first screen showing the names of the "
          "first screen it settles on; /floor: that over the faster getdents64 pass just before it or just after that screen\n"
          f"(a run whose two passes differ by more than {args.steady:.0%} is run again, at most twice).\nEnd: End to the first "
          "screen with the names it settles on (dialog --fselect: no End in its lists).\n"
          "key: Home after End to the screen changing (dialog: Down in its file list after the first screen).\n"
          "narrow: filedlg's first key in the filter line to the screen changing; date: Alt-3 to "
          "the list by date (its floor, a parallel stat of every name, is in the model table).\n"
          "Esc: pressed at the frame, until the dialog is gone (nnn: q, which it takes only "
          "after reading).\nls -f: the whole run. Disk: ext4 with the folder in the cache.")


if __name__ == "__main__":
    main()
