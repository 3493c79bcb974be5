#!/usr/bin/env python3
"""Runs vantrel-bench, pairs each NAME/ours with NAME/baseline and prints the ratio of their median times.

Usage: bench.py BIN_DIR OUT_TSV [FILTER]
"""
import json
import os
import re
import subprocess
import sys


def main():
    bin_dir, out_tsv = sys.argv[1], sys.argv[2]
    pattern = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else "."
    here = os.path.dirname(os.path.abspath(__file__))
    limits = {}
    with open(os.path.join(here, "..", "Benchmarks", "limits.tsv")) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                name, limit = line.split()
                limits[name] = float(limit)

    run = subprocess.run(
        [os.path.join(bin_dir, "vantrel-bench"), "--benchmark_format=json",
         "--benchmark_repetitions=7", "--benchmark_report_aggregates_only=true",
         "--benchmark_filter=" + pattern],
        check=True, stdout=subprocess.PIPE, text=True)
    medians, counters = {}, {}
    for entry in json.loads(run.stdout)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            # Settings of a run (iterations:1, repeats:5, manual_time) are not part of its figure's name.
            run_name = re.sub(r"/(?:[a-z_]+:[0-9.]+|manual_time|real_time)", "", entry["run_name"])
            medians[run_name] = (entry["real_time"], entry["time_unit"])
            counters[run_name] = entry

    rows, misses = [], 0
    for run_name in sorted(medians):
        if not run_name.endswith("/ours"):
            continue
        name = run_name[: -len("/ours")]
        baseline = medians.get(name + "/baseline")
        if baseline is None:
            print(f"{name}: no baseline", file=sys.stderr)
            misses += 1
            continue
        ours, unit = medians[run_name]
        ratio = ours / baseline[0]
        limit = limits.get(name)
        verdict = "" if limit is None else ("ok" if ratio <= limit else f"over {limit}")
        misses += verdict.startswith("over")
        rows.append((name, ours, baseline[0], ratio))
        print(f"{name:32} {ours:10.2f} {unit}  baseline {baseline[0]:10.2f} {unit}  ratio {ratio:6.3f}  {verdict}")
        # A counter "X" beside a counter "X_limit" is a bound of its own, such as a peak of memory.
        entry = counters[run_name]
        for key in sorted(entry):
            if key.endswith("_limit") and key[: -len("_limit")] in entry:
                value, bound = entry[key[: -len("_limit")]], entry[key]
                over = value > bound
                misses += over
                print(f"{'':32} {key[: -len('_limit')]} {value:.1f}, limit {bound:.1f}  {'over' if over else 'ok'}")

    os.makedirs(os.path.dirname(out_tsv), exist_ok=True)
    with open(out_tsv, "w") as f:
        f.write("name\tours\tbaseline\tratio\n")
        for name, ours, base, ratio in rows:
            f.write(f"{name}\t{ours:.4f}\t{base:.4f}\t{ratio:.4f}\n")
    return 1 if misses else 0


if __name__ == "__main__":
    sys.exit(main())
