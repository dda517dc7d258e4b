#!/usr/bin/env bash
# The full soak of the simulation window (ctest label soak-long) on the release build that
# `make test` has configured and built at build/release; its figures are printed with -V.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --build build/release --target soak_window -j "$(nproc 2>/dev/null || echo 2)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/release -L soak-long --no-tests=error -V
echo "40-soak: ok"
