#!/usr/bin/env bash
# Writes the three bitmap fonts of the scene layer into content/fonts/ with
# the bitmap-font generator (build it first: cmake --build --preset dev
# --target korvelo_bmfont). Same input, same bytes.
#
#   bash tools/fonts/generate.sh [path/to/korvelo_bmfont]
set -euo pipefail
cd "$(dirname "$0")/../.."
tool="${1:-build/dev/tools/bmfont/korvelo_bmfont}"
bold=content/fonts/NotoSans-Bold.ttf

# Digits drawn at twice the size they are shown at, white (text colour
# tints them) with an ink outline so they read over any floor.
"$tool" --ttf "$bold" --face ArailNumericBold --size 36 --chars "0123456789" \
  --outline 2 --padding 2 --out content/fonts/ArailNumericBold
"$tool" --ttf "$bold" --face BerlinNumericBold --size 64 --chars "0123456789" \
  --outline 3 --padding 2 --out content/fonts/BerlinNumericBold
# Letters with the Turkish ones, digits and punctuation for greetings and
# user names, without an outline (the badge draws it black). Its lines stand
# wide apart, so that the sign-out badge's greeting, drawn at half size with
# its lines 10 pixels closer, keeps a gap between them.
"$tool" --ttf "$bold" --face Tekton --size 28 --padding 2 --line-height 52 --out content/fonts/Tekton --chars \
  "ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZabcçdefgğhıijklmnoöpqrsştuüvwxyz0123456789 .,:;!?'\"-_()/&@+%#*"
