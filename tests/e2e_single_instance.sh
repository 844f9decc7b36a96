#!/usr/bin/env bash
# A second start hands over to the running copy and ends; a socket and a lock left by a
# killed copy do not block the next start. Runs inside xvfb-run; $1 is the tavolin binary.
set -u
bin=$1
work=$(mktemp -d)
fourth=
trap 'kill -CONT $third 2>/dev/null; kill $first $third $fourth 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
sock=$XDG_RUNTIME_DIR/Tavolin.SoloServer
fail() { echo "FAIL: $*"; exit 1; }
windows() { xwininfo -root -tree | grep -c '"Tavolin"'; }

"$bin" & first=$!
for _ in $(seq 100); do [ -S "$sock" ] && break; sleep 0.1; done
[ -S "$sock" ] || fail "the first copy opened no wake-up channel"
[ "$(stat -c %a "$sock")" = 700 ] || [ "$(stat -c %a "$sock")" = 600 ] || fail "channel not owner-only: $(stat -c %a "$sock")"
sleep 0.5
[ "$(windows)" -ge 1 ] || fail "no window of the first copy"
before=$(windows)

timeout 5 "$bin"; rc=$?
[ $rc -eq 0 ] || fail "second start ended with $rc"
kill -0 $first 2>/dev/null || fail "the first copy died"
[ "$(windows)" -eq "$before" ] || fail "the second start opened a window"

# a crashed copy leaves its socket behind; the next start must run normally
kill -9 $first; wait $first 2>/dev/null
[ -S "$sock" ] || fail "expected a leftover socket"
[ -f "$sock.lock" ] || fail "expected a leftover lock"
"$bin" & third=$!
sleep 2
kill -0 $third 2>/dev/null || fail "start after a crash did not keep running"
timeout 5 "$bin" || fail "second start after the restart failed"
kill -0 $third 2>/dev/null || fail "restarted copy died"

# a frozen copy still takes the message but never answers: the next start says so in a box
# instead of ending silently
kill -STOP $third
"$bin" & fourth=$!
for _ in $(seq 100); do xwininfo -root -tree | grep -q 'Fehler' && break; sleep 0.1; done
xwininfo -root -tree | grep -q 'Fehler' || fail "no box for a frozen copy"
kill -0 $fourth 2>/dev/null || fail "the start next to a frozen copy ended without a box"
kill $fourth; wait $fourth 2>/dev/null
kill -CONT $third
echo "OK"
