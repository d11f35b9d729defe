#!/usr/bin/env bash
# velmorrow-farm on a real one-node Slurm cluster that the test starts and
# stops itself: a 6 s stretch at 320x240 and 60 fps in three segments, joined
# and compared with a one-machine render of the same stretch.
#   straight: submitted once, it runs through; other options for the same
#             folder are then refused.
#   killed:   one segment's task is cancelled while it renders: the join is
#             cancelled; the same command again renders only that segment,
#             and the video is the same.
# Usage: farm_test.sh CASE VELMORROW_FARM FARM_CHECK SCRATCH_DIR
set -u
case_name=$1
farm=$2
check=$3
scratch=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
velmorrow=$(dirname "$farm")/velmorrow
source "$here/slurm_cluster.sh"

mkdir -p "$scratch"
work=$(mktemp -d "$scratch/$case_name.XXXXXX")
finish() {
  cluster_stop
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/out/show.segments/logs/*.log "$work"/c/logs/slurmctld.log; do
    [ -f "$log" ] && { echo "--- $log"; tail -n 15 "$log"; }
  done
  exit 1
}

capture=(--from 91 --to 97 --size 320x240 --fps 60 --crf 0)
frames=360
out=$work/out/show.mp4
segments=$work/out/show.segments
mkdir -p "$work/out"

cluster_start "$work/c" || fail "the cluster did not start"
"$velmorrow" --render "$work/one.mp4" "${capture[@]}" 2>"$work/one.log" || { cat "$work/one.log"; fail "the one-machine render failed"; }

job_of() { sed -n "s/^$1 //p" "$segments/jobs"; }

# The state of job (or task) $1 as the controller reports it, finished or not.
state_of() { squeue -h -t all -j "$1" -o '%T' 2>/dev/null | head -n 1; }

# Waits up to $2 seconds until job $1 has ended; prints its last state.
wait_for_end() {
  local job=$1 limit=$2 state
  for ((t = 0; t < limit * 5; t++)); do
    state=$(state_of "$job")
    case $state in
      COMPLETED | FAILED | CANCELLED | TIMEOUT | NODE_FAIL | OUT_OF_MEMORY)
        echo "$state"
        return 0
        ;;
    esac
    sleep 0.2
  done
  echo "still $state"
}

submit() { "$farm" submit "$out" "${capture[@]}" --segment-frames 120; }

case $case_name in
straight)
  submit >"$work/submit.log" 2>&1 || { cat "$work/submit.log"; fail "submit failed"; }
  grep -q "0 of 3 segments already done; 3 submitted" "$work/submit.log" || fail "submit said: $(cat "$work/submit.log")"
  [ "$(wait_for_end "$(job_of join)" 600)" = COMPLETED ] || fail "the join did not complete"
  "$farm" status "$out" >"$work/status.log" || fail "status failed"
  grep -q "segments: 3 of 3 done" "$work/status.log" && grep -q "joined: $out" "$work/status.log" ||
    fail "status said: $(cat "$work/status.log")"
  # The folder's segments are this capture's: other options are refused
  # before anything is submitted, and the video stays.
  if "$farm" submit "$out" "${capture[@]}" --crf 5 --segment-frames 120 >"$work/other.log" 2>&1; then
    fail "a submit with other options was taken"
  fi
  grep -q "holds the segments of another capture" "$work/other.log" || fail "other options: $(cat "$work/other.log")"
  [ -f "$out" ] || fail "a refused submit removed the video"
  ;;
killed)
  submit >"$work/submit.log" 2>&1 || { cat "$work/submit.log"; fail "submit failed"; }
  array=$(job_of segments)
  join=$(job_of join)
  # Segment 1's task, cancelled while it renders.
  for ((t = 0; t < 1500; t++)); do
    [ "$(state_of "${array}_1")" = RUNNING ] && [ -f "$segments/logs/seg-1.start" ] && break
    sleep 0.2
  done
  [ "$(state_of "${array}_1")" = RUNNING ] || fail "segment 1's task never ran"
  scancel "${array}_1"
  [ "$(wait_for_end "$join" 600)" = CANCELLED ] || fail "the join was not cancelled"
  [ ! -e "$out" ] || fail "a video was joined without segment 1"
  [ ! -e "$segments/seg-00001.mp4" ] && ! compgen -G "$segments/seg-00001.mp4.*.partial" >/dev/null || fail "segment 1 was left behind"
  "$farm" status "$out" >"$work/status.log" || fail "status failed"
  grep -q "segments: 2 of 3 done, 0 running, 0 waiting, 1 failed" "$work/status.log" &&
    grep -q "failed: segment 1 (frames 120-239, CANCELLED)" "$work/status.log" || fail "status said: $(cat "$work/status.log")"
  before=$(stat -c '%n %Y %s' "$segments/seg-00000.mp4" "$segments/seg-00002.mp4")
  # Run again: segment 1 alone is rendered, then the join.
  submit >"$work/submit.log" 2>&1 || { cat "$work/submit.log"; fail "submit failed"; }
  grep -q "2 of 3 segments already done; 1 submitted" "$work/submit.log" || fail "submit said: $(cat "$work/submit.log")"
  [ "$(wait_for_end "$(job_of join)" 600)" = COMPLETED ] || fail "the second join did not complete"
  [ "$(stat -c '%n %Y %s' "$segments/seg-00000.mp4" "$segments/seg-00002.mp4")" = "$before" ] ||
    fail "segments 0 and 2 were rendered again"
  ;;
*) fail "no case '$case_name'" ;;
esac

"$check" "$out" "$work/one.mp4" "$frames" 60 || fail "the joined video is not the one-machine render"
echo PASS
