"""For bench/serve_bench.sh: holds 200 slow clients on busroute-serve (each sends a byte a
second of a request it never ends), then times plain route requests, one after the other, on a
fresh connection each, and prints their latency percentiles in milliseconds.

usage: serve_slow_clients.py PORT STATIONS
"""
import random
import socket
import sys
import threading
import time

port, stations = int(sys.argv[1]), int(sys.argv[2])
slow = [socket.create_connection(("127.0.0.1", port), timeout=10) for _ in range(200)]
stop = threading.Event()
text = b"GET /api/v1/buses HTTP/1.1\r\nHost: x\r\n"


def trickle():
    for i in range(len(text)):
        for sock in slow:
            try:
                sock.send(text[i:i + 1])
            except OSError:
                pass
        if stop.wait(1.0):
            return


feeder = threading.Thread(target=trickle)
feeder.start()
time.sleep(1.5)
rng = random.Random(2024)
took = []
for _ in range(200):
    a, b = rng.randrange(stations), rng.randrange(stations)
    start = time.perf_counter()
    with socket.create_connection(("127.0.0.1", port), timeout=10) as sock:
        sock.sendall(("GET /api/v1/route?from=%d&to=%d HTTP/1.1\r\nHost: x\r\n"
                      "Connection: close\r\n\r\n" % (a, b)).encode())
        data = b""
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
    took.append((time.perf_counter() - start) * 1000)
    if not data.startswith(b"HTTP/1.1 200"):
        print("a plain request failed: %r" % data[:80])
        sys.exit(1)
stop.set()
feeder.join()
for sock in slow:
    sock.close()
took.sort()


def pct(p):
    return took[min(len(took) - 1, int(p / 100 * len(took)))]


print("plain requests beside 200 slow clients: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms"
      % (pct(50), pct(90), pct(99), took[-1]))
