#!/usr/bin/env bash
# A real single-node Slurm on the loopback address runs a study as a four-task job array
# through scripts/slurm-study; the merged shards must equal the single-machine run byte for
# byte, and a planted shard from another study must make the merge fail.
# FREEPATH_CLUSTER_PLANT=1 plants that shard in the compared study itself: the step then fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

scripts/install-deps
cmake --preset release -DFREEPATH_WERROR=ON >/dev/null
cmake --build --preset release --target freepath-batch -j 2 >/dev/null
tool="$root/build/release/src/batch/freepath-batch"

work=$(mktemp -d /tmp/freepath-cluster-XXXXXX)
pids=()
stop_daemons() {
  for f in "$work"/run/*.pid; do
    [[ -f "$f" ]] && kill "$(cat "$f")" 2>/dev/null || true
  done
  sleep 1
  for f in "$work"/run/*.pid; do
    [[ -f "$f" ]] && kill -9 "$(cat "$f")" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_daemons EXIT

mkdir -p "$work"/{run,log,state,spool,munge,study}
chmod 700 "$work/munge"
head -c 1024 /dev/urandom >"$work/munge/munge.key"
chmod 400 "$work/munge/munge.key"
socket="$work/munge/munge.socket"
munged --key-file="$work/munge/munge.key" --socket="$socket" \
  --pid-file="$work/run/munged.pid" --log-file="$work/log/munged.log" \
  --seed-file="$work/munge/munge.seed" --force

host=$(hostname -s)
cores=$(nproc)
export SLURM_CONF="$work/slurm.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=freepath
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=16817
SlurmdPort=16818
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
SlurmUser=root
SlurmdUser=root
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
MpiDefault=none
ReturnToService=2
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/run/slurmctld.pid
SlurmdPidFile=$work/run/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cores State=UNKNOWN
PartitionName=main Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -f "$SLURM_CONF"
slurmd -f "$SLURM_CONF"

for _ in $(seq 60); do
  if sinfo -h -o '%T' 2>/dev/null | grep -qx idle; then break; fi
  sleep 1
done
if ! sinfo -h -o '%T' | grep -qx idle; then
  echo "60-cluster: the node did not come up" >&2
  sinfo || true
  tail -n 30 "$work"/log/*.log >&2 || true
  exit 1
fi

study=(-n 60 -t 6 -s 2027 --bin-width 0.05)
scripts/slurm-study --shards 4 --runs 10 --dir "$work/study" --tool "$tool" -- "${study[@]}"
"$tool" "${study[@]}" --runs 10 -j 2 -o "$work/single.json"

if [[ "${FREEPATH_CLUSTER_PLANT:-0}" == 1 ]]; then
  echo "60-cluster: planting a shard of another seed"
  "$tool" -n 60 -t 6 -s 2028 --bin-width 0.05 --first-run 5 --runs 2 -o "$work/study/shard-2.json"
  "$tool" merge "$work"/study/shard-{0,1,2,3}.json -o "$work/study/study.json"
fi
if ! cmp "$work/study/study.json" "$work/single.json"; then
  echo "60-cluster: the merged shards differ from the single run" >&2
  exit 1
fi

# Negative control: a shard of another seed in place of one of the array's is refused.
cp "$work/study/shard-2.json" "$work/kept.json"
"$tool" -n 60 -t 6 -s 2028 --bin-width 0.05 --first-run 5 --runs 2 -o "$work/study/shard-2.json"
status=0
"$tool" merge "$work"/study/shard-{0,1,2,3}.json -o "$work/planted.json" 2>"$work/planted.err" ||
  status=$?
cat "$work/planted.err"
if [[ $status -ne 2 || -e "$work/planted.json" ]]; then
  echo "60-cluster: a planted shard of another seed was merged (status $status)" >&2
  exit 1
fi
echo "60-cluster: ok"
