#!/usr/bin/env bash
# Compares the window's start-up with an earlier commit's, run by turns on
# the same machine so that its load weighs on both alike.
#   bench/apps/compare-startup.sh [COMMIT] [ROUNDS]
# COMMIT defaults to 6ec1a77, the last commit whose first start showed no
# groups. Both builds are Release (the "bench" preset); the earlier one is
# made in a worktree under build-compare/.
set -euo pipefail
cd "$(dirname "$0")/../.."
ref=${1:-6ec1a77}
rounds=${2:-3}
work=build-compare/$ref
if [[ ! -d $work ]]; then
  mkdir -p build-compare
  git worktree add --detach "$work" "$ref" >/dev/null
fi
(cd "$work" && cmake --preset bench >/dev/null && cmake --build build-bench --target startup_bench >/dev/null)
cmake --preset bench >/dev/null && cmake --build build-bench --target startup_bench >/dev/null
export QT_QPA_PLATFORM=offscreen
for ((i = 1; i <= rounds; i++)); do
  for exe in "$work/build-bench/bench/startup_bench" build-bench/bench/startup_bench; do
    label=$([[ $exe == "$work"* ]] && echo "$ref" || echo "now")
    "$exe" --benchmark_format=console 2>/dev/null | awk -v who="$label" '/^BM_/ {
      sub(/^BM_WindowStartup\/[0-9]\/iterations:[0-9]+ */, ""); print who ": " $0 }'
  done
done
