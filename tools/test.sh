#!/bin/sh
# Builds VARNEX with its test suite and runs every test. Warnings stay warnings, so that a
# newer compiler's new warning does not stop the build; VARNEX_WERROR=ON (as continuous
# integration sets it) makes them errors.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/prerequisites.sh"
varnex_need_packages tests
varnex_want_packages
build="${VARNEX_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" $(varnex_generator) -DVARNEX_WERROR="${VARNEX_WERROR:-OFF}" -DVARNEX_TESTS=ON ${VARNEX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(varnex_jobs)"
cd "$build" && ctest --output-on-failure --no-tests=error -j "$(varnex_jobs)"
