#!/usr/bin/env bash
# A short libFuzzer run of one fuzz target, for CTest: builds the `fuzz`
# preset (clang) and runs the target for a few seconds over a scratch copy of
# its seed folders, so the seeds themselves are never written to.
#   scripts/fuzz-smoke.sh <target> <seconds> <seed folder>...
set -euo pipefail
cd "$(dirname "$0")/.."
target=$1 seconds=$2
shift 2
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 4 --target "$target" >/dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for seeds in "$@"; do cp -r "$seeds"/. "$corpus"/; done
exec "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
