#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time from its corpus; a crash
# or a broken property fails the step and its input is kept under the build's artifacts folder.
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD_DIR=${FUZZ_BUILD_DIR:-build/fuzz}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-60}
TARGETS=(tree intervals path_lengths options)
ARTIFACTS="$BUILD_DIR/artifacts"
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

scripts/install-deps
# The window is not needed, and leaving it out keeps Qt out of the instrumented build.
# Optimised, with assertions left on: they are checks the fuzzer should trip too. Warnings are
# gated by the gcc builds of make test; clang's own extra ones do not stop the fuzzing.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_COMPILER=clang++ -DFREEPATH_BUILD_FUZZ=ON -DFREEPATH_BUILD_UI=OFF \
  -DFREEPATH_WERROR=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TARGETS[@]/%/_fuzzer}"
rm -rf "$ARTIFACTS"  # only this run's crashes are reported
mkdir -p "$ARTIFACTS"

failed=()
for t in "${TARGETS[@]}"; do
  # New inputs go to a scratch copy, so the fixed corpus in the source tree stays as it is.
  work="$BUILD_DIR/corpus-work/$t"
  mkdir -p "$work"
  log="$BUILD_DIR/$t.log"
  echo "=== fuzzing $t for ${SECONDS_PER_TARGET}s"
  status=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$BUILD_DIR/tests/fuzz/${t}_fuzzer" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$ARTIFACTS/$t-" \
    "$work" "tests/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | tail -n 1 | grep -Eo '[0-9]+' || true)
  echo "30-fuzz: $t: ${runs:-?} executions in ${SECONDS_PER_TARGET}s (status $status)"
  if [[ $status -ne 0 ]]; then
    tail -n 40 "$log"
    for a in "$ARTIFACTS/$t-"*; do
      [[ -e "$a" ]] && echo "30-fuzz: $t: input kept at $a"
    done
    failed+=("$t")
  fi
done

if ((${#failed[@]} > 0)); then
  echo "30-fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "30-fuzz: ok"
