#!/usr/bin/env bash
# Regenerates the game's sounds under content/ (effects, music, voice clips).
# The tools it needs are only needed here, so it installs them itself when
# they are missing: sox with its Ogg Vorbis format, espeak-ng with its data.
#   tools/sounds/generate.sh               # everything
#   tools/sounds/generate.sh effects music # only those
set -euo pipefail
cd "$(dirname "$0")/../.."

packages=(sox libsox-fmt-base espeak-ng python3)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "sounds: installing ${missing[*]}"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

exec /usr/bin/python3 tools/sounds/generate.py "$@"
