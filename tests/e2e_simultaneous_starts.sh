#!/usr/bin/env bash
# Twenty copies started at the same moment leave exactly one window; every other copy hands
# over and ends with exit code 0. Once with XDG_RUNTIME_DIR, once with the fallback in the
# temporary folder. Runs inside xvfb-run; $1 is the tavolin binary.
set -u
bin=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
export XDG_CONFIG_HOME=$work/config

# main windows of the program that are shown
windows() {
  local n=0 id
  for id in $(xwininfo -root -tree | awk '/\("tavolin" "Tavolin"\)/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && n=$((n + 1))
  done
  echo $n
}
running() {
  local n=0 p
  for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done
  echo $n
}

round() {
  local label=$1 i p survivor= rc
  pids=()
  for i in $(seq 20); do "$bin" & pids+=($!); done
  # the handing-over copies give up after a few seconds at most
  for _ in $(seq 600); do [ "$(running)" -le 1 ] && break; sleep 0.1; done
  [ "$(running)" -eq 1 ] || fail "$label: $(running) copies still run"
  for p in "${pids[@]}"; do
    if kill -0 "$p" 2>/dev/null; then
      survivor=$p
    else
      wait "$p"; rc=$?
      [ $rc -eq 0 ] || fail "$label: a second copy ended with $rc"
    fi
  done
  for _ in $(seq 100); do [ "$(windows)" -ge 1 ] && break; sleep 0.1; done
  sleep 1
  [ "$(windows)" -eq 1 ] || fail "$label: $(windows) windows instead of one"
  kill "$survivor"; wait "$survivor" 2>/dev/null
  for _ in $(seq 100); do [ "$(windows)" -eq 0 ] && break; sleep 0.1; done
}

export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
round "runtime folder 1"
round "runtime folder 2"

unset XDG_RUNTIME_DIR
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
round "temporary folder"
[ -d "$TMPDIR/Tavolin-$(id -u)" ] || fail "no private folder in the temporary folder"
[ "$(stat -c %a "$TMPDIR/Tavolin-$(id -u)")" = 700 ] || fail "temporary folder not private"
echo "OK"
