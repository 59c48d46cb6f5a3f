#!/usr/bin/env python3
"""Time from LOAD to the file dialog shown, desktop and terminal.

On a private Xvfb (a temporary HOME, GSETTINGS_BACKEND=memory, NO_AT_BRIDGE=1):
build/native/filedlg's LOAD line until GTK's Open window is mapped, beside
`zenity --file-selection` started on the same folder until its window is
mapped, each warm (files cached) and cold (page cache dropped first; root
only). Then, in a pseudo-terminal, LOAD until the terminal dialog's first
screen: without a display, with a display that cannot be reached, with
FILEDLG_DIALOG=terminal, and with --baseline-exe (a build from before the
desktop dialog) when given. Medians of --runs runs, in milliseconds.

On a private headless weston, the same two timed through the tests' GTK
module (--module, GTK_MODULES), loaded into both alike: from the LOAD line
(or zenity's start) until the module reports the Open window's first frame
painted and the compositor's answer to a round trip after it. Cold is the
first LOAD of a fresh program, warm a second LOAD in the same run; each
zenity is a fresh process. Taken in interleaved pairs (ours, zenity, ...),
with the median and the spread of the ratios.

    python3 bench/desktop_speed.py [--runs 9] [--files 1000] [--baseline-exe PATH]
"""
import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import termios
import time

DEADLINE = 60.0


def start_xvfb(home):
    number_file = os.path.join(home, "display")
    with open(number_file, "w") as out:
        # -noreset: a client connecting as the last one leaves is not dropped.
        server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp", "-noreset"], stdout=out, stderr=subprocess.DEVNULL,
                                  start_new_session=True)
    end = time.monotonic() + 30
    while time.monotonic() < end:
        text = open(number_file).read()
        if text.endswith("\n"):
            return server, ":" + text.strip()
        time.sleep(0.02)
    server.kill()
    sys.exit("Xvfb did not start")


def environment(home, display):
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm-256color", "HOME": home,
           "XDG_CONFIG_HOME": home + "/.config", "XDG_DATA_HOME": home + "/.local/share",
           "XDG_CACHE_HOME": home + "/.cache", "NO_AT_BRIDGE": "1",
           "GSETTINGS_BACKEND": "memory"}
    if display:
        env["DISPLAY"] = display
    return env


def window_shown(display, title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                           env={"DISPLAY": display}, capture_output=True, text=True)
    return found.stdout.split()[0] if found.stdout.split() else None


def wait_window(display, title, start):
    while time.monotonic() - start < DEADLINE:
        window = window_shown(display, title)
        if window:
            return time.monotonic() - start, window
        time.sleep(0.002)
    sys.exit("no window titled %s" % title)


def drop_caches():
    if os.geteuid() != 0:
        return False
    subprocess.run(["sync"])
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")
    return True


def wait_output(stream, text):
    seen = b""
    while text not in seen:
        chunk = os.read(stream.fileno(), 4096)
        if not chunk:
            sys.exit("the program ended")
        seen += chunk


def filedlg_desktop(exe, folder, env, display, cold):
    program = subprocess.Popen([exe, folder + "/"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, env=env, cwd=folder)
    wait_output(program.stdout, b"> ")
    if cold and not drop_caches():
        program.kill()
        return None
    start = time.monotonic()
    program.stdin.write(b"load\n")
    program.stdin.flush()
    elapsed, window = wait_window(display, "Open", start)
    subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "Escape"],
                   env={"DISPLAY": display})
    wait_output(program.stdout, b"cancel pressed")
    program.stdin.write(b"quit\n")
    program.stdin.flush()
    program.wait()
    return elapsed


def zenity(folder, env, display, cold):
    if cold and not drop_caches():
        return None
    start = time.monotonic()
    peer = subprocess.Popen(["zenity", "--file-selection", "--title=Open",
                             "--filename=" + folder + "/"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)
    elapsed, _ = wait_window(display, "Open", start)
    peer.kill()
    peer.wait()
    return elapsed


def terminal_first_screen(exe, folder, env):
    master, slave = pty.openpty()
    program = subprocess.Popen([exe, folder + "/"], stdin=slave, stdout=slave, stderr=slave,
                               env=env, cwd=folder, start_new_session=True,
                               preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    seen = b""

    def until(text):
        nonlocal seen
        while text not in seen:
            ready, _, _ = select.select([master], [], [], DEADLINE)
            if not ready:
                sys.exit("no %r from the program" % text)
            seen += os.read(master, 65536)

    until(b"> ")
    seen = b""
    start = time.monotonic()
    os.write(master, b"load\r")
    until(b"ame:")  # of "File name:", whose n is underlined
    elapsed = time.monotonic() - start
    os.write(master, b"\x1b")
    until(b"cancel pressed")
    os.write(master, b"quit\r")
    program.wait()
    os.close(master)
    return elapsed


def start_weston(runtime):
    socket = "wayland-filedlg-bench"
    server = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=" + socket,
                               "--idle-time=0", "--no-config"], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env={"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": runtime},
                              start_new_session=True)
    end = time.monotonic() + 30
    while time.monotonic() < end and server.poll() is None:
        if os.path.exists(os.path.join(runtime, socket)):
            return server, socket
        time.sleep(0.01)
    server.kill()
    sys.exit("weston did not start")


