#!/usr/bin/env python3
"""Prints the benchmarks' measures beside their floors, from Google Benchmark's JSON output and,
when given, callgrind's output files of one banner layout pass and of its floor.

    report.py BENCH.json [--callgrind HOOK.out FLOOR.out PASSES]
"""
import argparse
import json
import statistics
import sys


def runs_by_name(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for run in data["benchmarks"]:
        if run.get("run_type", "iteration") != "iteration" or run.get("error_occurred"):
            continue
        # The benchmark's name and its arguments, without how it was run.
        parts = [p for p in run["run_name"].split("/")
                 if not p.startswith(("min_time:", "iterations:", "repeats:"))]
        runs.setdefault("/".join(parts), []).append(run)
    errors = [r["name"] + ": " + r.get("error_message", "") for r in data["benchmarks"]
              if r.get("error_occurred")]
    return data["context"], runs, errors


def median(runs, counter):
    return statistics.median(r[counter] for r in runs)


def callgrind_total(path):
    with open(path) as f:
        for line in f:
            if line.startswith("totals:") or line.startswith("summary:"):
                return int(line.split()[1])
    raise ValueError(f"{path}: no totals")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("json")
    parser.add_argument("--callgrind", nargs=3, metavar=("HOOK", "FLOOR", "PASSES"))
    args = parser.parse_args()
    context, runs, errors = runs_by_name(args.json)

    rows = []  # measure, value, floor, ratio, goal, met

    def paired(name, what, floor_what, goal, unit="us"):
        if name not in runs:
            return
        r = runs[name]
        ratio = median(r, "ratio")
        scale = 1000.0 if unit == "ms" else 1.0
        rows.append((what, f"{median(r, 'measure_us') / scale:.1f} {unit}",
                     f"{median(r, 'floor_us') / scale:.1f} {unit} ({floor_what})",
                     f"{ratio:.2f} x", f"<= {goal} x", ratio <= goal))

    paired("BM_BannerLayout/photo:0", "banner layout pass, with the hook",
           "read 3 files, parse 2 plists with pugixml", 1.1)
    paired("BM_BannerLayout/photo:1", "banner layout pass, theme made from an 8 MP photo",
           "the same floor, its 7.5 MB picture", 1.1)
    paired("BM_ThemeListReload", "theme list reloadData, 100,000 user themes",
           "the same, 10 user themes", 1.5)
    paired("BM_ReloadThemeIndex/long_names:0", "reloadThemeIndex, 100,000 names of 12 bytes",
           "readdir of both folders", 1.2, unit="ms")
    paired("BM_ReloadThemeIndex/long_names:1", "reloadThemeIndex, 100,000 names of 18-24 bytes",
           "readdir of both folders", 1.5, unit="ms")
    paired("BM_AppStart", "app start to exit, 100,000 user themes", "the same, 10 user themes",
           2.0, unit="ms")

    def absolute(name, what, floor_what, goal_ms):
        if name not in runs:
            return
        r = runs[name]
        value = median(r, "measure_us") / 1000
        rows.append((what, f"{value:.1f} ms",
                     f"{median(r, 'floor_us') / 1000:.1f} ms ({floor_what})",
                     f"{median(r, 'ratio'):.2f} x", f"<= {goal_ms} ms", value <= goal_ms))

    absolute("BM_PushBanner", "push, no picture: process start to exit", "/bin/true", 8)
    absolute("BM_AppScreenshot", "shot of the app's screen", "writing a file that size", 5)
    absolute("BM_SpringBoardScreenshot", "shot of SpringBoard with a banner",
             "writing a file that size", 15)
    if "BM_PhotoPNGRepresentation" in runs:
        r = runs["BM_PhotoPNGRepresentation"]
        ratio = median(r, "ratio")
        rows.append(("3264x2448 photo to PNG data: time",
                     f"{median(r, 'measure_us') / 1000:.0f} ms",
                     f"{median(r, 'floor_us') / 1000:.0f} ms (libspng defaults)",
                     f"{ratio:.3f} x", "<= 0.08 x", ratio <= 0.08))
        size = median(r, "size_ratio")
        rows.append(("3264x2448 photo to PNG data: size",
                     f"{median(r, 'bytes') / 1e6:.2f} MB",
                     f"{median(r, 'floor_bytes') / 1e6:.2f} MB (libspng defaults)",
                     f"{size:.4f} x", "<= 1.0 x", size <= 1.0))
        lossless = all(x["lossless"] == 1 for x in r)
        rows.append(("3264x2448 photo to PNG data: lossless", "yes" if lossless else "NO",
                     "decoded and compared", "", "lossless", lossless))
    if "BM_PickPeakMemory" in runs:
        r = runs["BM_PickPeakMemory"][0]
        peak = r["peak_MiB"]
        rows.append(("the app's peak resident size, picking the 3264x2448 photo",
                     f"{peak:.1f} MiB", f"{r['before_MiB']:.1f} MiB (up to the picker)", "",
                     "<= 64 MiB", peak <= 64))
    if "BM_BannerLayoutMemory" in runs:
        r = runs["BM_BannerLayoutMemory"][0]
        growth = r["growth_bytes"]
        rows.append(("heap in use (mallinfo2), 100,000 layout passes",
                     f"{r['heap_100000_KiB']:.1f} KiB", f"{r['heap_1000_KiB']:.1f} KiB (after 1,000)",
                     f"{growth:+.0f} bytes", "+0 bytes", growth <= 0))
    if args.callgrind:
        passes = int(args.callgrind[2])
        hook = callgrind_total(args.callgrind[0]) / passes
        floor = callgrind_total(args.callgrind[1]) / passes
        rows.append(("instructions per layout pass (callgrind)", f"{hook:,.0f}",
                     f"{floor:,.0f} (the floor's)", f"{hook / floor:.2f} x", "(record)", None))

    headers = ("measure", "value", "floor, same run", "ratio", "goal", "met")
    table = [headers] + [(m, v, f, q, g, "" if ok is None else ("yes" if ok else "NO"))
                         for m, v, f, q, g, ok in rows]
    widths = [max(len(row[i]) for row in table) for i in range(len(headers))]
    print(f"{context.get('num_cpus')} CPUs at {context.get('mhz_per_cpu')} MHz, "
          f"load average {', '.join(f'{x:.1f}' for x in context.get('load_avg', []))}")
    for i, row in enumerate(table):
        print("  ".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))
    for error in errors:
        print("error:", error, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
