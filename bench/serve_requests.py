"""For bench/serve_bench.sh: sends COUNT random route questions to busroute-serve over 4
keep-alive connections and checks that every answer is a 200.

usage: serve_requests.py PORT STATIONS COUNT SEED
"""
import http.client
import random
import sys
import threading

port, stations, count, seed = (int(a) for a in sys.argv[1:5])
failed = []


def ask(share, rng):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    for _ in range(share):
        connection.request("GET", "/api/v1/route?from=%d&to=%d"
                           % (rng.randrange(stations), rng.randrange(stations)))
        response = connection.getresponse()
        response.read()
        if response.status != 200:
            failed.append(response.status)
    connection.close()


threads = [threading.Thread(target=ask, args=(count // 4 + (1 if i < count % 4 else 0),
                                              random.Random(seed + i))) for i in range(4)]
for t in threads:
    t.start()
for t in threads:
    t.join()
if failed:
    print("%d answers were no 200: %r" % (len(failed), failed[:5]))
    sys.exit(1)
