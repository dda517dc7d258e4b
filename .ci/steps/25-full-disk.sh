#!/usr/bin/env bash
# Runs the built freepath-batch onto a full file system: it must exit 1 with one line of its
# own on standard error (no libpng or Qt line) and leave no file, whether the JSON or a chart
# meets the full disk. Needs root to mount; fails, never skips, when it cannot.
set -euo pipefail
cd "$(dirname "$0")/../.."

TOOL=build/release/src/batch/freepath-batch
# Slow enough that the step draws no warning: standard error holds only the failure.
RUN=(-t 30 -n 50 -v 0.3 -s 3 --no-progress)

scripts/install-deps
[[ -x "$TOOL" ]] || { echo "25-full-disk: $TOOL is not built (run make test first)" >&2; exit 1; }
if [[ "$(id -u)" != 0 ]]; then
  echo "25-full-disk: must run as root to mount a small tmpfs" >&2
  exit 1
fi

mnt=$(mktemp -d)
err=$(mktemp)
cleanup() {
  umount "$mnt" 2>/dev/null || true
  rmdir "$mnt" 2>/dev/null || true
  rm -f "$err"
}
trap cleanup EXIT
mount -t tmpfs -o size=64k,mode=0755 freepath-full "$mnt"

# Every block taken, so that the first byte of any output meets ENOSPC.
dd if=/dev/zero of="$mnt/filler" bs=4k status=none 2>/dev/null || true
expected_entries="filler"

check() {
  local what=$1
  shift
  local status=0
  "$TOOL" "${RUN[@]}" "$@" >/dev/null 2>"$err" || status=$?
  local lines
  lines=$(wc -l <"$err")
  local entries
  entries=$(ls -A "$mnt" | tr '\n' ' ' | sed 's/ $//')
  if [[ $status -ne 1 ]]; then
    echo "25-full-disk: $what: exit status $status, expected 1" >&2
    cat "$err" >&2
    exit 1
  fi
  if [[ $lines -ne 1 ]]; then
    echo "25-full-disk: $what: $lines lines on standard error, expected 1:" >&2
    cat "$err" >&2
    exit 1
  fi
  if [[ "$entries" != "$expected_entries" ]]; then
    echo "25-full-disk: $what: left behind: $entries" >&2
    exit 1
  fi
  echo "25-full-disk: $what: $(cat "$err")"
}

check "JSON and chart" -o "$mnt/out.json" --chart1 "$mnt/chart1.png"
check "chart alone" --chart2 "$mnt/chart2.png"
check "JSON alone" -o "$mnt/out.json"
echo "25-full-disk: ok"
