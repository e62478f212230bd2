#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need;
# only what is missing, so it is quick on a machine that has them.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # rasteron: system-font text
  libfreetype-dev libfontconfig-dev fonts-liberation2
  # the text tool's tests draw with a fixed face
  fonts-dejavu-core
  # the program and its components
  qt6-base-dev
  # the window manager's taskbar state of the image windows
  libxcb1-dev
  # tests, screenshots, and the reference libraries the tests and benchmarks compare with
  libgtest-dev libgmock-dev xvfb xauth
  # printing tests render the PDF they print (pdftoppm)
  poppler-utils
  zlib1g-dev libpng-dev libspng-dev libjpeg-dev libpixman-1-dev libimagequant-dev libgif-dev
  # the flood fill's yardstick (benchmark only)
  libopencv-imgproc-dev
  # the command-line tools the whole-process benchmarks compare rasteron-tool with
  libjpeg-turbo-progs
  # the program's windows under a window manager, driven and photographed (tests/app/window_shots.sh,
  # the desktop scenes; fluxbox marks the windows of a workspace it leaves iconic)
  openbox icewm fluxbox xdotool imagemagick
  # the desktop scenes' window manager that loses moves of its frames (tests/support/lost_move.cpp)
  # and their waits and screenshots (tests/support/xwait.cpp)
  libx11-dev
  # the desktop benchmarks' stopwatch grabs the screen through shared memory (bench/settle_watch.cpp)
  libxext-dev
  # the end-to-end scenario's outside reader of the IFF files it writes (ilbmtoppm)
  netpbm
  # the random-input test's driver (tests/monkey): an X client of its own in python
  python3
  # scanning: SANE, loaded at run time; its test device stands in for a scanner in the tests
  libsane1 sane-utils
  # file-type associations: the MIME database and the desktop's default-application query
  xdg-utils shared-mime-info
  # the layout check of the sources (scripts/check_format.sh)
  clang-format git
  # the sanitizers' build and its fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q || true
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
