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
# JACK: the headers for the standalone program's JACK device, and a server for its test. Without their
# recommendations (a Qt control panel, FireWire drivers), which nothing here uses.
jack_packages=(libjack-jackd2-dev jackd2)

missing() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}
mapfile -t missing_packages < <(missing "${packages[@]}")
mapfile -t missing_jack < <(missing "${jack_packages[@]}")
if [ $((${#missing_packages[@]} + ${#missing_jack[@]})) -gt 0 ]; then
    sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    # Non-interactive (set behind sudo, which clears the environment): jackd2 asks whether to allow
    # real-time scheduling, and its default (no) is right here.
    apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
    "${apt[@]}" update -qq
    if [ ${#missing_packages[@]} -gt 0 ]; then
        "${apt[@]}" install -y -qq "${missing_packages[@]}"
    fi
    if [ ${#missing_jack[@]} -gt 0 ]; then
        "${apt[@]}" install -y -qq --no-install-recommends "${missing_jack[@]}"
    fi
fi

build=${QV_BUILD_DIR:-build}
extra=()
if [ -n "${QV_PLUGINVAL:-}" ]; then extra+=("-DQV_PLUGINVAL=$QV_PLUGINVAL"); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${extra[@]}"
cmake --build "$build"

if [ "${1:-}" = "--run" ]; then
    exec "$build/Quiravelmont_artefacts/Release/Standalone/Quiravelmont"
fi
