#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test (an end-to-end test that fails is run once more and, passing then, reported as flaky);
# then runs every fuzz target for a bounded time (scripts/fuzz.sh, NERIX_FUZZ_SECONDS).
set -euo pipefail
cd "$(dirname "$0")/.."

# Each phase's wall time, printed with the total at the end, shows the margin to CI's time limit.
phases=()
phase_start=$SECONDS
end_phase() {
    phases+=("$(printf '%-10s %4d:%02d' "$1" $(((SECONDS - phase_start) / 60)) $(((SECONDS - phase_start) % 60)))")
    phase_start=$SECONDS
}
print_times() {
    echo "== wall time per phase (min:s):"
    printf '   %s\n' "${phases[@]}"
    printf '   %-10s %4d:%02d\n' total $((SECONDS / 60)) $((SECONDS % 60))
}
trap print_times EXIT

if [ "${CI:-}" = "true" ]; then
    scripts/install-deps.sh --sound-server
else
    scripts/install-deps.sh
fi

# Formatting first: a drifted file fails at once, before the long build.
scripts/check-format.sh
end_phase setup

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNERIX_SANITIZE=ON -DNERIX_WERROR=ON
cmake --build "$build"
end_phase build

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 -LE e2e
end_phase unit

# The end-to-end tests drive a real X server and sound server on a machine that may be busy. A test that
# fails is run once more: failing again fails the command; passing then is reported as flaky, not hidden.
flaky=()
if ! ctest --test-dir "$build" --output-on-failure --timeout 300 -L e2e; then
    mapfile -t failed < <(cut -d: -f2- "$build/Testing/Temporary/LastTestsFailed.log")
    echo "== end-to-end tests that failed, run once more: ${failed[*]}"
    if ! ctest --test-dir "$build" --output-on-failure --timeout 300 --rerun-failed; then
        echo "== FAILED twice (end-to-end): $(cut -d: -f2- "$build/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ')"
        exit 1
    fi
    flaky=("${failed[@]}")
    printf '== FLAKY (end-to-end, failed once, passed when run again): %s\n' "${flaky[@]}"
fi
end_phase e2e

# The fuzz targets last: they take minutes under CI=true, and a failing test should show first.
scripts/fuzz.sh
end_phase fuzz

# Said again at the end, where a reader of the log looks first.
if [ ${#flaky[@]} -gt 0 ]; then
    printf '== FLAKY (end-to-end, failed once, passed when run again): %s\n' "${flaky[@]}"
fi
