#!/usr/bin/env bash
# The threads that share one run, under ThreadSanitizer: no data race, no lock misuse, and the
# run the same bit for bit at every thread count tested. Only the core's run tests are built.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-deps
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset tsan -DFREEPATH_WERROR=ON >/dev/null
cmake --build --preset tsan -j "$JOBS"
ctest --preset tsan -j "$JOBS" --no-tests=error
