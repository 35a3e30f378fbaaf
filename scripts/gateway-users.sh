#!/usr/bin/env bash
# Makes sure someone can sign in at the local gateway: while its users file
# holds no user, asks for the first one on a terminal (again after an empty
# answer), and without a terminal says exactly how to add one.
#   scripts/gateway-users.sh USERS_FILE
set -euo pipefail
cd "$(dirname "$0")/.."
users=$1
adduser="$PWD/tools/gateway/adduser.js"

# The number of users in the file: 0 when it is missing, -1 when it is no list.
count_users() {
  node -e '
    const fs = require("fs");
    const file = process.argv[1];
    if (!fs.existsSync(file)) { console.log(0); process.exit(0); }
    try {
      const users = JSON.parse(fs.readFileSync(file, "utf8"));
      console.log(Array.isArray(users) ? users.length : -1);
    } catch (e) {
      console.log(-1);
    }' "$users"
}

# ask VAR PROMPT [secret]: a non-blank answer into VAR; fails at the end of input.
ask() {
  local answer
  while :; do
    if [ "${3:-}" = secret ]; then
      read -r -s -p "$2" answer || return 1
      echo >&2
    else
      read -r -p "$2" answer || return 1
    fi
    [ -n "${answer//[[:space:]]/}" ] && break
    echo "  (it cannot be empty)" >&2
  done
  printf -v "$1" '%s' "$answer"
}

how_to_add() {
  printf 'No gateway users yet (%s), so nobody can sign in. Add one, then start again:\n' "$users" >&2
  printf "  GATEWAY_PASSWORD='<password>' node %q %q '<user name>' '<display name>'\n" "$adduser" "$users" >&2
}

count=$(count_users)
if [ "$count" -lt 0 ]; then
  echo "the gateway users file $users is not a list of users; fix it or move it away" >&2
  exit 1
fi
[ "$count" -gt 0 ] && exit 0

mkdir -p "$(dirname "$users")"
if [ -t 0 ]; then
  echo "No gateway users yet ($users). Create the first one:"
  if ask new_user "  user name (e-mail): " && ask new_name "  display name: " &&
    ask new_password "  password: " secret; then
    GATEWAY_PASSWORD="$new_password" node "$adduser" "$users" "$new_user" "$new_name"
    unset new_password
    exit 0
  fi
  echo >&2
fi
# The gateway starts with nobody; the next start asks again.
[ -f "$users" ] || echo "[]" >"$users"
how_to_add
