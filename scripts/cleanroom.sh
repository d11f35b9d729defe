#!/usr/bin/env bash
# Runs the two commands of the README on a fresh, minimal Debian 12 root, as a
# new user would: ./run.sh --shot 60 f.png (the frame must show the terrain
# flight) and then ./test.sh. The exit status is theirs.
#
# The root is built once with debootstrap (variant minbase) from the Debian
# registry this machine's apt uses and kept as a tarball of the pristine root
# in the cache folder; every run unpacks it anew, so no run sees packages that
# an earlier run installed. Downloaded .deb files are kept in the cache too
# (downloads only: every run installs them anew).
#
# Only the committed tree goes in (git archive HEAD), with the shared/ folder
# that lies beside the repository.
#
# Usage: scripts/cleanroom.sh [--fresh] [--keep] [-- ARGS FOR test.sh]
#   --fresh  build the pristine root again instead of using the cached one
#   --keep   leave the run's root in place afterwards (its path is printed)
# Environment: VELMORROW_CACHE (default /var/cache/velmorrow), where the
#   pristine root, the downloads and the run's root live.
# Needs root (or sudo): it mounts /proc, /sys and /dev into the root.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
arguments=("$@")
cache=${VELMORROW_CACHE:-/var/cache/velmorrow}
suite=bookworm
fresh=0
keep=0
test_args=()
while [ $# -gt 0 ]; do
  case "$1" in
  --fresh) fresh=1 ;;
  --keep) keep=1 ;;
  --) shift; test_args=("$@"); break ;;
  *) echo "usage: cleanroom.sh [--fresh] [--keep] [-- ARGS FOR test.sh]" >&2; exit 2 ;;
  esac
  shift
done

if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=CI,VELMORROW_CACHE "$0" "${arguments[@]}"
fi

say() { echo "cleanroom: $*"; }
die() { echo "cleanroom: $*" >&2; exit 1; }

