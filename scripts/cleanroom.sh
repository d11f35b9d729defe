#!/usr/bin/env bash
# Runs the two commands of the README on a fresh, minimal Debian 12 root, as a
# new user would: ./run.sh --shot 60 f.png (the frame must show the terrain
# flight) and then ./test.sh. The exit status is theirs. When they pass, the
# .deb that the build makes must pass Debian's checker (lintian --pedantic: no
# error, no warning); then it is installed with apt into a second fresh root,
# where a user plays it from a login shell (a frame and a one-second clip from
# /, a frame from a folder holding another program's data/) and it is removed
# without a trace. Last, the same commit is built again in another folder,
# later, and must give the same package byte for byte.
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

# Every root this run made, and the debootstrap folder while it exists.
roots=()
build_dir=""
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if [ -n "$build_dir" ]; then
    unmount_all "$build_dir"
    remove_tree "$build_dir" || status=1
  fi
  local dir
  for dir in "${roots[@]}"; do
    unmount_all "$dir"
    keep_downloads "$dir"
    if [ "$keep" = 1 ]; then
      say "kept a root in $dir"
    else
      remove_tree "$dir" || status=1
    fi
  done
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# ---------------------------------------------------------------------------
# The pristine root, cached as a tarball
# ---------------------------------------------------------------------------
mkdir -p "$cache/debs"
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
# A run's roots: fresh copies of the pristine one
# ---------------------------------------------------------------------------
# Unpacks a fresh copy of the pristine root into a new folder, with this
# machine's Debian sources, name resolution and the cached downloads, mounts
# what programs expect; the folder is the last of roots.
make_root() {
  local dir
  dir=$(mktemp -d "$cache/run.XXXXXX")
  dir=$(cd "$dir" && pwd -P)
  roots+=("$dir")
  tar -C "$dir" --numeric-owner -xf "$pristine"
  awk '{ print "deb", $1, $2, $3 }' <<<"$sources" >"$dir/etc/apt/sources.list"
  rm -f "$dir"/etc/apt/sources.list.d/*
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
  cp -L /etc/hosts "$dir/etc/hosts"
  # Downloads only, as hard links: each root installs them anew.
  cp -aln "$cache/debs/." "$dir/var/cache/apt/archives/"
  mount -t proc proc "$dir/proc"
  mount -t sysfs sysfs "$dir/sys"
  # The machine's control groups, where a real system has them (Slurm's node
  # daemon in the farm's tests needs them); as slaves, so that unmounting
  # them here never reaches the machine's own.
  if mountpoint -q /sys/fs/cgroup; then
    mount --rbind /sys/fs/cgroup "$dir/sys/fs/cgroup"
    mount --make-rslave "$dir/sys/fs/cgroup"
  fi
  mount --bind /dev "$dir/dev"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$dir/dev/pts" 2>/dev/null \
    || mount --bind /dev/pts "$dir/dev/pts"
  mount -t tmpfs -o mode=1777 shm "$dir/dev/shm"
  # The Windows and web libraries, built from Debian's sources by the tests'
  # first run, and Emscripten's cache, kept between runs
  # (scripts/windows-libs.sh and scripts/web-libs.sh key them by their
  # versions): a run builds them only when they changed.
  local kept
  for kept in windows-libs web-libs emscripten; do
    mkdir -p "$cache/$kept" "$dir/var/cache/velmorrow/$kept"
    mount --bind "$cache/$kept" "$dir/var/cache/velmorrow/$kept"
  done
}

# Keeps the packages a root downloaded for the next run.
keep_downloads() {
  cp -aln "$1"/var/cache/apt/archives/*.deb "$cache/debs/" 2>/dev/null || true
}

# Runs a command in a root, in folder WHERE there, as the user's shell would:
# a clean environment with nothing of this machine's but CI.
#   in_root ROOT WHERE COMMAND...
in_root() {
  local dir=$1 where=$2
  shift 2
  chroot "$dir" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI="${CI:-}" \
    /bin/bash -c 'cd "$0" && "$@"' "$where" "$@"
}

# The builder's root: the committed tree and shared/ beside it.
make_root
builder=${roots[-1]}
project="$builder/src/velmorrow"
mkdir -p "$project"
git -C "$repo" archive HEAD | tar -x -C "$project"
# shared/ lies beside the repository, or beside the one a scratch clone was
# made from (git clone . /tmp/ci-check), as the build itself looks for it.
shared_dir="$repo/../shared"
if [ ! -d "$shared_dir" ]; then
  origin=$(git -C "$repo" remote get-url origin 2>/dev/null || true)
  [ -n "$origin" ] && [ -d "$origin/../shared" ] && shared_dir="$origin/../shared"
fi
if [ -d "$shared_dir" ]; then
  cp -a "$shared_dir" "$builder/src/shared"
fi
say "committed tree $(git -C "$repo" rev-parse --short HEAD) in $project"

# ---------------------------------------------------------------------------
# The two commands
# ---------------------------------------------------------------------------
started=$SECONDS
say "./run.sh --shot 60 f.png"
in_root "$builder" /src/velmorrow ./run.sh --shot 60 f.png
python3 "$repo/scripts/check_frame.py" terrain "$project/f.png"
say "the show ran and rendered the terrain flight ($((SECONDS - started)) s)"

started=$SECONDS
say "./test.sh ${test_args[*]}"
status=0
in_root "$builder" /src/velmorrow ./test.sh "${test_args[@]}" || status=$?
say "./test.sh exited with $status ($((SECONDS - started)) s)"
[ "$status" = 0 ] || exit "$status"

# ---------------------------------------------------------------------------
# The package: built in the builder's root and checked by lintian there,
# installed with apt into a second fresh root that has none of the build's
# packages, played by a user, removed
# ---------------------------------------------------------------------------
started=$SECONDS
say "cpack -G DEB"
in_root "$builder" /src/velmorrow/build cpack -G DEB >/dev/null
debs=("$project"/build/velmorrow_*_amd64.deb)
[ -f "${debs[0]}" ] || die "cpack made no velmorrow_*_amd64.deb"
deb=${debs[0]}
say "$(basename "$deb"): $(stat -c %s "$deb") bytes, sha256 $(sha256sum "$deb" | cut -d' ' -f1)"

# Debian's checker, installed by ./test.sh (scripts/test-packages.txt): any
# error or warning fails the run; info and pedantic tags are shown.
say "lintian --pedantic $(basename "$deb")"
in_root "$builder" /src/velmorrow/build lintian --pedantic --display-info --fail-on error,warning "$(basename "$deb")" \
  2> >(grep -v 'running with root privileges is not recommended' >&2) \
  || die "lintian found errors or warnings in $(basename "$deb")"

make_root
player=${roots[-1]}
cp "$deb" "$player/root/"
say "apt-get install ./$(basename "$deb") on a fresh root"
in_root "$player" /root env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
in_root "$player" /root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$(basename "$deb")" >/dev/null
in_root "$player" / dpkg-query -W -f='installed: ${Package} ${Version}, ${Installed-Size} KiB\n' velmorrow

# A user plays it, from a login shell: Debian's PATH for users has /usr/games,
# where the package puts the program.
in_root "$player" / useradd --create-home --shell /bin/bash player
home="$player/home/player"
as_player() {
  in_root "$player" / runuser --login player --command "$1"
}
say "as a user: $(as_player 'command -v velmorrow')"
say "velmorrow --shot 60 ~/f.png and --render ~/clip.mp4 --from 60 --to 61, from /"
as_player 'cd / && velmorrow --shot 60 ~/f.png'
python3 "$repo/scripts/check_frame.py" terrain "$home/f.png"
as_player 'cd / && velmorrow --render ~/clip.mp4 --from 60 --to 61 2>/dev/null'
python3 "$repo/scripts/check_clip.py" "$home/clip.mp4" 1

# Started from a folder that holds some other program's data/, the program
# passes it over and plays the installed show: the same frame as from /.
say "velmorrow --shot 60 other.png, from a folder with an unrelated data/"
as_player 'mkdir -p ~/other/data/levels && echo "[player]" > ~/other/data/settings.ini &&
  echo map > ~/other/data/levels/one.map && cd ~/other && velmorrow --shot 60 other.png'
cmp "$home/f.png" "$home/other/other.png" \
  || die "from a folder with an unrelated data/, the frame is not the installed show's"

# Removal leaves none of the package's files, and none of its folders that
# no other package owns.
in_root "$player" / sh -c 'dpkg-query -L velmorrow > /root/velmorrow.files'
in_root "$player" / env DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -q velmorrow >/dev/null
in_root "$player" / bash -c '
  left=0
  while read -r path; do
    [ "$path" = "/." ] && continue
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
      continue  # a folder other packages share
    fi
    echo "left behind: $path" >&2
    left=1
  done < /root/velmorrow.files
  exit $left'
say "the package installed, played from / and left nothing behind ($((SECONDS - started)) s)"

# ---------------------------------------------------------------------------
# The package again: the same commit exported to another folder and built in
# another build directory, minutes later, under another umask and time zone,
# without the tests. The two packages must be the same byte for byte; when
# they are not, every file inside that differs is named, with how.
# ---------------------------------------------------------------------------
started=$SECONDS
again="$builder/src/again/velmorrow"
mkdir -p "$again"
git -C "$repo" archive HEAD | tar -x -C "$again"
say "the package again: /src/again/velmorrow built in /src/again/build (umask 002, TZ=UTC-14)"
if ! in_root "$builder" /src/again/velmorrow bash -c 'umask 002 && export TZ=UTC-14 &&
    cmake -S . -B ../build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORROW_BUILD_TESTS=OFF &&
    cmake --build ../build --parallel "$(nproc)" && cd ../build && cpack -G DEB' >"$builder/src/again/log" 2>&1; then
  tail -n 30 "$builder/src/again/log" >&2
  die "the second build of the package failed (log above)"
fi
name=$(basename "$deb")
[ -f "$builder/src/again/build/$name" ] || die "the second build made no $name"
in_root "$builder" / python3 /src/velmorrow/scripts/compare_debs.py "/src/velmorrow/build/$name" "/src/again/build/$name" \
  || die "two builds of commit $(git -C "$repo" rev-parse --short HEAD) made different packages"
say "the second build made the same package ($((SECONDS - started)) s)"
