#!/usr/bin/env bash
# The scalar twins of the SSE2 loops: the core built without its SIMD forms passes every core
# test, the golden hash and the equivalence with the all-pairs reference among them.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-deps
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset scalar -DFREEPATH_WERROR=ON >/dev/null
cmake --build --preset scalar -j "$JOBS"
# Nothing of the SIMD forms may be left in the scalar core, in SSE2 or AVX encodings. The whole
# listing is read before it is searched: `grep -q` leaving early made objdump die of SIGPIPE,
# which under pipefail turned a find into a pass.
listing=$(objdump -d build/scalar/src/libfreepath_core.a)
packed=$(grep -cE '\sv?(movmskpd|movmskps|cvttpd2dq|paddd|pcmpgtd)\s' <<<"$listing" || true)
if [ "$packed" -ne 0 ]; then
  echo "the scalar core still holds $packed packed SIMD instructions" >&2
  exit 1
fi
ctest --preset scalar -j "$JOBS"
