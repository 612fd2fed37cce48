"""The Windows command reading a pipe under Wine, where the case needs a
process to talk to while it runs.

windows_pipe_test.py CASE EMULATOR EXE WORK
  interrupt   Ctrl+C (SIGINT, which Wine hands to the console's handler)
              while -o is written from a pipe: the temporary file goes, the
              target stays as it was.
  split_mark  a byte-order mark that arrives alone on the pipe is no empty
              input: the records after it are converted.
"""
import fcntl
import glob
import os
import shutil
import signal
import subprocess
import sys
import termios
import time

case, emulator, exe, work = sys.argv[1:5]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
RECORD = b":0300300002337A1E\r\n"


def fail(message):
    print(case + ": " + message, file=sys.stderr)
    sys.exit(1)


def until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            fail("waited in vain for " + what)
        time.sleep(0.01)


def runs_in(pid, folder):
    """Whether the process works in the folder (it may have ended)."""
    try:
        return os.path.samefile(os.readlink("/proc/%s/cwd" % pid), folder)
    except OSError:
        return False


def waiting(pipe):
    """How many bytes the pipe holds that nobody has read yet."""
    count = bytearray(4)
    fcntl.ioctl(pipe, termios.FIONREAD, count)
    return int.from_bytes(count, sys.byteorder)


if case == "interrupt":
    with open(os.path.join(work, "out.lst"), "wb") as old:
        old.write(b"old")
    program = subprocess.Popen(["bash", emulator, exe, "-o", "out.lst"], cwd=work,
                               stdin=subprocess.PIPE, stderr=subprocess.PIPE)
    program.stdin.write(RECORD * 1000)
    program.stdin.flush()
    temporary = lambda: glob.glob(os.path.join(work, "out.lst.quarnel-*"))
    until(temporary, 60, "the temporary file")
    if not temporary()[0].endswith(".tmp"):
        fail("the temporary file is named %s" % temporary()[0])
    # The Windows program itself, which Wine runs as a process of its own.
    # Other cases run the same program with the same arguments at the same
    # time, each in its own folder: only the one in this case's folder is
    # interrupted.
    pids = [pid for pid in subprocess.run(["pgrep", "-f", exe + " -o out.lst"],
                                          capture_output=True, text=True).stdout.split()
            if runs_in(pid, work)]
    if not pids:
        fail("no process of the program")
    for pid in pids:
        os.kill(int(pid), signal.SIGINT)
    # An interrupted run is no finished one.
    if program.wait(60) == 0:
        fail("the interrupted program's exit status is 0")
    left = sorted(os.listdir(work))
    if left != ["out.lst"]:
        fail("left behind: %s" % left)
    with open(os.path.join(work, "out.lst"), "rb") as kept:
        if kept.read() != b"old":
            fail("the old file changed")
elif case == "split_mark":
    program = subprocess.Popen(["bash", emulator, exe], cwd=work, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    program.stdin.write(b"\xef\xbb\xbf")
    program.stdin.flush()
    # The rest comes once the program has taken the mark alone.
    until(lambda: waiting(program.stdin) == 0, 60, "the program to read the mark")
    out, err = program.communicate(RECORD + b":00000001FF\r\n", 60)
    if program.returncode != 0 or out != b"03 0030:02 33 7A 00AF\r\n":
        fail("status %d, output %r, errors %r" % (program.returncode, out, err))
else:
    fail("no such case")
print(case + ": as it should be")