# ---------------------------------------------------------------------------
# The host's tools
# ---------------------------------------------------------------------------
host_tools=()
command -v debootstrap >/dev/null || host_tools+=(debootstrap)
command -v python3 >/dev/null || host_tools+=(python3)
command -v findmnt >/dev/null || host_tools+=(util-linux)
if [ ${#host_tools[@]} -gt 0 ]; then
  say "installing on this machine: ${host_tools[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${host_tools[@]}"
fi

# The Debian package sources this machine's apt uses, one "URL SUITE COMPONENT"
# line each, read from apt's own view of them (whatever file declares them).
debian_sources() {
  apt-cache policy | awk '
    $1 ~ /^[0-9]+$/ && $2 ~ /^(https?|file):/ && $3 ~ /\// { url = $2; split($3, part, "/"); next }
    $1 == "release" && url != "" {
      if ($2 ~ /(^|,)o=Debian(,|$)/ && part[1] ~ /^'"$suite"'(-|$)/) print url, part[1], part[2]
      url = ""
    }' | sort -u
}
sources=$(debian_sources)
if [ -z "$sources" ]; then
  apt-get update -q >/dev/null 2>&1 || true
  sources=$(debian_sources)
fi
[ -n "$sources" ] || die "this machine's apt knows no Debian $suite package source (see /etc/apt/sources.list.d)"
mirror=$(awk -v s="$suite" '$2 == s { print $1; exit }' <<<"$sources")
[ -n "$mirror" ] || die "this machine's apt has no source for Debian $suite itself"

# ---------------------------------------------------------------------------
# Mounts, and a removal that never reaches through one
# ---------------------------------------------------------------------------
# Every mount point at or below a folder, deepest first.
mounts_under() {
  findmnt -rn -o TARGET | awk -v top="$1" '$0 == top || index($0, top "/") == 1' | sort -r
}

# Removes a folder that this script made, refusing while anything is mounted
# at or below it: a recursive removal through a bind mount of /dev would wipe
# the machine's devices.
remove_tree() {
  local dir=$1
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  dir=$(cd "$dir" && pwd -P)
  case "$dir" in "$cache"/*) ;; *) die "refusing to remove $dir: not in $cache" ;; esac
  if [ -n "$(mounts_under "$dir")" ]; then
    echo "cleanroom: refusing to remove $dir, these are still mounted under it:" >&2
    mounts_under "$dir" >&2
    return 1
  fi
  rm -rf --one-file-system "$dir"
}

# Ends every process whose root is inside the folder (a test's X server, say),
# so that its mounts can go.
end_processes_in() {
  local dir=$1 link pid
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}; pid=${pid%/root}
    [ "$(readlink "$link" 2>/dev/null)" = "$dir" ] && kill -KILL "$pid" 2>/dev/null || true
  done
}

unmount_all() {
  local dir=$1 target
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  end_processes_in "$dir"
  for target in $(mounts_under "$dir"); do
    umount "$target" 2>/dev/null || umount -l "$target" 2>/dev/null || echo "cleanroom: cannot unmount $target" >&2
  done
}

run_root=""
build_dir=""
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if [ -n "$build_dir" ]; then
    unmount_all "$build_dir"
    remove_tree "$build_dir" || status=1
  fi
  if [ -n "$run_root" ]; then
    unmount_all "$run_root"
    if [ "$keep" = 1 ]; then
      say "kept the run's root in $run_root"
    else
      remove_tree "$run_root" || status=1
    fi
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# ---------------------------------------------------------------------------
# The pristine root, cached as a tarball
# ---------------------------------------------------------------------------
mkdir -p "$cache/debs/partial"
pristine="$cache/debian-$suite-minbase.tar"
if [ "$fresh" = 1 ] || [ ! -s "$pristine" ]; then
  say "building a minimal Debian $suite root from $mirror"
  build_dir=$(mktemp -d "$cache/debootstrap.XXXXXX")
  started=$SECONDS
  if ! debootstrap --variant=minbase "$suite" "$build_dir/root" "$mirror" >"$build_dir/log" 2>&1; then
    tail -n 20 "$build_dir/log" >&2
    if grep -qiE "Failed getting release file|Temporary failure|Could not resolve|Connection (refused|timed out)|unable to fetch" "$build_dir/log"; then
      die "cannot reach Debian's package registry at $mirror: the clean-room check needs it"
    fi
    die "debootstrap failed (log above)"
  fi
  tar -C "$build_dir/root" --numeric-owner -cf "$pristine.part" .
  mv "$pristine.part" "$pristine"
  unmount_all "$build_dir"
  remove_tree "$build_dir"
  build_dir=""
  say "pristine root cached in $pristine ($((SECONDS - started)) s)"
fi

# ---------------------------------------------------------------------------
# This run's root: the pristine one, the committed tree and shared/
# ---------------------------------------------------------------------------
run_root=$(mktemp -d "$cache/run.XXXXXX")
run_root=$(cd "$run_root" && pwd -P)
tar -C "$run_root" --numeric-owner -xf "$pristine"

# The same Debian sources and name resolution as this machine.
awk '{ print "deb", $1, $2, $3 }' <<<"$sources" >"$run_root/etc/apt/sources.list"
rm -f "$run_root"/etc/apt/sources.list.d/*
cp -L /etc/resolv.conf "$run_root/etc/resolv.conf" 2>/dev/null || true
cp -L /etc/hosts "$run_root/etc/hosts"

project="$run_root/src/velmorrow"
mkdir -p "$project"
git -C "$repo" archive HEAD | tar -x -C "$project"
if [ -d "$repo/../shared" ]; then
  cp -a "$repo/../shared" "$run_root/src/shared"
fi
say "committed tree $(git -C "$repo" rev-parse --short HEAD) in $project"

mount -t proc proc "$run_root/proc"
mount -t sysfs sysfs "$run_root/sys"
mount --bind /dev "$run_root/dev"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$run_root/dev/pts" 2>/dev/null \
  || mount --bind /dev/pts "$run_root/dev/pts"
mount -t tmpfs -o mode=1777 shm "$run_root/dev/shm"
mount --bind "$cache/debs" "$run_root/var/cache/apt/archives"

# Runs a command in the root as the user's shell would, with a clean
# environment: nothing from this machine's but CI.
in_root() {
  chroot "$run_root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI="${CI:-}" \
    /bin/bash -c 'cd /src/velmorrow && "$@"' in_root "$@"
}

# ---------------------------------------------------------------------------
# The two commands
# ---------------------------------------------------------------------------
started=$SECONDS
say "./run.sh --shot 60 f.png"
in_root ./run.sh --shot 60 f.png
python3 "$repo/scripts/check_frame.py" terrain "$project/f.png"
say "the show ran and rendered the terrain flight ($((SECONDS - started)) s)"

started=$SECONDS
say "./test.sh ${test_args[*]}"
status=0
in_root ./test.sh "${test_args[@]}" || status=$?
say "./test.sh exited with $status ($((SECONDS - started)) s)"
exit "$status"
