#!/usr/bin/env bash
# The scalar twins of the SSE2 loops: the core built without its SIMD forms passes every core
# test, the golden hash and the equivalence with the all-pairs reference among them.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-deps
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset scalar -DFREEPATH_WERROR=ON >/dev/null
cmake --build --preset scalar -j "$JOBS"
# Nothing of the SIMD forms may be left in the scalar core.
if objdump -d build/scalar/src/libfreepath_core.a | grep -qE '\s(movmskpd|cvttpd2dq|paddd)\s'; then
  echo "the scalar core still holds SSE2 packed instructions" >&2
  exit 1
fi
ctest --preset scalar -j "$JOBS"
