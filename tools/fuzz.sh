#!/bin/sh
# Builds the libFuzzer targets with clang and runs every one for a bounded time each (seconds,
# default 30).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-30}"
build="$top/build-fuzz"
. "$top/tools/prerequisites.sh"
# Every fuzz/fuzz_*.cpp is a target of the same name; a fuzz/NAME.dict beside it is its
# dictionary (the words of the format it reads).
targets=$(cd "$top/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake -S "$top" -B "$build" $(varnex_generator) -DCMAKE_CXX_COMPILER=clang++ -DVARNEX_FUZZ=ON -DVARNEX_TESTS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j "$(varnex_jobs)" --target $targets
for target in $targets; do
  corpus="$build/corpus-$target"
  mkdir -p "$corpus"
  echo "Fuzzing $target for $seconds s"
  # -timeout: one input that runs longer than this counts as a hang and fails the run. A crash
  # leaves its reproducer in the build folder.
  dict=""
  [ -f "$top/fuzz/$target.dict" ] && dict="-dict=$top/fuzz/$target.dict"
  status=0
  # shellcheck disable=SC2086
  (cd "$build" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 $dict "$corpus" >"$build/$target.log" 2>&1) || status=$?
  tail -n 5 "$build/$target.log"
  if [ "$status" != 0 ]; then
    echo "$target failed (status $status); see $build/$target.log"
    exit 1
  fi
done
