#!/usr/bin/env bash
# Builds and runs every test: unit tests, the plug-in test host, the standalone smoke test and,
# where its sources are at hand, pluginval at strictness level 10.
set -euo pipefail
cd "$(dirname "$0")"
build=${QV_BUILD_DIR:-build}

pluginval_script=../shared/tools/pluginval/build.sh
if [ -z "${QV_PLUGINVAL:-}" ] && [ -x "$pluginval_script" ]; then
    QV_PLUGINVAL=$("$pluginval_script")
fi
if [ -z "${QV_PLUGINVAL:-}" ] && [ "${CI:-}" = "true" ]; then
    echo "pluginval is not available; CI needs it" >&2
    exit 1
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_PLUGINVAL="${QV_PLUGINVAL:-}"
cmake --build "$build"

# ThreadSanitizer: the concurrency tests (every test whose name contains "Concurrency") again, in a
# build of their own. Only the unit tests are built there; line tables (-g1) keep reports readable
# without the cost of full debug info. Any report fails the script; tests/tsan.supp explains the
# one suppression (inside libstdc++).
tsan_build=${QV_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g1 -DQV_SANITIZER=thread
cmake --build "$tsan_build" --target qv-tests
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" \
    "$tsan_build/tests/qv-tests" --gtest_filter='*Concurrency*'

# The whole suite last, so that its summary closes the output.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
