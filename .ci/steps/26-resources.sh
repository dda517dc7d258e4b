#!/usr/bin/env bash
# The release build of freepath-batch under an address-space limit of 2 GB, in a table of cases
# that once grew without bound: a long run with short intervals, studies of many one-disc runs
# with their shards and merge, a hostile 20 MB file, more threads or discs than the machine has
# room for. Each case must end as the table says, a success within the peak memory it is given
# or a refusal (exit 2 with a message), never in a signal.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-deps
TOOL=build/release/src/batch/freepath-batch
[[ -x "$TOOL" ]] || { echo "26-resources: $TOOL is not built (run make test first)" >&2; exit 1; }
command -v prlimit >/dev/null || { echo "26-resources: prlimit (util-linux) is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$TOOL" "$work" <<'PY'
import os, subprocess, sys

tool, work = sys.argv[1], sys.argv[2]
LIMIT = 2_000_000_000  # bytes of address space
MIB = 1024 * 1024
failures = []

def run(name, args, peak_mib, max_bytes=None, output=None, refused=False):
    """Runs the tool under the limit; returns its peak resident memory in bytes. A case the
    tool can do within the limit must succeed, so a refusal fails the step too; a case marked
    refused must end in exit 2 with a message, at the peak it is given."""
    err = os.path.join(work, "stderr")
    with open(err, "wb") as e:
        p = subprocess.Popen(["prlimit", f"--as={LIMIT}", tool, *args],
                             stdout=subprocess.DEVNULL, stderr=e)
        _, status, usage = os.wait4(p.pid, 0)
    code = os.waitstatus_to_exitcode(status)
    peak = usage.ru_maxrss * 1024
    message = open(err, encoding="utf-8", errors="replace").read().strip()
    verdict = []
    if code < 0:
        verdict.append(f"killed by signal {-code}")
    elif code not in (0, 1, 2):
        verdict.append(f"exit {code}")
    elif refused and (code != 2 or not message):
        verdict.append(f"exit {code}" + ("" if message else " without a message") +
                       ", not a refusal")
    elif not refused and code != 0:
        verdict.append(f"exit {code}" + ("" if message else " without a message"))
    if (code == 0 or refused) and peak > peak_mib * MIB:
        verdict.append(f"peak {peak / MIB:.1f} MiB above {peak_mib} MiB")
    if code == 0 and output and max_bytes and os.path.getsize(output) > max_bytes:
        verdict.append(f"{os.path.getsize(output)} bytes written, above {max_bytes}")
    size = f", {os.path.getsize(output)} B written" if code == 0 and output else ""
    print(f"26-resources: {name}: exit {code}, peak {peak / MIB:.1f} MiB{size}"
          + (f" ({message.splitlines()[0 if refused else -1]})" if message else ""))
    if verdict:
        failures.append(f"{name}: " + "; ".join(verdict))
    return peak if code == 0 else None

# The long run: memory grows only with the group lengths a run keeps, not with its intervals
# or its record. Measured at 1e4 and 2e4 simulated seconds, extrapolated to the 1e6 the options
# accept, which must then fit the limit.
long_run = ["-s", "1", "-L", "0.001", "-j", "1", "--no-progress", "-o", "/dev/null"]
short = run("-t 1e4 -L 0.001", ["-t", "10000", *long_run], 100)
longer = run("-t 2e4 -L 0.001", ["-t", "20000", *long_run], 100)
if short and longer:
    per_second = max(longer - short, 0) / 10000
    at_most = short + per_second * (1e6 - 1e4)
    print(f"26-resources: -t 1e6 -L 0.001 extrapolated: {per_second:.0f} B per simulated "
          f"second, {at_most / MIB:.0f} MiB")
    if at_most > LIMIT / 2:
        failures.append(f"-t 1e6 extrapolates to {at_most / MIB:.0f} MiB, over half the limit")

# With a fixed bin width a run bins its groups as they come and keeps none: no growth at all.
fixed_run = [*long_run, "--bin-width", "0.05"]
short = run("-t 1e4 -L 0.001 --bin-width 0.05", ["-t", "10000", *fixed_run], 30)
longer = run("-t 2e4 -L 0.001 --bin-width 0.05", ["-t", "20000", *fixed_run], 30)
if short and longer and longer - short > 1024 * 1024:
    failures.append(f"with --bin-width the run grew by {(longer - short) / MIB:.1f} MiB "
                    "from 1e4 to 2e4 simulated seconds")

# Many finished runs cost nothing each, and a result's size does not grow with them. The
# one-disc runs are 3 simulated seconds long, to keep the step short; what a run costs once
# finished does not depend on its length.
study = ["-n", "1", "-t", "3", "-s", "5", "-j", "2", "--no-progress"]
for runs in ("400000", "4000000"):
    out = os.path.join(work, f"runs-{runs}.json")
    run(f"--runs {runs}", [*study, "--runs", runs, "-o", out], 50, 64 * 1024, out)

# Shards of 4e6 runs together, and their merge: the same bound.
a, b, merged = (os.path.join(work, n) for n in ("a.json", "b.json", "merged.json"))
fixed = [*study, "--bin-width", "0.05"]
run("shard of runs 0 to 399999", [*fixed, "--runs", "400000", "-o", a], 50, 64 * 1024, a)
run("shard of runs 400000 to 3999999",
    [*fixed, "--first-run", "400000", "--runs", "3600000", "-o", b], 50, 64 * 1024, b)
run("merge of the two", ["merge", a, b, "-o", merged], 50, 64 * 1024, merged)
whole = os.path.join(work, "whole.json")
run("the same 4e6 runs at once", [*fixed, "--runs", "4000000", "-o", whole], 50, 64 * 1024, whole)
if os.path.exists(merged) and os.path.exists(whole):
    if open(merged, "rb").read() != open(whole, "rb").read():
        failures.append("the merge of the shards differs from the study run at once")

# What the machine cannot hold is refused up front, in one message: a hostile file of 20 MB
# (an array of ten million numbers, which a reader building a tree of values took 1.5 GB for),
# more threads than the cores can run, a study whose runs cannot fit in memory at once.
hostile = os.path.join(work, "hostile.json")
with open(hostile, "w") as f:  # in pieces: a child's peak counts what it held before its exec
    f.write("[")
    for _ in range(9_999):
        f.write("0," * 1000)
    f.write("0," * 999 + "0]")
run("merge of a 20 MB array", ["merge", hostile, "-o", os.path.join(work, "h.json")], 100,
    refused=True)
run("--jobs 1024 --threads 256", ["-n", "10", "-v", "0.1", "-t", "1", "--runs", "2048", "--jobs", "1024",
                                  "--threads", "256", "-o", os.path.join(work, "t.json")], 50,
    refused=True)
run("-n 1e7 --jobs 16 --runs 16", ["-n", "10000000", "-r", "0.0001", "-v", "0.0005", "-t", "1", "--runs", "16",
                                   "--jobs", "16", "-o", os.path.join(work, "n.json")], 50,
    refused=True)
for name in ("h.json", "t.json", "n.json"):
    if os.path.exists(os.path.join(work, name)):
        failures.append(f"a refused case wrote {name}")

if failures:
    for f in failures:
        print(f"26-resources: FAILED: {f}", file=sys.stderr)
    sys.exit(1)
print("26-resources: ok")
PY
