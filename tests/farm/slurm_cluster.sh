# A one-node Slurm cluster of the test's own, sourced by the farm tests:
# munged, slurmctld and slurmd with their state, sockets and logs in a fresh
# folder, the node named by `hostname -s`, and stopped by their PIDs.
#   cluster_start DIR   starts it; sbatch, squeue and scancel then use it
#                       through SLURM_CONF
#   cluster_stop        stops every daemon it started and waits for each

cluster_pids=()
cluster_dir=

# Waits up to 20 s for a command to succeed.
cluster_wait_for() {
  local tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || return 1
    sleep 0.1
  done
}

# Starts one daemon in the foreground of a background job and keeps its PID.
cluster_daemon() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  cluster_pids+=("$!")
}

cluster_start() {
  local dir=$1
  cluster_dir=$dir
  local host
  host=$(hostname -s)
  # Sockets live in the folder (munge's, and slurmstepd's in the spool): their
  # paths must fit a socket address's 108 bytes.
  if [ $((${#dir} + ${#host} + 20)) -gt 107 ]; then
    echo "the cluster's folder $dir is too deep for its sockets' paths"
    return 1
  fi
  mkdir -p "$dir/spool" "$dir/state" "$dir/logs"
  chmod 700 "$dir"
  # A key of our own; munged wants it readable by its user only.
  head -c 1024 /dev/urandom >"$dir/munge.key"
  chmod 400 "$dir/munge.key"
  local socket=$dir/munge
  cluster_daemon "$dir/logs/munged.out" munged --foreground --force --socket="$socket" --key-file="$dir/munge.key" \
    --pid-file="$dir/munged.pid" --log-file="$dir/logs/munged.log" --seed-file="$dir/munged.seed"
  cluster_wait_for test -S "$socket" || { echo "munged did not start:"; cat "$dir/logs/"munged*; return 1; }

  # Ports apart from any other cluster of a test running at the same time.
  local port=$((20000 + ($$ % 5000) * 2))
  local cpus
  cpus=$(nproc)
  export SLURM_CONF=$dir/slurm.conf
  cat >"$SLURM_CONF" <<CONF
ClusterName=velmorrow-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/logs/slurmctld.log
SlurmdLogFile=$dir/logs/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
SchedulerType=sched/builtin
SchedulerParameters=defer_batch=0
MinJobAge=600
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
  cluster_daemon "$dir/logs/slurmctld.out" slurmctld -D -i -f "$SLURM_CONF"
  cluster_daemon "$dir/logs/slurmd.out" slurmd -D -f "$SLURM_CONF" -N "$host"
  # The node is up when sinfo reports it idle.
  if ! cluster_wait_for bash -c "sinfo -h -N -o '%T' | grep -qx idle"; then
    echo "the cluster did not come up:"
    tail -n 20 "$dir/logs/"*
    return 1
  fi
}

cluster_stop() {
  local pid
  # Every job ended first: slurmstepd, which runs a job on the node, outlives
  # slurmd and ends when its job does (its socket in the spool goes then).
  if [ "${#cluster_pids[@]}" -eq 3 ]; then
    local jobs
    jobs=$(squeue -h -o '%A' 2>/dev/null | sort -u)
    [ -z "$jobs" ] || scancel $jobs 2>/dev/null || true
    cluster_wait_for bash -c '[ -z "$(squeue -h 2>/dev/null)" ]' || true
    cluster_wait_for bash -c "[ -z \"\$(find '$cluster_dir/spool' -type s)\" ]" ||
      echo "a job step of the test cluster is still running" >&2
  fi
  # slurmd first (it ends its jobs' steps), then the controller, then munged.
  for ((i = ${#cluster_pids[@]} - 1; i >= 0; i--)); do
    pid=${cluster_pids[$i]}
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  cluster_pids=()
}
