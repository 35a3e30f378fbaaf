#!/usr/bin/env bash
# Sourced by run.sh: starts the local gateway (tools/gateway) on a free
# loopback port for the game on this machine and points the game at it.
# The gateway stops by itself when the game (its parent) ends.
#
#   KORVELO_GATEWAY_USERS  the users file (default: <data>/gateway/users.json)
#   KORVELO_GATEWAY_URL    set: use that gateway instead and start nothing

if [ -n "${KORVELO_GATEWAY_URL:-}" ]; then
  return 0 2>/dev/null || exit 0
fi

gateway_dir="${KORVELO_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/korvelo/korvelo}/gateway"
users="${KORVELO_GATEWAY_USERS:-$gateway_dir/users.json}"
mkdir -p "$gateway_dir"

if [ ! -d tools/gateway/node_modules ]; then
  (cd tools/gateway && npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
fi

bash scripts/gateway-users.sh "$users"

port_file="$(mktemp)"
node tools/gateway/server.js --users "$users" --data "$gateway_dir" --port 0 >"$port_file" &
for _ in $(seq 1 100); do
  grep -q '^port=' "$port_file" && break
  sleep 0.05
done
port="$(sed -n 's/^port=//p' "$port_file")"
rm -f "$port_file"
if [ -z "$port" ]; then
  echo "the local gateway did not start" >&2
  exit 1
fi
export KORVELO_GATEWAY_URL="http://127.0.0.1:$port/gateway"
export KORVELO_WEB_HOST_URL="http://127.0.0.1:$port/"
echo "korvelo: local gateway started on $KORVELO_GATEWAY_URL (users: $users)"