class ModuleReport:
    """The GTK module's report file and orders FIFO."""

    def __init__(self, folder):
        self.report = os.path.join(folder, "report")
        self.orders = os.path.join(folder, "orders")
        os.mkfifo(self.orders)
        self.clear()

    def env(self, module):
        return {"GTK_MODULES": module, "FILEDLG_CHOOSER_REPORT": self.report,
                "FILEDLG_CHOOSER_ORDERS": self.orders}

    def clear(self):
        open(self.report, "w").close()

    def wait(self, line, start):
        while time.monotonic() - start < DEADLINE:
            with open(self.report) as f:
                if line + "\n" in f.read():
                    return time.monotonic() - start
            time.sleep(0.001)
        sys.exit("no %r in the module's report" % line)

    def order(self, line):
        fd = os.open(self.orders, os.O_WRONLY | os.O_NONBLOCK)
        os.write(fd, (line + "\n").encode())
        os.close(fd)


def filedlg_wayland(exe, folder, env, report):
    """The first LOAD of a fresh program and a second one: (cold, warm)."""
    program = subprocess.Popen([exe, folder + "/"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, env=env, cwd=folder)
    wait_output(program.stdout, b"> ")
    times = []
    for _ in range(2):
        report.clear()
        start = time.monotonic()
        program.stdin.write(b"load\n")
        program.stdin.flush()
        times.append(report.wait("painted Open", start))
        report.order("cancel")
        wait_output(program.stdout, b"cancel pressed")
    program.stdin.write(b"quit\n")
    program.stdin.flush()
    program.wait()
    return times


def zenity_wayland(folder, env, report):
    report.clear()
    start = time.monotonic()
    peer = subprocess.Popen(["zenity", "--file-selection", "--title=Open",
                             "--filename=" + folder + "/"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)
    elapsed = report.wait("painted Open", start)
    peer.kill()
    peer.wait()
    return elapsed


def wayland_table(exe, module, folder, home, runs, files):
    runtime = tempfile.mkdtemp(prefix="filedlg_bench_runtime_")
    os.chmod(runtime, 0o700)
    server, socket = start_weston(runtime)
    try:
        report = ModuleReport(runtime)
        env = dict(environment(home, None), WAYLAND_DISPLAY=socket, XDG_RUNTIME_DIR=runtime,
                   **report.env(module))
        cold, warm, peer = [], [], []
        for _ in range(runs):
            first, second = filedlg_wayland(exe, folder, env, report)
            cold.append(first)
            warm.append(second)
            peer.append(zenity_wayland(folder, env, report))
        print("\nLOAD to the chooser's window shown on Wayland (headless weston), %d files,"
              " %d interleaved pairs (ms; ratio filedlg / zenity)" % (files, runs))
        print("%-26s %10s %10s %8s %16s" % ("", "filedlg", "zenity", "ratio", "ratio spread"))
        for name, ours in (("cold (first LOAD)", cold), ("warm (second LOAD)", warm)):
            ratios = sorted(a / b for a, b in zip(ours, peer))
            print("%-26s %10s %10s %8.2f %16s" % (name, median_ms(ours).strip(),
                                                  median_ms(peer).strip(),
                                                  statistics.median(ratios),
                                                  "%.2f-%.2f" % (ratios[0], ratios[-1])))
    finally:
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
        shutil.rmtree(runtime, ignore_errors=True)


def median_ms(values):
    values = [v for v in values if v is not None]
    return "%8.1f" % (1000 * statistics.median(values)) if values else "     n/a"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--exe", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                      "native", "filedlg"))
    parser.add_argument("--baseline-exe")
    parser.add_argument("--module", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                         "native",
                                                         "libfiledlg_chooser_state.so"))
    args = parser.parse_args()
    # Stopped from outside, its Xvfb is still stopped.
    for stop in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(stop, lambda number, _: sys.exit(128 + number))
    exe = os.path.abspath(args.exe)
    for tool in ("Xvfb", "xdotool", "zenity", "weston"):
        if not shutil.which(tool):
            sys.exit("missing %s (scripts/bench.sh installs it)" % tool)

    with tempfile.TemporaryDirectory(prefix="filedlg_desktop_bench_") as home:
        os.makedirs(home + "/.config/gtk-3.0")
        with open(home + "/.config/gtk-3.0/settings.ini", "w") as f:
            f.write("[Settings]\ngtk-enable-animations = false\n")
        folder = os.path.join(home, "folder")
        os.makedirs(folder)
        for i in range(args.files):
            open(os.path.join(folder, "prog%d.bas" % i), "w").close()
        server, display = start_xvfb(home)
        try:
            env = environment(home, display)
            rows = []
            for cold in (False, True):
                ours = [filedlg_desktop(exe, folder, env, display, cold) for _ in range(args.runs)]
                peer = [zenity(folder, env, display, cold) for _ in range(args.runs)]
                rows.append(("cold" if cold else "warm", median_ms(ours), median_ms(peer)))
            print("\nLOAD to the desktop dialog's window shown, %d files, median of %d (ms)"
                  % (args.files, args.runs))
            print("%-6s %16s %16s" % ("cache", "filedlg LOAD", "zenity"))
            for row in rows:
                print("%-6s %16s %16s" % row)

            unreachable = dict(env, DISPLAY=":4999")
            no_display = {k: v for k, v in env.items() if k != "DISPLAY"}
            cases = [("no display", exe, no_display),
                     ("unreachable display", exe, unreachable),
                     ("FILEDLG_DIALOG=terminal", exe, dict(env, FILEDLG_DIALOG="terminal"))]
            if args.baseline_exe:
                cases.append(("before, no display", os.path.abspath(args.baseline_exe),
                              no_display))
            print("\nLOAD to the terminal dialog's first screen, median of %d (ms)" % args.runs)
            for name, program, case_env in cases:
                times = [terminal_first_screen(program, folder, case_env)
                         for _ in range(args.runs)]
                print("%-26s %s" % (name, median_ms(times)))
        finally:
            server.kill()
            server.wait()
        wayland_table(exe, os.path.abspath(args.module), folder, home, args.runs, args.files)


if __name__ == "__main__":
    main()
