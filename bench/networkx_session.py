#!/usr/bin/python3
"""networkx_session: busroute's menu dialogue as a Python script over a networkx DiGraph, the
yardstick of the session benchmark.

    networkx_session.py OUT_FILE RETURN_FILE < entries

It loads the two route files as busroute does and answers the same entries with the same bytes
as busroute and baseline_session: the menu, the station list and the two prompts of option 2,
the route by ids and by names, the invalid-choice text and "Bye!". The fewest-stops route comes
from networkx's breadth-first search (bfs_edges), which expands stations in order of discovery
and each station's successors in the order they were added: the hops are added in ascending
(from, to), so the route is busroute's. Entries are read as busroute reads them (white space
skipped, an optional sign, digits; one more byte taken after an id), all of standard input at
once: the benchmark pipes them in. As in baseline_session, option 1 prints nothing and broken
files are not told apart (a file that cannot be read prints "Cant read the file").
It runs on Debian's python3 with its python3-networkx (tools/deps installs it).
"""
import sys

import networkx as nx

INT_MIN = -(2**31)
INT_MAX = 2**31 - 1
TRAILING_SPACE = b" \t\n\v\f\r"
LEADING_SPACE = b" \t\n\v"

MENU = (b"\n----KARVEN BUS LINE----\n\n"
        b"1) Print all the buses and lines containing different stations.\n"
        b"2) Type your current location, and your destination to find the shortest path.\n"
        b"3) Exit.\n"
        b"Choose one: ")


def lines_of(data):
    """The lines up to the first empty one, without their line feeds."""
    lines = data.split(b"\n")
    if data.endswith(b"\n"):
        lines.pop()
    for k, line in enumerate(lines):
        if not line:
            return lines[:k]
    return lines


def names_of(line):
    """The trimmed station names of a route line: runs of hyphens separate them."""
    return [piece.rstrip(TRAILING_SPACE).lstrip(LEADING_SPACE)
            for piece in line.split(b"-") if piece]


def load(outbound_path, return_path):
    """(station names by id, DiGraph with each hop's bus names as "buses"), or None."""
    try:
        with open(outbound_path, "rb") as f:
            outbound = lines_of(f.read())
        with open(return_path, "rb") as f:
            back = lines_of(f.read())
    except OSError:
        return None
    bus_names = []
    routes = []  # (bus index, outbound line)
    for k, line in enumerate(outbound):
        if k > 0 and b"-" in line:
            routes.append((len(bus_names) - 1, line))
        else:
            bus_names.append(line)
    return_lines = [line for k, line in enumerate(back) if k > 0 and b"-" in line]

    ids = {}
    names = []
    hop_buses = {}  # (from, to) -> bus indices in recording order
    for pair, (bus, line) in enumerate(routes):
        sequence = names_of(line)
        if pair < len(return_lines):
            sequence += names_of(return_lines[pair])
        stations = []
        for name in sequence:
            station = ids.get(name)
            if station is None:
                station = ids[name] = len(names)
                names.append(name)
            stations.append(station)
        for u, v in zip(stations, stations[1:]):
            if u == v:
                continue
            buses = hop_buses.setdefault((u, v), [])
            if not buses or buses[-1] != bus:
                buses.append(bus)

    graph = nx.DiGraph()
    graph.add_nodes_from(range(len(names)))
    for (u, v) in sorted(hop_buses):
        graph.add_edge(u, v, buses=b"/".join(bus_names[b] for b in hop_buses[(u, v)]))
    return names, graph


def route(graph, source, target):
    """The fewest-stops route from source to target as ids, or [] when there is none."""
    predecessor = {source: source}
    for u, v in nx.bfs_edges(graph, source):
        predecessor[v] = u
        if v == target:
            path = [v]
            while v != source:
                v = predecessor[v]
                path.append(v)
            path.reverse()
            return path
    return []


class Entries:
    """Standard input read as busroute reads it: numbers and single bytes."""

    def __init__(self, data):
        self.data = data
        self.at = 0

    def byte(self):
        if self.at >= len(self.data):
            return None
        self.at += 1
        return self.data[self.at - 1]

    def number(self):
        """("number", value), ("not a number", None), ("out of range", None) or ("end", None)."""
        data, at = self.data, self.at
        while at < len(data) and data[at] in TRAILING_SPACE:
            at += 1
        if at >= len(data):
            self.at = at
            return "end", None
        negative = data[at:at + 1] == b"-"
        if data[at:at + 1] in (b"+", b"-"):
            at += 1
        start = at
        while at < len(data) and 0x30 <= data[at] <= 0x39:
            at += 1
        self.at = at
        if at == start:
            return "not a number", None
        value = int(data[start:at])
        value = -value if negative else value
        if value < INT_MIN or value > INT_MAX:
            return "out of range", None
        return "number", value

    def discard_line(self):
        end = self.data.find(b"\n", self.at)
        self.at = len(self.data) if end < 0 else end + 1


def session(names, graph, entries, out):
    station_list = b"".join(b"%d - %s\n" % (k, name) for k, name in enumerate(names))

    def read_id():
        kind, value = entries.number()
        if kind == "not a number":
            entries.discard_line()
        elif kind != "end":
            entries.byte()
        return kind, value

    def ask(prompt, not_found):
        """The station id, or "menu" or "end"."""
        out.append(prompt)
        kind, value = read_id()
        if kind == "end":
            return "end"
        if kind == "not a number":
            out.append(b"Input must be a number, not letter.\n")
            return "menu"
        if kind != "number" or not 0 <= value < len(names):
            out.append(not_found)
            return "menu"
        return value

    def query():
        """False when the entries ended at a prompt."""
        out.append(station_list)
        source = ask(b"Type in your current location(type id): ", b"Your location is not found!\n")
        if isinstance(source, str):
            return source != "end"
        target = ask(b"Type in your destination(type id): ", b"Your destination is not found\n")
        if isinstance(target, str):
            return target != "end"
        if source == target:
            out.append(b"\nYour current location and destination are identical\n")
            return True
        path = route(graph, source, target)
        if not path:
            out.append(b"\nGiven source and destination are not connected\n")
            return True
        out.append(b"".join(b"%d " % station for station in path) + b"\n")
        for u, v in zip(path, path[1:]):
            out.append(b"%s (%s) --> " % (names[u], graph.edges[u, v]["buses"]))
        out.append(names[path[-1]] + b"\n")
        return True

    while True:
        out.append(MENU)
        kind, option = entries.number()
        if kind == "end":
            break
        if kind == "not a number":
            entries.discard_line()
        if kind != "number":
            option = 0
        if option == 2:
            if not query():
                break
        elif option == 3:
            break
        elif option != 1:
            out.append(b"Pls choose between 1 & 3 only")
    out.append(b"Bye!\n")


def main():
    out = []
    loaded = load(sys.argv[1], sys.argv[2]) if len(sys.argv) > 2 else None
    if loaded is None:
        out.append(b"Cant read the file\n")
    else:
        session(*loaded, Entries(sys.stdin.buffer.read()), out)
    sys.stdout.buffer.write(b"".join(out))
    sys.stdout.buffer.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
