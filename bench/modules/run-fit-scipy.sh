#!/usr/bin/env bash
# The reference suite's fits beside SciPy's curve_fit (skipped without python3-scipy).
set -euo pipefail
cd "$(dirname "$0")/../.."
bench="build-bench/bench/fit_nist_bench"
[[ -x "$bench" ]] || bench="build/bench/fit_nist_bench"
[[ -x "$bench" ]] || bench=""
# Debian's python3, where python3-scipy installs, not a python3 earlier in PATH.
exec "${KORVAX_PYTHON:-/usr/bin/python3}" bench/modules/fit/fit_nist_scipy.py $bench
