#!/bin/sh
# Builds VARNEX with its test suite and runs every test. Warnings stay warnings, so that a
# newer compiler's new warning does not stop the build; VARNEX_WERROR=ON (as continuous
# integration sets it) makes them errors. The build and the tests run one job per core, at
# most VARNEX_JOBS.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/prerequisites.sh"
varnex_need_packages tests
varnex_want_packages
build="${VARNEX_BUILD_DIR:-$top/build}"
jobs=$(varnex_jobs)  # at most VARNEX_JOBS
cmake -S "$top" -B "$build" $(varnex_generator) -DVARNEX_WERROR="${VARNEX_WERROR:-OFF}" -DVARNEX_TESTS=ON ${VARNEX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build" && ctest --output-on-failure --no-tests=error -j "$jobs"
