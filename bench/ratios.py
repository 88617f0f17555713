#!/usr/bin/env python3
"""Prints the performance targets' ratios from Google Benchmark JSON files.

    ratios.py NETWORK_JSON CONTAINERS_JSON

Each file is the --benchmark_out of bench_network or bench_containers, run with repetitions
and aggregates; every figure is the median of its repetitions. Prints a Markdown table, one
row per target and size, and exits 0 whether or not the targets are met. A time whose
repetitions spread widely (coefficient of variation over NOISY) is marked in the row's figures:
a median of three then rests on two repetitions that may both have been disturbed.
"""
import json
import re
import sys

NOISY = 0.10


def medians(path):
    """name -> median aggregate record (or the single run when there was no repetition), its
    time's coefficient of variation under "cv" (0 without repetitions)."""
    with open(path) as f:
        data = json.load(f)
    runs = {}
    cvs = {}
    for b in data["benchmarks"]:
        # Options such as MinTime, Iterations and UseRealTime add name parts; the table names
        # without them.
        name = re.sub(r"(/min_time:[0-9.]+)?(/iterations:\d+)?(/real_time)?$", "",
                      b.get("run_name", b["name"]))
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                runs[name] = b
            elif b.get("aggregate_name") == "cv":
                cvs[name] = b["real_time"]
        else:
            runs.setdefault(name, b)
    for name, b in runs.items():
        b["cv"] = cvs.get(name, 0.0)
    return data.get("context", {}), runs


