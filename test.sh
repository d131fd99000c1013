#!/usr/bin/env bash
# Builds and runs every test: unit tests, the plug-in test host, the standalone smoke test, the
# ThreadSanitizer, AddressSanitizer and fuzzing stages and, where its sources are at hand, pluginval at
# strictness 10.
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
# build of their own. Only qv-concurrency-tests is built there: the unit test sources that hold such
# tests, and the library; it must list the same concurrency tests as the unit suite. The sanitizer
# builds compile with line tables (-g1), which keep reports readable without the cost of full debug
# info. Any report fails the script; tests/tsan.supp explains the one suppression (inside libstdc++).
tsan_build=${QV_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZER=thread
cmake --build "$tsan_build" --target qv-concurrency-tests
concurrency_tests() { # full names, one a line
    "$1" --gtest_list_tests --gtest_filter='*Concurrency*' | awk '/^[^ ]/ { suite = $1; next } { print suite $1 }' | sort
}
in_suite=$(concurrency_tests "$build/tests/qv-tests")
in_program=$(concurrency_tests "$tsan_build/tests/qv-concurrency-tests")
if [ -z "$in_suite" ] || [ "$in_suite" != "$in_program" ]; then
    echo "qv-concurrency-tests does not hold the unit suite's concurrency tests (< missing, > extra):" >&2
    diff <(echo "$in_suite") <(echo "$in_program") >&2 || true
    exit 1
fi
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" \
    "$tsan_build/tests/qv-concurrency-tests" --gtest_filter='*Concurrency*'

# AddressSanitizer with UndefinedBehaviorSanitizer: the whole unit suite again, in a build of its own
# (QV_SANITIZER=address adds both; undefined behaviour is not recoverable there, so its first report
# ends the run). Only the unit tests are built, at -O1 with line tables. LeakSanitizer stays on, so a leak fails
# the stage too: JUCE's own leak detector is compiled only into debug builds, so at exit there is
# one judge of leaks, not two that could disagree.
asan_build=${QV_ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZER=address
cmake --build "$asan_build" --target qv-tests
asan_config="$(cd "$asan_build" && pwd)/tests/config" # the tests' own preset folders, as ctest gives them
mkdir -p "$asan_config"
# The suite runs while the fuzzing build below compiles: it keeps one core busy at most, and the build
# fills the rest. Its output is shown when it is done.
asan_log="$asan_build/unit-suite.log"
ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    QV_HEADLESS=1 XDG_CONFIG_HOME="$asan_config" "$asan_build/tests/qv-tests" --gtest_brief=1 \
    --gtest_filter='-*WindowTests*' >"$asan_log" 2>&1 & # real windows need an X server: ctest runs them under xvfb-run
asan_suite=$!
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT # nothing started here outlives a failed step

# Fuzzing: the host's state blob and a preset file's XML text, each for a bounded time, in a clang
# build of their own with the fuzzer's coverage, AddressSanitizer and UndefinedBehaviorSanitizer in
# every object (only the two fuzz targets are built). Each target writes its seed documents into its
# corpus folder when that is empty. A crash, hang (one input over 10 s), sanitizer report or a
# refused input that changed the state fails the script; the log's last lines say why.
fuzz_build=${QV_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF
cmake --build "$fuzz_build" --target qv-fuzz-stateblob qv-fuzz-xmldocument

if ! wait "$asan_suite"; then
    cat "$asan_log" >&2
    echo "the unit suite failed under AddressSanitizer (log: $asan_log)" >&2
    exit 1
fi
cat "$asan_log"

# The two targets run side by side, one core each, each with a temporary folder (and so a preset
# folder) of its own.
declare -A fuzzer
for target in stateblob xmldocument; do
    corpus="$fuzz_build/corpus/$target"
    mkdir -p "$corpus" "$fuzz_build/tmp-$target"
    TMPDIR="$(cd "$fuzz_build" && pwd)/tmp-$target" QV_FUZZ_SEED_DIR="$corpus" \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$fuzz_build/tests/fuzz/qv-fuzz-$target" "$corpus" -max_total_time="${QV_FUZZ_SECONDS:-60}" \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$fuzz_build/" >"$fuzz_build/fuzz-$target.log" 2>&1 &
    fuzzer[$target]=$!
done
for target in stateblob xmldocument; do
    log="$fuzz_build/fuzz-$target.log"
    if ! wait "${fuzzer[$target]}"; then
        tail -n 80 "$log" >&2
        echo "fuzzing $target found a problem; the input is in $fuzz_build/" >&2
        exit 1
    fi
    echo "fuzz $target: $(grep -E '^Done [0-9]+ runs' "$log")"
done

# The whole suite last, so that its summary closes the output.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
