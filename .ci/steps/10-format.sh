#!/usr/bin/env bash
# Every tracked C++ file is as the repository's .clang-format lays it out; a file that is not
# fails the step with the lines to change.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-deps
CLANG_FORMAT=${CLANG_FORMAT:-clang-format-14}
git ls-files -z '*.cpp' '*.h' | xargs -0 "$CLANG_FORMAT" --dry-run --Werror
echo "clang-format: $(git ls-files '*.cpp' '*.h' | wc -l) files as laid out"