def main():
    net_context, net = medians(sys.argv[1])
    _, box = medians(sys.argv[2])
    rows = []

    def row(target, subject, ratio, limit, higher_is_worse=True, note=""):
        met = ratio <= limit if higher_is_worse else ratio >= limit
        bound = f"<= {limit:.3g}x" if higher_is_worse else f">= {limit:.3g}x"
        rows.append((target, subject, f"{ratio:.2f}x", bound, "met" if met else "NOT met", note))

    class Missing(Exception):
        pass

    def get(runs, name, field):
        if name not in runs:
            raise Missing(name)
        return runs[name][field]

    def time(name, runs):
        return get(runs, name, "real_time")

    def noise(runs, *names):
        worst = max(get(runs, name, "cv") for name in names)
        return f"cv {worst:.0%}" if worst > NOISY else ""

    def joined(*parts):
        return "; ".join(p for p in parts if p)

    def attempt(target, subject, compute):
        try:
            compute()
        except Missing as m:
            rows.append((target, subject, "", "", "not measured", f"no {m}"))

    networks = ["pairs_100", "pairs_1000", "pairs_5000"]

    # Start-up per name may grow from 100 to 5,000 pairs by the baseline's own growth plus 20 %.
    def growth():
        ours = [1.0 / get(net, f"startup/busroute/{n}", "items_per_second") for n in ("pairs_100", "pairs_5000")]
        base = [1.0 / get(net, f"startup/baseline/{n}", "items_per_second") for n in ("pairs_100", "pairs_5000")]
        row("start-up per name, 5,000 pairs / 100 pairs", "busroute", ours[1] / ours[0],
            1.2 * base[1] / base[0],
            note=joined(f"baseline's own: {base[1] / base[0]:.2f}x",
                        noise(net, "startup/busroute/pairs_100", "startup/busroute/pairs_5000")))
    attempt("start-up per name, 5,000 pairs / 100 pairs", "busroute", growth)

    for what, limit in (("startup", 1.3), ("search", 5), ("session", 2)):
        for n in networks:
            def pair(what=what, limit=limit, n=n):
                ours = time(f"{what}/busroute/{n}", net)
                theirs = time(f"{what}/baseline/{n}", net)
                unit = get(net, f"{what}/busroute/{n}", "time_unit")
                note = f"{ours:.3g} vs {theirs:.3g} {unit}"
                if what != "startup":
                    # Items are queries; the figures are for the network's whole list of them.
                    seconds = ours / {"ns": 1e9, "us": 1e6, "ms": 1e3, "s": 1.0}[unit]
                    note += f", {round(get(net, f'{what}/busroute/{n}', 'items_per_second') * seconds)} queries"
                row(f"{what} vs baseline", n, ours / theirs, limit,
                    note=joined(note, noise(net, f"{what}/busroute/{n}", f"{what}/baseline/{n}")))
            attempt(f"{what} vs baseline", n, pair)

    # What the search's interface alone costs (the caller's trees filled and released), beside
    # the baseline's whole search: a floor under the search ratio.
    for n in networks:
        def trees(n=n):
            ours = time(f"search_trees/busroute/{n}", net)
            theirs = time(f"search/baseline/{n}", net)
            whole = time(f"search/busroute/{n}", net)
            rows.append(("search's trees alone vs baseline search (no target)", n, f"{ours / theirs:.2f}x", "", "",
                         joined(f"{ours / whole:.0%} of busroute's search; "
                                f"{get(net, f'search_trees/busroute/{n}', 'stations_per_query'):.0f} stations per query",
                                noise(net, f"search_trees/busroute/{n}", f"search/baseline/{n}"))))
        attempt("search's trees alone vs baseline search (no target)", n, trees)

    # A --journeys query (the ride index made for it, the rounds, the journeys rebuilt) against
    # busroute's own fewest-stops search between the same pairs.
    for n in networks:
        def journeys(n=n):
            ours = time(f"journeys/busroute/{n}", net)
            search = time(f"search/busroute/{n}", net)
            row("journeys vs busroute's search", n, ours / search, 3,
                note=joined(f"{get(net, f'journeys/busroute/{n}', 'journeys_per_query'):.2f} journeys per query",
                            noise(net, f"journeys/busroute/{n}", f"search/busroute/{n}")))
        attempt("journeys vs busroute's search", n, journeys)

    # The networkx script is a yardstick to stay well ahead of: its session time over busroute's.
    for n in networks:
        def yardstick(n=n):
            ours = time(f"session/busroute/{n}", net)
            theirs = time(f"session/networkx/{n}", net)
            row("networkx session vs busroute", n, theirs / ours, 5, higher_is_worse=False,
                note=joined(f"{theirs:.3g} vs {ours:.3g} ms",
                            noise(net, f"session/busroute/{n}", f"session/networkx/{n}")))
        attempt("networkx session vs busroute", n, yardstick)

    for n in networks:
        def memory(n=n):
            ours = get(net, f"memory/busroute/{n}", "peak_kib")
            theirs = get(net, f"memory/baseline/{n}", "peak_kib")
            row("peak memory vs baseline", n, ours / theirs, 2, note=f"{ours / 1024:.1f} vs {theirs / 1024:.1f} MiB")
        attempt("peak memory vs baseline", n, memory)

    sizes = [1000, 10000, 100000, 1000000]
    for keys in ("int", "text"):
        for size in sizes:
            def insert_find(keys=keys, size=size):
                ours = time(f"tree_insert_find/{keys}/jrb/{size}", box)
                theirs = time(f"tree_insert_find/{keys}/multimap/{size}", box)
                find = time(f"tree_find/{keys}/jrb/{size}", box) / time(f"tree_find/{keys}/multimap/{size}", box)
                insert = time(f"tree_insert/{keys}/jrb/{size}", box) / time(f"tree_insert/{keys}/multimap/{size}", box)
                row(f"tree insert+find vs multimap, {keys} keys", f"{size:,}", ours / theirs, 1.3,
                    note=joined(f"insert {insert:.2f}x, find {find:.2f}x",
                                noise(box, f"tree_insert_find/{keys}/jrb/{size}",
                                      f"tree_insert_find/{keys}/multimap/{size}")))
            attempt(f"tree insert+find vs multimap, {keys} keys", f"{size:,}", insert_find)
    for keys in ("int", "text"):
        for size in sizes:
            def walk(keys=keys, size=size):
                ours = time(f"tree_walk/{keys}/jrb/{size}", box)
                theirs = time(f"tree_walk/{keys}/map/{size}", box)
                row(f"ring walk vs std::map iteration, {keys} keys", f"{size:,}", ours / theirs, 1.0,
                    note=noise(box, f"tree_walk/{keys}/jrb/{size}", f"tree_walk/{keys}/map/{size}"))
            attempt(f"ring walk vs std::map iteration, {keys} keys", f"{size:,}", walk)
    for keys in ("int", "text"):
        for size in sizes:
            def release(keys=keys, size=size):
                ours = time(f"tree_release/{keys}/jrb/{size}", box)
                theirs = time(f"tree_release/{keys}/multimap/{size}", box)
                rows.append((f"tree release vs multimap clear, {keys} keys (no target)", f"{size:,}",
                             f"{ours / theirs:.2f}x", "", "",
                             noise(box, f"tree_release/{keys}/jrb/{size}",
                                   f"tree_release/{keys}/multimap/{size}")))
            attempt(f"tree release vs multimap clear, {keys} keys (no target)", f"{size:,}", release)
    for size in sizes:
        def fifo(size=size):
            ours = time(f"list_fifo/dllist/{size}", box)
            theirs = time(f"list_fifo/deque/{size}", box)
            rows.append(("list FIFO vs std::deque (no target)", f"{size:,}", f"{ours / theirs:.2f}x", "", "",
                         noise(box, f"list_fifo/dllist/{size}", f"list_fifo/deque/{size}")))
        attempt("list FIFO vs std::deque (no target)", f"{size:,}", fifo)

    cpu = net_context.get("num_cpus", "?")
    mhz = net_context.get("mhz_per_cpu", "?")
    print(f"machine: {cpu} CPUs at {mhz} MHz (Google Benchmark's context); "
          f"build type {net_context.get('library_build_type', '?')} benchmark library")
    print()
    print("| target | size | ratio | limit | result | figures |")
    print("|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    missing = sum(1 for r in rows if r[4] == "not measured")
    if missing:
        print(f"\n{missing} rows not measured", file=sys.stderr)


if __name__ == "__main__":
    main()
