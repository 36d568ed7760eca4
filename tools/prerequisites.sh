# Sourced by the build scripts: makes sure the compiler, CMake, zlib, nlohmann-json and (for
# the test suite) GoogleTest are there. As root, missing packages are installed with apt-get; otherwise the
# script says what to install and stops.

# The compiler and the build tools; with the argument "tests", GoogleTest too.
varnex_need_packages() {
  missing=""
  command -v g++ >/dev/null 2>&1 || missing="$missing g++"
  command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
  command -v make >/dev/null 2>&1 || command -v ninja >/dev/null 2>&1 || missing="$missing make"
  [ -f /usr/include/zlib.h ] || missing="$missing zlib1g-dev"
  [ -f /usr/include/nlohmann/json.hpp ] || missing="$missing nlohmann-json3-dev"
  if [ "${1:-}" = tests ]; then
    [ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
  fi
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing:$missing"
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing || exit 1
  else
    echo "VARNEX needs these packages to build:$missing"
    echo "Install them with:  sudo apt-get install$missing"
    exit 1
  fi
}

varnex_generator() {
  if command -v ninja >/dev/null 2>&1; then echo "-G Ninja"; fi
}

# The number of jobs of the build and of the tests: one per core (nproc), at most VARNEX_JOBS
# when it is set (a positive whole number; empty is as unset), so that a machine shared with
# other work is not taken whole. Any other value stops the script.
varnex_jobs() {
  n=$(nproc 2>/dev/null || echo 2)
  cap="${VARNEX_JOBS:-}"
  if [ -n "$cap" ]; then
    case "$cap" in
      *[!0-9]*)
        echo "VARNEX_JOBS must be a positive whole number of jobs, not '$cap'" >&2
        return 1
        ;;
    esac
    cap=$(echo "$cap" | sed 's/^0*//')
    if [ -z "$cap" ]; then
      echo "VARNEX_JOBS must be a positive whole number of jobs, not '${VARNEX_JOBS}'" >&2
      return 1
    fi
    # More digits than any machine's cores: no cap (and no number too large for the shell).
    [ "${#cap}" -le 6 ] && [ "$cap" -lt "$n" ] && n=$cap
  fi
  echo "$n"
}

# Packages that VARNEX is better with, and that some tests use and skip themselves without:
# ISA-L (libisal-dev) inflates gzip logs faster than zlib, which is used without it; Chromium
# opens the HTML page vxview writes, libpng reads its screenshot, man formats the manual pages,
# systemd-analyze verifies the systemd units of examples/. As root they are installed with
# apt-get; otherwise, or when the installation fails, the script says so and the build goes
# on, unless VARNEX_REQUIRE_TEST_TOOLS is set (as continuous integration sets it: there those
# tests fail without them, and the gzip source is to be tested with ISA-L), and then it stops.
varnex_want_packages() {
  wanted=""
  [ -f /usr/include/isa-l/igzip_lib.h ] || wanted="$wanted libisal-dev"
  command -v chromium >/dev/null 2>&1 || wanted="$wanted chromium"
  [ -f /usr/include/png.h ] || wanted="$wanted libpng-dev"
  command -v man >/dev/null 2>&1 || wanted="$wanted man-db"
  command -v systemd-analyze >/dev/null 2>&1 || wanted="$wanted systemd"
  [ -z "$wanted" ] && return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing for faster gzip logs and the browser, manual page and systemd unit tests:$wanted"
    if apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $wanted; then
      return 0
    fi
  fi
  echo "Without these, gzip logs are inflated with zlib instead of ISA-L (libisal-dev), and the"
  echo "browser, manual page and systemd unit tests skip themselves:$wanted"
  echo "Install them with:  sudo apt-get install$wanted"
  if [ -n "${VARNEX_REQUIRE_TEST_TOOLS:-}" ] && [ "${VARNEX_REQUIRE_TEST_TOOLS}" != 0 ]; then
    echo "VARNEX_REQUIRE_TEST_TOOLS is set: those tests would fail."
    exit 1
  fi
}
