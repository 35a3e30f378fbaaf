#!/usr/bin/env bash
# Installs what is missing, builds an optimised game (only what the run needs)
# and starts it on the bundled content.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target korvelo
# The local back end for playing on one machine; it stops with the game.
source scripts/local-gateway.sh
exec ./build/release/korvelo
