#!/usr/bin/env bash
# scripts/slurm-study refuses a bad request before anything is submitted: a stub sbatch on the
# PATH records whether it was called, and a folder holding an earlier study keeps it.
set -uo pipefail
script="$1/scripts/slurm-study"
work=$(mktemp -d /tmp/slurm-study-test-XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/bin" "$work/earlier"
cat >"$work/bin/sbatch" <<STUB
#!/usr/bin/env bash
printf '%s\n' "\$@" >"$work/sbatch-called"
STUB
# The tool stands in for freepath-batch: only the merge after the array reaches it.
cat >"$work/bin/freepath-batch" <<STUB
#!/usr/bin/env bash
printf '%s\n' "\$@" >"$work/tool-called"
STUB
chmod +x "$work/bin/sbatch" "$work/bin/freepath-batch"
echo '{"kept": true}' >"$work/earlier/shard-0.json"
export PATH="$work/bin:$PATH"

failures=0
fresh="$work/fresh"
study=(-- -n 60 -s 2027 --bin-width 0.05)
# Each case: the words of the request, then the text its message must contain.
refused=(
  "--shards 2 --runs 4 --dir $fresh -- -n 60 -s 2027 --bin-width 0.05 -f csv|JSON only"
  "--shards 2 --runs 4 --dir $fresh -- -n 60 -s 2027 --bin-width 0.05 --format=csv|JSON only"
  "--shards 2 --runs 4 --dir $fresh -- -n 60 -s 2027 --bin-width 0.05 -fcsv|JSON only"
  "--shards 2 --runs 4 --dir $fresh -- -n 60 -s 2027 --bin-width 0.05 --form csv|JSON only"
  "--shards 2 --runs 4 --dir $fresh -- -n 60 -s 2027 --bin-width 0.05 --out x.json|set by slurm-study"
  "--shards 2 --runs 4 --dir $fresh -- -n 60 -s 2027 --bin-width 0.05 --fir=3|set by slurm-study"
  "--shards 2 --runs 4 --dir $fresh -- -n 60 -s 2027 --bin-width 0.05 --s 3|ambiguous"
  "--shards 2 --runs 010 --dir $fresh ${study[*]}|leading zeros"
  "--shards 2 --runs 10 --first-run 0100 --dir $fresh ${study[*]}|leading zeros"
  "--shards 2 --runs 08 --dir $fresh ${study[*]}|leading zeros"
  "--shards 2 --runs 0x10 --dir $fresh ${study[*]}|leading zeros"
  "--shards 2 --runs 1e3 --dir $fresh ${study[*]}|decimal"
  "--shards 2 --runs 99999999999999999999 --dir $fresh ${study[*]}|decimal"
  "--shards 2 --runs 2000000000 --dir $fresh ${study[*]}|at most"
  "--shards 2 --runs 4 --dir -x ${study[*]}|needs a value"
  "--shards 2 --runs 4 --dir $fresh --tool -- ${study[*]:1}|needs a value"
  "--shards|needs a value"
  "--runs 4 --dir $fresh --shards|needs a value"
  "--shards 5 --runs 4 --dir $fresh ${study[*]}|--shards <= --runs"
  "--shards 2 --runs 4 --dir $work/earlier ${study[*]}|not empty"
  "--shards 2 --runs 4 --dir $fresh -- -n 60 --bin-width 0.05|seed"
)
for entry in "${refused[@]}"; do
  read -ra words <<<"${entry%|*}"
  expected=${entry##*|}
  rm -f "$work/sbatch-called" "$work/tool-called"
  "$script" "${words[@]}" >"$work/out" 2>"$work/err"
  status=$?
  if ((status == 0)) || [[ -e "$work/sbatch-called" || -e "$work/tool-called" ]] ||
    ! grep -qF -- "$expected" "$work/err" || (($(wc -l <"$work/err") != 1)); then
    echo "not refused before sbatch (status $status): slurm-study ${words[*]}" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  fi
done
if [[ "$(cat "$work/earlier/shard-0.json")" != '{"kept": true}' || -e "$fresh" ]]; then
  echo "a refused request changed the folders" >&2
  failures=$((failures + 1))
fi

# The accepted request: sbatch is called with the tasks' script, the charts go to the merge
# and not to the tasks, and --replace clears the earlier study it names.
rm -f "$work/sbatch-called" "$work/tool-called"
if ! "$script" --shards 2 --runs 4 --dir "$work/earlier" --replace -- -n 60 -s 2027 \
  --bin-w 0.05 --chart1 "$work/c1.png" --chart-s=300x200 -f json >"$work/out" 2>"$work/err"; then
  echo "the accepted request failed:" >&2
  cat "$work/err" >&2
  failures=$((failures + 1))
elif [[ ! -e "$work/sbatch-called" || -e "$work/earlier/shard-0.json" ]] ||
  grep -q chart "$work/earlier/job.sh" ||
  ! grep -qx -- "--chart1" "$work/tool-called" || ! grep -qx -- "--chart-size=300x200" "$work/tool-called" ||
  ! grep -qx -- "--array=0-1" "$work/sbatch-called"; then
  echo "the accepted request was not submitted as asked" >&2
  cat "$work/earlier/job.sh" "$work/tool-called" >&2
  failures=$((failures + 1))
fi
((failures == 0)) && echo "slurm-study: every bad request refused before sbatch"
exit $((failures > 0))
