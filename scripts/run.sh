#!/usr/bin/env bash
# Installs what is missing, builds an optimised game (only what the run needs)
# and starts it on the bundled content.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target korvelo_sceneview
# The local back end for playing on one machine; it stops with the game.
source scripts/local-gateway.sh
# Until the game shell exists: a store floor built from the content, in a window.
exec ./build/release/tools/sceneview/korvelo_sceneview --window "$@"
