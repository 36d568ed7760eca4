#!/bin/sh
# Builds VARNEX and runs it on the sample board in examples/, in a scratch board directory
# that holds its own copy of VARNEX.EXE (the program rewrites its settings into that copy).
# On a terminal the whole interactive run takes place; without one, a batch run prints the
# figures.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/prerequisites.sh"
varnex_need_packages
# A build directory of its own, so that the test command's settings are never disturbed.
build="${VARNEX_DEMO_BUILD_DIR:-$top/build-demo}"
cmake -S "$top" -B "$build" $(varnex_generator) -DVARNEX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(varnex_jobs)" --target varnex
board="$top/scratch-board"
rm -rf "$board"
mkdir -p "$board"
cp "$top"/examples/SR.LOG "$top"/examples/AREAS.BBS "$board"/
cp "$build/VARNEX.EXE" "$board/"
cd "$board"
if [ -t 1 ] && [ -t 0 ]; then
  ./VARNEX.EXE "$@"
else
  ./VARNEX.EXE /B "$@"
fi
echo "The display file for the board's callers: $board/VARNEX.BBS"
