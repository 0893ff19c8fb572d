#!/usr/bin/env bash
# Runs the same programs in korvax-script and in python3 and prints the CPU
# time of each and their ratio (below 1: the engine is faster).
set -euo pipefail
cd "$(dirname "$0")/../.."
exe="${KORVAX_SCRIPT:-build-bench/root/Bin/korvax-script}"
[[ -x "$exe" ]] || exe="build/root/Bin/korvax-script"
[[ -x "$exe" ]] || { echo "korvax-script is not built"; exit 1; }
exec python3 bench/vbscript/compare.py "$exe"
