#!/usr/bin/env python3
"""TidewellPatcher under wine: a table of command lines and launcher directories, each run
with an exact command line (run_exact.exe) against a stand-in javaw.exe that records what
it was given; the failure cases end in the message box and exit code 1.

usage: launcher_test.py <TidewellPatcher.exe> <javaw_stub.exe> <run_exact.exe> <work dir>
"""
import os
import shutil
import subprocess
import sys
import time

LAUNCHER, STUB, RUNNER, WORK = (os.path.abspath(a) for a in sys.argv[1:5])
PREFIX = os.path.join(WORK, "wineprefix")
OPTIONS = " -Dfile.encoding=UTF-8 -Dsun.java2d.uiScale.enabled=true -jar "
FAILURE_TEXT = ("Cannot start runtime\\bin\\javaw.exe.\n"
                "Keep the launcher next to the 'runtime' and 'app' folders.\n"
                "\n"
                "Не удалось запустить runtime\\bin\\javaw.exe.\n"
                "Лаунчер должен лежать рядом с папками runtime и app.")
failures = []
passes = []


def env(relay=False, display=True):
    # No Mono or Gecko: their installers would ask on the display when the prefix is made.
    e = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all,+relay" if relay else "-all",
             WINEDLLOVERRIDES="mscoree,mshtml=")
    if not display:
        e.pop("DISPLAY", None)
    return e


def trace_file():
    return open(os.path.join(WORK, "trace.log"), "w+", errors="replace")


def wine(args, relay=False, display=True, timeout=60):
    """Runs a wine command; its standard error goes to a file, since the wine server that
    the first command starts keeps any pipe open for as long as it lives."""
    with trace_file() as err:
        code = subprocess.run(["wine"] + args, env=env(relay, display), stdout=subprocess.DEVNULL, stderr=err,
                              timeout=timeout).returncode
        err.seek(0)
        return code, err.read()


def win_path(unix):
    return "Z:" + unix.replace("/", "\\")


def check(name, ok, detail=""):
    print(("PASS " if ok else "FAIL ") + name + ("" if ok else ": " + detail), flush=True)
    (passes if ok else failures).append(name)


def make_layout(directory, with_runtime=True):
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    shutil.copy(LAUNCHER, os.path.join(directory, "TidewellPatcher.exe"))
    if with_runtime:
        os.makedirs(os.path.join(directory, "runtime", "bin"))
        shutil.copy(STUB, os.path.join(directory, "runtime", "bin", "javaw.exe"))


def run_exact(directory, command_line, relay=False, display=True, wait_for=None):
    """Starts the launcher in directory with the exact command line; returns its exit code
    (and the runner process still running when wait_for is given)."""
    spec = os.path.join(WORK, "command.txt")
    with open(spec, "w", encoding="utf-8", newline="") as f:
        f.write(win_path(os.path.join(directory, "TidewellPatcher.exe")) + "\n" + command_line + "\n")
    return wine([RUNNER, win_path(spec)], relay=relay, display=display)[0]


def record(directory, timeout=20):
    path = os.path.join(directory, "runtime", "bin", "record.txt")
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path):
            with open(path, encoding="utf-8", newline="") as f:
                lines = f.read().split("\n")
            return lines[0], lines[1]
        time.sleep(0.05)
    return None, None


def expected(directory, rest, relative_jar=False):
    d = win_path(directory) + "\\"
    jar = "app\\patcher.jar" if relative_jar else d + "app\\patcher.jar"
    return '"' + d + 'runtime\\bin\\javaw.exe"' + OPTIONS + '"' + jar + '" ' + rest


def started_case(name, dirname, own_name, tail, rest, relative_jar=False):
    directory = os.path.join(WORK, dirname)
    make_layout(directory)
    own = win_path(os.path.join(directory, "TidewellPatcher.exe"))
    code = run_exact(directory, own_name(own) + tail)
    cmd, cwd = record(directory)
    check(name + ": exit code 0", code == 0, str(code))
    check(name + ": command line", cmd == expected(directory, rest, relative_jar), repr(cmd)[:300])
    # GetCurrentDirectoryW reports the directory without its trailing backslash.
    check(name + ": working directory", cwd == win_path(directory), repr(cwd))


