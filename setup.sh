#!/usr/bin/env bash
# Installs what the project needs on Debian 12 (safe to run again), then configures and builds.
#   ./setup.sh          install and build
#   ./setup.sh --run    install, build and start the standalone program
set -euo pipefail
cd "$(dirname "$0")"

packages=(juce-modules-source cmake ninja-build g++ pkg-config ccache libfftw3-dev libsleef-dev python3
          libgtest-dev libgmock-dev libbenchmark-dev
          clang libclang-rt-14-dev
          xvfb xauth libgl1-mesa-dri mesa-utils imagemagick x11-apps sox libsox-fmt-mp3)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

build=${QV_BUILD_DIR:-build}
extra=()
if [ -n "${QV_PLUGINVAL:-}" ]; then extra+=("-DQV_PLUGINVAL=$QV_PLUGINVAL"); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${extra[@]}"
cmake --build "$build"

if [ "${1:-}" = "--run" ]; then
    exec "$build/Quiravelmont_artefacts/Release/Standalone/Quiravelmont"
fi
