#!/usr/bin/env bash
# Leak check: the program's scripted session under valgrind, on the release build at build/release.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-deps
cmake --build build/release --target freepath_session -j "$(nproc 2>/dev/null || echo 2)"
scripts/valgrind-session build/release
echo "50-valgrind: ok"
