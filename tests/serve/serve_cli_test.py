"""busroute-serve's own command line as a user meets it: the help, the version, a wrong line,
files that cannot be read (status 1 before it listens), and a clean stop at SIGINT and SIGTERM.

usage: serve_cli_test.py BUSROUTE_SERVE DATA_DIR WORK_DIR
"""
import os
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve_support as ss  # noqa: E402

binary, data_dir, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
outbound = os.path.join(data_dir, "outbound.txt")
back = os.path.join(data_dir, "return.txt")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def run(args):
    return subprocess.run([binary] + args, capture_output=True, timeout=30,
                          stdin=subprocess.DEVNULL)


result = run(["--help"])
check(result.returncode == 0 and result.stdout.startswith(b"usage: busroute-serve"), "--help")
# The manual page and the guide name every option the help lists.
import re  # noqa: E402
docs = os.path.join(os.path.dirname(os.path.abspath(data_dir)), "docs")
with open(os.path.join(docs, "busroute-serve.1.in")) as f:
    manual = f.read().replace("\\-", "-")
with open(os.path.join(docs, "serving.md")) as f:
    guide = f.read()
for option in sorted(set(re.findall(r"--[a-z][a-z-]*", result.stdout.decode()))):
    check(option in manual, "the manual page names %s" % option)
    check(option in guide or option in ("--help", "--version"), "serving.md names %s" % option)
result = run(["--version"])
check(result.returncode == 0 and result.stdout.startswith(b"busroute-serve "), "--version")
result = run(["--threads", "many", outbound, back])
check(result.returncode == 2 and b"--threads needs a number" in result.stderr
      and b"usage: busroute-serve" in result.stderr and not result.stdout, "wrong line: 2")
missing = os.path.join(work, "missing.txt")
for args, named in [([missing, back], missing), ([outbound, work], work),
                    (["--positions", missing, outbound, back], missing)]:
    result = run(["--listen", "127.0.0.1:0"] + args)
    check(result.returncode == 1 and result.stderr.startswith(
        ("busroute-serve: %s: " % named).encode()) and b"serving" not in result.stderr,
        "unreadable %s: %r" % (named, result.stderr))
bad_positions = os.path.join(work, "bad-positions.txt")
with open(bad_positions, "w") as f:
    f.write("Guild Hall\t95\t13\n")
result = run(["--listen", "127.0.0.1:0", "--positions", bad_positions, outbound, back])
check(result.returncode == 1 and b"line 1" in result.stderr, "a wrong positions line")

# An address taken already is told before serving, with status 1.
first = ss.Server(binary, [outbound, back], work)
result = run(["--listen", "127.0.0.1:%d" % first.port, outbound, back])
check(result.returncode == 1 and b"cannot listen on" in result.stderr, "address in use")
status, took = first.stop(signal.SIGINT)
check(status == 0 and took < 5, "SIGINT: %d after %.2f s" % (status, took))
# SIGTERM while a client holds a connection with half a request.
second = ss.Server(binary, [outbound, back], work)
with second.connect() as sock:
    sock.sendall(b"GET /api/v1/buses HTTP/1.1\r\nHo")
    status, took = second.stop(signal.SIGTERM)
    check(status == 0 and took < 5, "SIGTERM: %d after %.2f s" % (status, took))
    # Dropped: the connection ends without an answer (a close, or a reset when the server had
    # not read the bytes yet).
    try:
        rest = sock.recv(100)
    except ConnectionResetError:
        rest = b""
    check(rest == b"", "the half request is dropped: %r" % rest)

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
