#!/bin/sh
# Builds VARNEX and vxview (without the test suite, so GoogleTest is not needed) and runs
# VARNEX on the sample board of examples/ in a scratch board directory that holds its own copy
# of VARNEX.EXE (the program rewrites its settings into that copy). The board is set up with
# /INIT, its answers on standard input, as the sample board's README names it. On a terminal
# the whole interactive run takes place; without one, a batch run prints the figures. At the
# end it says where the programs and the display file are, and how to view the file.
#
# VARNEX_DEMO_BUILD_DIR and VARNEX_DEMO_BOARD_DIR choose other directories than build-demo/
# and scratch-board/ of the checkout; VARNEX_JOBS caps the build's jobs.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/prerequisites.sh"
varnex_need_packages
jobs=$(varnex_jobs)  # at most VARNEX_JOBS
# A build directory of its own, so that the test command's settings are never disturbed.
build="${VARNEX_DEMO_BUILD_DIR:-$top/build-demo}"
cmake -S "$top" -B "$build" $(varnex_generator) -DVARNEX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target varnex vxview
board="${VARNEX_DEMO_BOARD_DIR:-$top/scratch-board}"
rm -rf "$board"
mkdir -p "$board"
cp "$top"/examples/SR.LOG "$top"/examples/AREAS.BBS "$board"/
cp "$build/VARNEX.EXE" "$board/"
board=$(cd "$board" && pwd)
cd "$board"
# The six answers: log, areas file, display file, board name, phone number, viewer.
printf 'SR.LOG\nAREAS.BBS\nVARNEX.BBS\nHeron Point BBS\n1-555-010-0142\nATVIEW.EXE\n' |
  ./VARNEX.EXE /INIT >"$board/init.log" 2>&1 || {
  cat "$board/init.log"
  echo "The board could not be set up (see above)."
  exit 1
}
if [ -t 1 ] && [ -t 0 ]; then
  ./VARNEX.EXE "$@"
else
  ./VARNEX.EXE /B "$@"
fi
# A path as the shell reads it back: in single quotes where it holds other characters than
# letters, digits and / . _ -.
quoted() {
  case "$1" in
    *[!A-Za-z0-9/._-]*) printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")" ;;
    *) printf '%s' "$1" ;;
  esac
}
build=$(cd "$build" && pwd)
echo
echo "VARNEX.EXE:        $board/VARNEX.EXE (run it in $board)"
echo "vxview:            $build/vxview"
echo "The display file:  $board/VARNEX.BBS"
echo "To view it as the board's callers see it:"
echo "  $(quoted "$build/vxview") $(quoted "$board/VARNEX.BBS")"
