#!/usr/bin/env python3
"""Prints the performance targets' ratios from Google Benchmark JSON files.

    ratios.py NETWORK_JSON CONTAINERS_JSON

Each file is the --benchmark_out of bench_network or bench_containers, run with repetitions
and aggregates; every figure is the median of its repetitions. Prints a Markdown table, one
row per target and size, and exits 0 whether or not the targets are met.
"""
import json
import sys


def medians(path):
    """name -> median aggregate record (or the single run when there was no repetition)."""
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                runs[name] = b
        else:
            runs.setdefault(name, b)
    return data.get("context", {}), runs


def main():
    net_context, net = medians(sys.argv[1])
    _, box = medians(sys.argv[2])
    rows = []

    def row(target, subject, ratio, limit, higher_is_worse=True, note=""):
        met = ratio <= limit if higher_is_worse else ratio >= limit
        rows.append((target, subject, f"{ratio:.2f}x", f"<= {limit}x", "met" if met else "NOT met", note))

    def time(name, runs):
        return runs[name]["real_time"]

    networks = ["old_max", "pairs_1000", "pairs_5000"]

    # Start-up growth per name, busroute's own.
    per_name = {n: 1.0 / net[f"startup/busroute/{n}"]["items_per_second"] for n in networks}
    base_per_name = {n: 1.0 / net[f"startup/baseline/{n}"]["items_per_second"] for n in networks}
    row("start-up per name, 5,000 pairs / old max", "busroute",
        per_name["pairs_5000"] / per_name["old_max"], 1.5,
        note=f"baseline's own: {base_per_name['pairs_5000'] / base_per_name['old_max']:.2f}x")

    for what, limit, unit in (("startup", 1.5, "ms"), ("search", 3, "us"), ("session", 1.5, "ms")):
        for n in networks:
            ours = time(f"{what}/busroute/{n}", net)
            theirs = time(f"{what}/baseline/{n}", net)
            row(f"{what} vs baseline", n, ours / theirs, limit,
                note=f"{ours:.3g} vs {theirs:.3g} {net[f'{what}/busroute/{n}']['time_unit']}")

    for n in networks:
        ours = net[f"memory/busroute/{n}"]["peak_kib"]
        theirs = net[f"memory/baseline/{n}"]["peak_kib"]
        row("peak memory vs baseline", n, ours / theirs, 2, note=f"{ours / 1024:.1f} vs {theirs / 1024:.1f} MiB")

    sizes = sorted({int(k.rsplit("/", 1)[1]) for k in box if k.startswith("tree_insert_find/")})
    for keys in ("int", "text"):
        for s in sizes:
            ours = time(f"tree_insert_find/{keys}/jrb/{s}", box)
            theirs = time(f"tree_insert_find/{keys}/multimap/{s}", box)
            find = time(f"tree_find/{keys}/jrb/{s}", box) / time(f"tree_find/{keys}/multimap/{s}", box)
            insert = time(f"tree_insert/{keys}/jrb/{s}", box) / time(f"tree_insert/{keys}/multimap/{s}", box)
            row(f"tree insert+find vs multimap, {keys} keys", f"{s:,}", ours / theirs, 1.3,
                note=f"insert {insert:.2f}x, find {find:.2f}x")
    for keys in ("int", "text"):
        for s in sizes:
            ours = time(f"tree_walk/{keys}/jrb/{s}", box)
            theirs = time(f"tree_walk/{keys}/map/{s}", box)
            row(f"ring walk vs std::map iteration, {keys} keys", f"{s:,}", ours / theirs, 1.0)
    for s in sizes:
        ours = time(f"list_fifo/dllist/{s}", box)
        theirs = time(f"list_fifo/deque/{s}", box)
        rows.append(("list FIFO vs std::deque (no target)", f"{s:,}", f"{ours / theirs:.2f}x", "", "", ""))

    cpu = net_context.get("num_cpus", "?")
    mhz = net_context.get("mhz_per_cpu", "?")
    print(f"machine: {cpu} CPUs at {mhz} MHz (Google Benchmark's context); "
          f"build type {net_context.get('library_build_type', '?')} benchmark library")
    print()
    print("| target | size | ratio | limit | result | figures |")
    print("|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


if __name__ == "__main__":
    main()
