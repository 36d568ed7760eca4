# Sourced by the build scripts: makes sure the compiler, CMake and GoogleTest are there.
# As root, missing packages are installed with apt-get; otherwise the script says what to
# install and stops.

varnex_need_packages() {
  missing=""
  command -v g++ >/dev/null 2>&1 || missing="$missing g++"
  command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
  command -v make >/dev/null 2>&1 || command -v ninja >/dev/null 2>&1 || missing="$missing make"
  [ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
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

varnex_jobs() {
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}
