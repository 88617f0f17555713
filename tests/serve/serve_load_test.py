"""busroute-serve under load on a real city, bounded in count and time, on 127.0.0.1 alone:
64 connections of random route questions on Plzeň (imported from ../shared/feeds with
busroute-gtfs) with no error; a plain request answered while 200 slow clients send a byte a
second; SIGTERM under load ends with status 0 and no answer cut short. Speed is bench/'s.

usage: serve_load_test.py BUSROUTE_SERVE BUSROUTE_GTFS FEEDS_DIR WORK_DIR
"""
import json
import os
import random
import shutil
import socket
import subprocess
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve_support as ss  # noqa: E402

serve_binary, gtfs, feeds, work = sys.argv[1:5]
feed = os.path.join(feeds, "plzen.zip")
if not os.path.exists(feed):
    print("no Plzeň feed in %s: skipped" % feeds)
    sys.exit(77)
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
outbound, back, positions = (os.path.join(work, n) for n in ("out.txt", "ret.txt", "pos.txt"))
subprocess.run([gtfs, "--positions", positions, feed, outbound, back], check=True,
               capture_output=True, timeout=60)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


server = ss.Server(serve_binary, ["--threads", "4", "--positions", positions, outbound, back],
                   work)
status, _, body = ss.get(server, "/api/v1/network")
ids = [s["id"] for s in json.loads(body)["stations"]]
check(len(ids) > 100, "Plzeň has its stations")

CONNECTIONS = 64
QUESTIONS = 40  # per connection
errors = []
answered = [0]
lock = threading.Lock()


def asker(seed, until, stop_early=None):
    rng = random.Random(seed)
    try:
        with server.connect() as sock:
            reader = ss.Reader(sock)
            for _ in range(QUESTIONS):
                if time.monotonic() > until or (stop_early is not None and stop_early.is_set()):
                    return
                a, b = rng.choice(ids), rng.choice(ids)
                sock.sendall(("GET /api/v1/route?from=%d&to=%d HTTP/1.1\r\nHost: x\r\n\r\n"
                              % (a, b)).encode())
                status, _, body = reader.response()
                document = json.loads(body)
                if status != 200 or document["from"]["id"] != a or document["to"]["id"] != b:
                    raise AssertionError("wrong answer %d for %d -> %d" % (status, a, b))
                with lock:
                    answered[0] += 1
    except (AssertionError, OSError, ValueError) as error:
        if stop_early is None or not stop_early.is_set():
            with lock:
                errors.append(repr(error))


until = time.monotonic() + 30
threads = [threading.Thread(target=asker, args=(i, until)) for i in range(CONNECTIONS)]
for t in threads:
    t.start()
for t in threads:
    t.join(timeout=40)
check(not errors, "64 connections: errors %r" % errors[:3])
check(answered[0] == CONNECTIONS * QUESTIONS, "every question answered: %d" % answered[0])

# 200 slow clients, each a byte a second, and a plain request still answered meanwhile.
slow = []
for _ in range(200):
    sock = server.connect()
    sock.sendall(b"G")
    slow.append(sock)
for second in range(2):
    time.sleep(0.5)
    for sock in slow:
        try:
            sock.sendall(b"ET /api/v1/buses HTTP/1.1\r\n"[second:second + 1])
        except OSError:
            pass
start = time.monotonic()
status, _, body = ss.get(server, "/api/v1/route?from=%d&to=%d" % (ids[0], ids[-1]))
check(status == 200 and time.monotonic() - start < 5, "a plain request beside 200 slow clients")
for sock in slow:
    sock.close()

# SIGTERM under load: every answer that began comes whole, and the server ends with 0.
cut = []


def whole_answers(seed):
    rng = random.Random(seed)
    try:
        sock = server.connect()
    except OSError:
        return
    with sock:
        reader = ss.Reader(sock)
        for _ in range(200):
            a, b = rng.choice(ids), rng.choice(ids)
            try:
                sock.sendall(("GET /api/v1/route?from=%d&to=%d HTTP/1.1\r\nHost: x\r\n\r\n"
                              % (a, b)).encode())
            except OSError:
                return
            try:
                status, _, body = reader.response()
            except (AssertionError, OSError):
                # Closed between answers: nothing was begun. A partial answer is a fault.
                if reader.buffered:
                    with lock:
                        cut.append(len(reader.buffered))
                return
            try:
                json.loads(body)
            except ValueError:
                with lock:
                    cut.append(len(body))
                return


loaders = [threading.Thread(target=whole_answers, args=(100 + i,)) for i in range(16)]
for t in loaders:
    t.start()
time.sleep(0.3)
status, took = server.stop()
for t in loaders:
    t.join(timeout=15)
check(status == 0 and took < 5, "SIGTERM under load: %d after %.2f s" % (status, took))
check(not cut, "no answer cut short: %r" % cut[:3])

print("%d answered, %d failures" % (answered[0], len(failures)))
sys.exit(1 if failures else 0)