def message_box_case(name, directory, own):
    """The failure path: relay trace of MessageBoxW, the box on the Xvfb display, dismissed
    with the Return key, exit code 1."""
    spec = os.path.join(WORK, "command.txt")
    with open(spec, "w", encoding="utf-8", newline="") as f:
        f.write(own + "\n" + own + "\n")
    err = trace_file()
    proc = subprocess.Popen(["wine", RUNNER, win_path(spec)], env=env(relay=True), stdout=subprocess.DEVNULL,
                            stderr=err)
    window = ""
    deadline = time.time() + 45
    while time.time() < deadline and not window and proc.poll() is None:
        found = subprocess.run(["xdotool", "search", "--name", "^PLX Patcher$"], capture_output=True, text=True)
        window = found.stdout.split("\n")[0].strip()
        time.sleep(0.2)
    check(name + ": message box window titled PLX Patcher", bool(window), "no window")
    if window:
        time.sleep(0.3)
        subprocess.run(["import", "-window", "root", os.path.join(WORK, name.replace(" ", "_") + ".png")],
                       capture_output=True)
        subprocess.run(["xdotool", "key", "--window", window, "Return"], capture_output=True)
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    check(name + ": exit code 1", proc.returncode == 1, str(proc.returncode))
    err.seek(0)
    calls = [line for line in err.read().split("\n") if "Call user32.MessageBoxW(" in line]
    err.close()
    check(name + ": one MessageBoxW call", len(calls) == 1, str(len(calls)))
    if calls:
        call = calls[0]
        # The relay trace prints the text escaped and cut after its first part.
        shown = FAILURE_TEXT[:60].replace("\\", "\\\\").replace("\n", "\\n")
        check(name + ": owner, text, title and flags",
              "MessageBoxW(00000000," in call and 'L"' + shown in call
              and 'L"PLX Patcher",00000010)' in call, call[:200])


def main():
    os.makedirs(WORK, exist_ok=True)
    if not os.path.isdir(PREFIX):
        wine(["wineboot", "-i"], display=False, timeout=300)
        # Its desktop was made without a display: end that server before the cases run.
        subprocess.run(["wineserver", "-k"], env=env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # One wine server for the whole table, ended at the end.
    subprocess.run(["wineserver", "-p"], env=env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    # Relay only MessageBoxW, so traced runs stay small.
    wine(["reg", "add", "HKCU\\Software\\Wine\\Debug", "/v", "RelayInclude", "/t", "REG_SZ", "/d",
          "user32.MessageBoxW", "/f"])

    plain = lambda own: own
    quoted = lambda own: '"' + own + '"'
    started_case("arguments", "t", plain, " --x y", "--x y")
    started_case("quoted name with spaces", "with spaces/a b", quoted, '   a "b c"  ', 'a "b c"  ')
    started_case("no arguments", "t", plain, "", "")
    started_case("rest of 7999", "t", plain, " " + "r" * 7999, "r" * 7999)
    started_case("rest of 8000", "t", plain, " " + "r" * 8000, "")
    started_case("tab after the name", "t", plain, "\t--x\ty", "")
    started_case("leading tab of the rest kept", "t", plain, "  \t--x", "\t--x")
    started_case("quoted name without closing quote", "t", lambda own: '"' + own, " --x", "")
    started_case("cyrillic directory", "Лаунчер", plain, " --x", "--x", relative_jar=True)

    # Directories too long for the buffers are covered by the host test of the string
    # work: wine cannot start a program whose path is longer than MAX_PATH.

    directory = os.path.join(WORK, "missing")
    make_layout(directory, with_runtime=False)
    message_box_case("missing javaw", directory, win_path(os.path.join(directory, "TidewellPatcher.exe")))

    # The whole failure text (UTF-16, terminated) is in the program's data.
    with open(LAUNCHER, "rb") as f:
        image = f.read()
    check("failure text of 192 characters", len(FAILURE_TEXT) == 192 and
          (FAILURE_TEXT.encode("utf-16-le") + b"\0\0") in image, str(len(FAILURE_TEXT)))

    subprocess.run(["wineserver", "-k"], env=env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    print("%d passed, %d failed" % (len(passes), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
