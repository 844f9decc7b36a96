#!/usr/bin/env bash
# The wake-up channel where its address is odd: a folder standing at the socket's address, and
# a runtime folder too long for a socket address. Either way the first copy opens its channel
# and a second start hands over at once (exit code 0) instead of waiting and reporting a
# copy that does not answer. Runs inside xvfb-run; $1 is the tavolin binary.
set -u
bin=$1
work=$(mktemp -d)
first=
trap 'kill $first 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export XDG_CONFIG_HOME=$work/config

# $1: the socket the first copy must open
handsOver() {
  local sock=$1
  "$bin" & first=$!
  for _ in $(seq 100); do [ -S "$sock" ] && break; sleep 0.1; done
  [ -S "$sock" ] || fail "the first copy opened no wake-up channel at $sock"
  local mode
  mode=$(stat -c %a "$sock")
  [ "$mode" = 600 ] || [ "$mode" = 700 ] || fail "channel not owner-only: $mode"
  # well below the ten seconds a start waits for a copy that never listens
  timeout 5 "$bin"; local rc=$?
  [ $rc -eq 0 ] || fail "second start ended with $rc"
  kill -0 $first 2>/dev/null || fail "the first copy died"
  kill $first; wait $first 2>/dev/null; first=
}

# a folder at the socket's address (with something in it) is moved aside, not lost
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR/Tavolin.SoloServer" && chmod 700 "$XDG_RUNTIME_DIR"
echo inhalt > "$XDG_RUNTIME_DIR/Tavolin.SoloServer/datei"
handsOver "$XDG_RUNTIME_DIR/Tavolin.SoloServer"
[ "$(cat "$XDG_RUNTIME_DIR/Tavolin.SoloServer.alt/datei")" = inhalt ] ||
  fail "the folder at the address was not kept aside"

# a runtime folder too long for an address: the private folder in the temporary folder
long=$work/l$(printf 'a%.0s' $(seq 60))/b$(printf 'b%.0s' $(seq 60))
mkdir -p "$long" && chmod 700 "$long"
export XDG_RUNTIME_DIR=$long TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
handsOver "$TMPDIR/Tavolin-$(id -u)/Tavolin.SoloServer"
echo "OK"
