#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks that every file is in its place and that
# the installed program finds its English translation there.
# $1 cmake, $2 build folder, $3 bin folder, $4 data folder (relative to the prefix), $5 app id.
set -u
cmake=$1 build=$2 bindir=$3 datadir=$4 id=$5
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix=$work/prefix

"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; fail "install"; }
files=("$bindir/tavolin" "$datadir/tavolin/languages/tavolin_en.qm"
       "$datadir/applications/$id.desktop" "$datadir/metainfo/$id.metainfo.xml"
       "$datadir/icons/hicolor/scalable/apps/tavolin.svg")
for s in 16 22 24 32 48 64 128 256; do files+=("$datadir/icons/hicolor/${s}x${s}/apps/tavolin.png"); done
for f in "${files[@]}"; do [ -s "$prefix/$f" ] || fail "missing $f"; done
[ -x "$prefix/$bindir/tavolin" ] || fail "the program is not executable"
for s in 16 48 256; do
  head -c 24 "$prefix/$datadir/icons/hicolor/${s}x${s}/apps/tavolin.png" | od -An -tx1 | tr -d ' \n' |
    grep -q "^89504e470d0a1a0a.\{16\}0000$(printf %04x $s)0000$(printf %04x $s)$" || fail "icon ${s}x${s} is no ${s}x${s} PNG"
done
grep -qx 'Exec=tavolin' "$prefix/$datadir/applications/$id.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=tavolin' "$prefix/$datadir/applications/$id.desktop" || fail "desktop entry Icon"

# The installed program, asked for English, opens the translation of its own prefix.
command -v strace > /dev/null || { echo "SKIP: strace is not installed"; exit 77; }
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
strace -f -qq -e trace=openat -o "$work/trace" "$prefix/$bindir/tavolin" -l en & pid=$!
for _ in $(seq 150); do [ -S "$XDG_RUNTIME_DIR/Tavolin.SoloServer" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/Tavolin.SoloServer" ] || fail "the installed program did not start"
# strace would only detach when told to end; the program itself is the first traced process
tpid=$(awk 'NR == 1 { print $1 }' "$work/trace")
[ -n "$tpid" ] && kill "$tpid"
wait $pid 2>/dev/null
pid=
qm="$prefix/($bindir/\.\./)?$datadir/tavolin/languages/tavolin_en\.qm"
grep -Eq "openat\(.*\"$qm\".* = [0-9]+$" "$work/trace" ||
  { grep tavolin_ "$work/trace"; fail "the installed program did not open its English translation"; }
echo "OK"
