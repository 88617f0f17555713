"""busroute-serve's requests, good and hostile, each checked for its status and JSON body, and
the server checked to answer after every row; the route document compared with busroute's.

usage: serve_api_test.py BUSROUTE_SERVE BUSROUTE DATA_DIR WORK_DIR
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve_support as ss  # noqa: E402

serve_binary, busroute, data_dir, work = sys.argv[1:5]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


# A network of two parts that never meet, and names that are no markup and no UTF-8.
outbound = os.path.join(work, "outbound.txt")
back = os.path.join(work, "return.txt")
with open(outbound, "wb") as f:
    f.write(b"Bus <b>1</b>\nAlpha - Beta - <script>alert(1)</script> - Delta\n"
            b"Bus 2\nEpsilon - Zeta \xff\n")
with open(back, "wb") as f:
    f.write(b"Bus <b>1</b>\nDelta - <script>alert(1)</script> - Beta - Alpha\n"
            b"Bus 2\nZeta \xff - Epsilon\n")
positions = os.path.join(work, "positions.txt")
with open(positions, "wb") as f:
    f.write(b"Alpha\t49.750000\t13.370000\nBeta\t49.751000\t13.380000\n")

sample = ss.Server(serve_binary, [os.path.join(data_dir, "outbound.txt"),
                                  os.path.join(data_dir, "return.txt")], work)
small = ss.Server(serve_binary, ["--positions", positions, "--allow-origin",
                                 "https://maps.example.org", outbound, back], work)


def still_answers(server, row):
    status, _, body = ss.get(server, "/api/v1/stations?q=a&limit=1")
    check(status == 200 and json.loads(body)["stations"], "answers after row %r" % row)


def raw(server, data, half_close=False, count=1, head=False):
    """Sends bytes and reads count responses."""
    with server.connect() as sock:
        sock.sendall(data)
        if half_close:
            sock.shutdown(socket.SHUT_WR)
        reader = ss.Reader(sock)
        reader.head = head
        return [reader.response() for _ in range(count)]


def request(target, method="GET", extra=""):
    return ("%s %s HTTP/1.1\r\nHost: x\r\n%s\r\n" % (method, target, extra)).encode("latin-1")


long_uri = "/api/v1/stations?q=" + "a" * 9000
long_header = "X-Big: " + "b" * 9000 + "\r\n"
# (name, bytes, expected status, what the JSON body must hold)
rows = [
    ("stations", request("/api/v1/stations?q=guild"), 200, "stations"),
    ("route by ids", request("/api/v1/route?from=0&to=5"), 200, "journeys"),
    ("route by names", request("/api/v1/route?from=Harbour+Terminal&to=Guild%20Hall"), 200,
     "journeys"),
    ("buses", request("/api/v1/buses"), 200, "buses"),
    ("network", request("/api/v1/network"), 200, "hops"),
    ("head", request("/api/v1/buses", "HEAD"), 200, None),
    ("no such station", request("/api/v1/route?from=Qqqqq&to=0"), 404, "suggestions"),
    ("several stations", request("/api/v1/route?from=a&to=0"), 404, "suggestions"),
    ("no such id", request("/api/v1/route?from=9999&to=0"), 404, "error"),
    ("missing to", request("/api/v1/route?from=0"), 400, "error"),
    ("missing q", request("/api/v1/stations"), 400, "error"),
    ("bad limit", request("/api/v1/stations?q=a&limit=0"), 400, "error"),
    ("limit not a number", request("/api/v1/stations?q=a&limit=ten"), 400, "error"),
    ("parameter twice", request("/api/v1/route?from=0&from=1&to=2"), 400, "error"),
    ("bad percent", request("/api/v1/stations?q=%zz"), 400, "error"),
    ("cut percent", request("/api/v1/stations?q=ab%4"), 400, "error"),
    ("invalid UTF-8", request("/api/v1/stations?q=%ff%fe"), 400, "error"),
    ("NUL", request("/api/v1/stations?q=a%00b"), 400, "error"),
    ("unknown path", request("/etc/passwd"), 404, "error"),
    ("dot dot", request("/../../etc/passwd"), 404, "error"),
    ("api unknown", request("/api/v2/route"), 404, "error"),
    ("POST", request("/api/v1/route?from=0&to=1", "POST"), 405, "error"),
    ("DELETE", request("/", "DELETE"), 405, "error"),
    ("made-up method", request("/", "BREW"), 405, "error"),
    ("absolute target", request("http://evil.example/"), 400, "error"),
    ("request line of garbage", b"\x00\x01\x02 nonsense\r\n\r\n", 400, "error"),
    ("no version", b"GET /\r\n\r\n", 400, "error"),
    ("bad version", b"GET / HTTP/9.9\r\nHost: x\r\n\r\n", 400, "error"),
    ("a body", request("/api/v1/buses", "GET", "Content-Length: 5\r\n") + b"hello", 400,
     "error"),
    ("chunked body", request("/api/v1/buses", "GET", "Transfer-Encoding: chunked\r\n")
     + b"5\r\nhello\r\n0\r\n\r\n", 400, "error"),
    ("URI over 8 KiB", request(long_uri), 414, "error"),
    ("headers over 8 KiB", request("/", "GET", long_header), 431, "error"),
]
for name, data, status, key in rows:
    try:
        got_status, headers, body = raw(sample, data, head=name == "head")[0]
    except AssertionError as error:
        check(False, "%s: %s" % (name, error))
        continue
    check(got_status == status, "%s: status %d, wanted %d" % (name, got_status, status))
    check(headers.get("x-content-type-options") == "nosniff", name + ": nosniff")
    check("default-src 'self'" in headers.get("content-security-policy", ""), name + ": CSP")
    check("cache-control" in headers, name + ": Cache-Control")
    check("access-control-allow-origin" not in headers, name + ": no CORS by default")
    if key is not None:
        check(headers.get("content-type") == "application/json", name + ": JSON")
        document = json.loads(body)
        check(key in document, "%s: %r in %s" % (name, key, body[:200]))
        if status >= 400:
            check(document["error"]["status"] == status, name + ": status in the body")
    else:
        check(body == b"" and int(headers["content-length"]) > 0, name + ": HEAD has no body")
    if status == 405:
        check(headers.get("allow") == "GET, HEAD", name + ": Allow")
    still_answers(sample, name)

# Pipelined requests on one connection come back in order.
answers = raw(sample, request("/api/v1/route?from=0&to=5") + request("/api/v1/buses") +
              request("/nowhere"), count=3)
check([a[0] for a in answers] == [200, 200, 404], "pipelined: %r" % [a[0] for a in answers])
check("journeys" in json.loads(answers[0][2]) and "buses" in json.loads(answers[1][2]),
      "pipelined: the answers in order")
# A client that closes its side after the request still gets the whole answer.
status, _, body = raw(sample, request("/api/v1/network"), half_close=True)[0]
check(status == 200 and "stations" in json.loads(body), "half-closed: answered")
# A request cut short by the client's close leaves the server answering.
with sample.connect() as sock:
    sock.sendall(b"GET /api/v1/ro")
still_answers(sample, "cut short")

# The route document is busroute's, byte for byte, for ids, names, typos and one station.
pairs = [("0", "5"), ("Harbour Terminal", "Kestrel Park"), ("velmora univ", "Orchard Gate"),
         ("Guild Hall", "Guild Hall"), ("Scholars Walk", "Ferry Landing")]
for a, b in pairs:
    expected = subprocess.run(
        [busroute, "--route", a, b, "--journeys", "--format", "json",
         os.path.join(data_dir, "outbound.txt"), os.path.join(data_dir, "return.txt")],
        capture_output=True, timeout=30).stdout
    target = "/api/v1/route?" + urllib.parse.urlencode({"from": a, "to": b})
    status, _, body = ss.get(sample, target)
    check(status == 200 and body == expected and expected, "route %s -> %s as busroute" % (a, b))
# Stations not connected: an answer, as busroute's JSON.
expected = subprocess.run([busroute, "--route", "Alpha", "Epsilon", "--journeys", "--format",
                           "json", outbound, back], capture_output=True, timeout=30).stdout
status, _, body = ss.get(small, "/api/v1/route?from=Alpha&to=Epsilon")
check(status == 200 and body == expected and json.loads(body)["connected"] is False,
      "not connected: 200 as busroute")

# Positions, markup and bytes that are no UTF-8 come as JSON text; CORS only where asked.
status, headers, body = ss.get(small, "/api/v1/stations?q=alpha")
found = json.loads(body)["stations"][0]
check(found == {"id": 0, "name": "Alpha", "lat": 49.75, "lon": 13.37}, "positions: %r" % found)
check(headers.get("access-control-allow-origin") == "https://maps.example.org", "CORS given")
status, _, body = ss.get(small, "/api/v1/network")
network = json.loads(body)
names = [s["name"] for s in network["stations"]]
check("<script>alert(1)</script>" in names, "markup is a name like any other")
check({"name": "Zeta \ufffd", "name_replaced": True, "id": 5} in network["stations"],
      "no UTF-8: replaced %r" % network["stations"])
check({"from": 0, "to": 1, "buses": ["Bus <b>1</b>"]} in network["hops"], "hops %r" % network["hops"])
status, _, body = ss.get(small, "/api/v1/buses")
buses = json.loads(body)["buses"]
check(buses[0]["lines"][0]["outbound"] == "Alpha - Beta - <script>alert(1)</script> - Delta",
      "bus lines as the files give them: %r" % buses[0])
status, _, body = ss.get(small, "/api/v1/stations?q=Alpah&limit=2")
check([s["name"] for s in json.loads(body)["stations"]][0] == "Alpha", "a typo finds the name")
status, _, body = ss.get(sample, "/api/v1/stations?q=centr")
check([s["name"] for s in json.loads(body)["stations"]] == ["Central Square"],
      "a match is not padded with unrelated names: %s" % body)
status, _, body = ss.get(sample, "/api/v1/stations?q=qqqqzz&limit=3")
check(status == 200 and len(json.loads(body)["stations"]) == 3,
      "no match: the nearest names fill the list: %s" % body)

# The page and its assets come from the server itself.
for path, kind in [("/", "text/html"), ("/page.js", "text/javascript"),
                   ("/leaflet/leaflet.js", "text/javascript"), ("/leaflet/leaflet.css", "text/css")]:
    status, headers, body = ss.get(sample, path)
    check(status == 200 and headers["content-type"].startswith(kind) and body,
          "asset %s" % path)

# A keep-alive connection that says nothing is closed at the read deadline, not held on.
for server in (sample, small):
    status, took = server.stop()
    check(status == 0 and took < 5, "stopped with %d after %.2f s" % (status, took))

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
