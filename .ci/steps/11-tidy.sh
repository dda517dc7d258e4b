#!/usr/bin/env bash
# clang-tidy with the repository's .clang-tidy over every source file of src/, as errors: the
# checks find real faults (bugprone, performance) and functions too long or too tangled to read.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-deps
CLANG_TIDY=${CLANG_TIDY:-clang-tidy-14}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# The compile database, and the sources that the build generates (moc), come from the build.
cmake --preset release >/dev/null
cmake --build --preset release -j "$JOBS" >/dev/null
# GCC's own warning options are unknown to clang; they are not what this step checks.
git ls-files -z 'src/*.cpp' |
  xargs -0 -P "$JOBS" -n 4 "$CLANG_TIDY" -p build/release --quiet \
    --extra-arg=-Wno-unknown-warning-option 2> >(grep -v ' warnings\? generated\.$' >&2)
echo "clang-tidy: $(git ls-files 'src/*.cpp' | wc -l) files without a finding"
