#!/usr/bin/env bash
# Times Determ, Inver and SolveLS of a 100 x 100 matrix with numpy (Debian's
# python3-numpy) and prints the ratio of our times (the CoTenzo object's
# dispatch path, conversions included, and the library alone) to numpy's.
# Run from the repository after the benchmarks were built (scripts/bench).
set -euo pipefail
cd "$(dirname "$0")/../.."

bench="${KORVAX_BENCH_BUILD:-build-bench}/bench/matrix_bench"
python=/usr/bin/python3
if [[ ! -x "$bench" ]]; then
  echo "skipped: $bench is not built (scripts/bench builds it)"
  exit 0
fi
if ! "$python" -c 'import numpy' 2>/dev/null; then
  echo "skipped: python3-numpy is not installed"
  exit 0
fi

ours="$(mktemp)"
trap 'rm -f "$ours"' EXIT
"$bench" --benchmark_filter='^(CoTenzo|Library)/' --benchmark_repetitions=3 \
  --benchmark_out="$ours" --benchmark_out_format=json >/dev/null 2>&1

"$python" - "$ours" <<'PY'
import json, sys, timeit
import numpy as np

with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]

def ours(name):
    # The best repetition, in microseconds.
    times = [r["real_time"] for r in runs
             if r.get("run_type") == "iteration" and r["run_name"] == name]
    unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[runs[0]["time_unit"]]
    return min(times) * unit

rng = np.random.default_rng(100)
a = rng.uniform(-1, 1, (100, 100))
b = rng.uniform(-1, 1, 100)
cases = [("Determ", lambda: np.linalg.det(a)),
         ("Inver", lambda: np.linalg.inv(a)),
         ("SolveLS", lambda: np.linalg.solve(a, b))]
for member, call in cases:
    number = 200
    numpy_us = min(timeit.repeat(call, number=number, repeat=7)) / number * 1e6
    via_object = ours(f"CoTenzo/{member}/100")
    library = ours(f"Library/{member}/100")
    print(f"numpy     {member:8s} 100x100: numpy {numpy_us:8.1f} us | CoTenzo {via_object:8.1f} us "
          f"(ratio {via_object / numpy_us:4.2f}) | library {library:8.1f} us (ratio {library / numpy_us:4.2f})")
PY
