#!/usr/bin/env bash
# Prints the evaluation counts and correct digits of our integrals and root
# searches beside SciPy's quad and brentq on the same tasks (Debian's
# python3-scipy), with the ratio of the counts. Without SciPy it prints our
# figures alone and says why. Run from the repository after the benchmarks
# were built (scripts/bench).
set -euo pipefail
cd "$(dirname "$0")/../.."

bench="${KORVAX_BENCH_BUILD:-build-bench}/bench/numerics_bench"
python="${KORVAX_PYTHON:-/usr/bin/python3}"
if [[ ! -x "$bench" ]]; then
  echo "skipped: $bench is not built (scripts/bench builds it)"
  exit 0
fi
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$bench" --benchmark_filter='^(Integral|Roots|Minima|Table)/' --benchmark_min_time=0.01 \
  --benchmark_out="$out" --benchmark_out_format=json >/dev/null 2>&1
if ! command -v "$python" >/dev/null; then
  echo "SciPy skipped: $python is not installed"
  exit 0
fi
"$python" bench/modules/numerics/scipy_counts.py "$out"
