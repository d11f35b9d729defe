# Sourced, not run: the one way this tree installs Debian packages and builds
# libraries from Debian's own source packages. scripts/setup.sh takes the
# package install from here; scripts/windows-libs.sh and scripts/web-libs.sh
# the rest: which source versions to build (those of the Linux build's -dev
# packages), deb-src entries for the registry apt already uses, fetching and
# unpacking a source package (another revision of the same upstream version,
# said aloud, when the registry no longer serves the exact one), building it
# with CMake into a staging prefix, keeping its notices, and moving the
# prefix into place whole.
#
# The sourcing script sets `tool` (its name in messages) first; the library
# builders also set `repo`, `store` (the cache folder of their prefixes),
# `record` (the file name a prefix's contents are written to), `jobs`, and
# for cmake_build `configure_with` (a command that runs CMake's configure,
# such as emcmake, or nothing) and `configure_options`.

say() { echo "$tool: $*" >&2; }
die() { echo "$tool: $*" >&2; exit 1; }

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt_get() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }
updated=0
# Reads the registry's indexes again, once a run unless asked again.
refresh_apt() {
  apt_get update -q >&2 || die "apt-get update failed: is Debian's package registry reachable?"
  updated=1
}

# Installs the packages of the lists LIST... (one a line, # comments) that
# are not installed, with sudo when not root.
install_missing_packages() {
  local missing=() pkg status
  while read -r pkg; do
    case "$pkg" in '' | '#'*) continue ;; esac
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$pkg")
  done < <(cat "$@")
  [ ${#missing[@]} -gt 0 ] || return 0
  say "installing missing packages: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    # Said before apt runs: apt's failure would otherwise be blamed on the registry.
    command -v sudo >/dev/null ||
      die "installing packages needs root, and sudo is not installed: as root, apt-get install ${missing[*]}"
    sudo true || die "sudo refused: installing packages needs root (as root: apt-get install ${missing[*]})"
  fi
  refresh_apt
  apt_get install -y -q --no-install-recommends "${missing[@]}" >&2 || die "could not install ${missing[*]}"
}

# ---------------------------------------------------------------------------
# Which versions: those of the Linux build's -dev packages
# ---------------------------------------------------------------------------
# Prints "SOURCE VERSION" for a binary package: the installed one's source, or
# else the source of the version apt would install.
source_of() {
  local pkg=$1 status
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [ "$status" = "install ok installed" ]; then
    dpkg-query -W -f='${source:Package} ${source:Version}\n' "$pkg"
    return
  fi
  apt-cache show --no-all-versions "$pkg" 2>/dev/null | awk '
    $1 == "Package:" { name = $2 }
    $1 == "Version:" { version = $2 }
    $1 == "Source:" { source = $2; if ($3 ~ /^\(/) { sourceversion = $3; gsub(/[()]/, "", sourceversion) } }
    END {
      if (version == "") exit 1
      if (source == "") source = name
      if (sourceversion == "") sourceversion = version
      print source, sourceversion
    }'
}

# The libraries=(NAME:DEV-PACKAGE:ARCHIVE[,ARCHIVE]...) entries, in build
# order, give source_name[NAME] and source_version[NAME].
declare -A source_name source_version built
find_source_versions() {
  local entry name dev found
  for entry in "${libraries[@]}"; do
    IFS=: read -r name dev _ <<<"$entry"
    if ! found=$(source_of "$dev") && [ "$updated" = 0 ]; then
      refresh_apt
      found=$(source_of "$dev") || true
    fi
    [ -n "${found:-}" ] || die "apt knows no package $dev: which Debian registry does this machine use?"
    source_name[$name]=${found%% *}
    source_version[$name]=${found#* }
  done
}

# ---------------------------------------------------------------------------
# Debian's source packages: deb-src lines for the registry apt already uses
# ---------------------------------------------------------------------------
# The signed-by key file of the apt source entry FILE:N (the Nth stanza of a
# deb822 .sources file, the Nth line of a one-line .list file), if it has one:
# a deb-src line for the same site must name the same key, or apt refuses both.
signed_by_of() {
  local file=${1%:*} n=${1##*:}
  [ -r "$file" ] || return 0
  case "$file" in
  *.sources)
    awk -v n="$n" 'BEGIN { RS = ""; FS = "\n" }
      {
        real = 0
        for (i = 1; i <= NF; i++) if ($i !~ /^[ \t]*#/) real = 1
        if (!real || ++k != n) next
        for (i = 1; i <= NF; i++) if (tolower($i) ~ /^signed-by:/) {
          v = $i; sub(/^[^:]*:[ \t]*/, "", v); if (v ~ /^\//) print v; exit
        }
      }' "$file"
    ;;
  *)
    sed -n "${n}p" "$file" | sed -n 's/^[^[]*\[\([^]]*\)\].*/\1/p' | tr ' \t' '\n\n' |
      sed -n 's/^signed-by=\(\/.*\)/\1/p'
    ;;
  esac
}

# One deb-src line for each Debian package source apt uses (the origin is
# known once apt has read the registry's Release files).
deb_src_lines() {
  local site release component entry key_file
  apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT) $(SOURCESENTRY)' \
    'Identifier: Packages' 'Origin: Debian' |
    sort -u |
    while read -r site release component entry; do
      key_file=$(signed_by_of "$entry")
      echo "deb-src ${key_file:+[signed-by=$key_file] }$site $release $component"
    done
}

# Makes apt-get source work: when apt has no source entries, deb-src lines
# for the registry it uses, in /etc/apt/sources.list.d/velmorrow-deb-src.list.
enable_source_packages() {
  local src_list=/etc/apt/sources.list.d/velmorrow-deb-src.list lines
  if [ -z "$(apt-get indextargets --format '$(SITE)' 'Identifier: Sources' 2>/dev/null)" ]; then
    lines=$(deb_src_lines)
    if [ -z "$lines" ] && [ "$updated" = 0 ]; then
      refresh_apt
      lines=$(deb_src_lines)
    fi
    [ -n "$lines" ] || die "this machine's apt knows no Debian package source (see /etc/apt/sources.list.d)"
    say "adding Debian's source packages to apt in $src_list:"
    while read -r line; do say "  $line"; done <<<"$lines"
    {
      echo "# Debian's source packages, for the libraries the releases build from them (apt-get source)."
      echo "$lines"
    } | "${sudo[@]}" tee "$src_list" >/dev/null
    apt_get update -q >&2 || die "apt-get update failed after adding $src_list"
    updated=1
  fi
  # Source entries that apt has not read yet.
  if [ -z "$(apt-cache showsrc "${source_name[${libraries[0]%%:*}]}" 2>/dev/null)" ] && [ "$updated" = 0 ]; then
    refresh_apt
  fi
}

# ---------------------------------------------------------------------------
# Building: a scratch folder beside the prefixes, moved into place when all is built
# ---------------------------------------------------------------------------
# Makes cache folder DIR, writable by this user (made with sudo and handed
# over when it is root's).
own_folder() {
  if ! mkdir -p "$1" 2>/dev/null || [ ! -w "$1" ]; then
    "${sudo[@]}" mkdir -p "$1"
    "${sudo[@]}" chown "$(id -u):$(id -g)" "$1"
  fi
}

# Sets work (the scratch folder, removed on exit) and stage (the prefix being
# built in it).
open_scratch() {
  work=$(mktemp -d "$store/.build.XXXXXX")
  trap 'rm -rf --one-file-system "$work"' EXIT
  stage="$work/prefix"
  mkdir -p "$stage/lib/pkgconfig" "$stage/include" "$work/logs"
}

# Runs one library's step, its output into the library's log; on failure
# shows the log's tail and keeps the log beside the prefixes.
#   step NAME WHAT COMMAND...
step() {
  local name=$1 what=$2 log="$work/logs/$1.log"
  shift 2
  echo "+ $*" >>"$log"
  if ! "$@" >>"$log" 2>&1; then
    cp "$log" "$store/failed-$name.log"
    say "$name: $what failed; the end of its log ($store/failed-$name.log):"
    tail -n 40 "$log" | sed 's/^/  | /' >&2
    exit 1
  fi
}

# Fetches Debian's source package SOURCE at VERSION, or when the registry no
# longer serves that revision, the highest other one of the same upstream
# version, and unpacks it (Debian's patches applied) into folder DEST. Sets
# built_version.
#   fetch_source NAME SOURCE VERSION DEST
fetch_source() {
  local name=$1 source=$2 version=$3 dest=$4 upstream candidates attempt v u dir log="$work/logs/$1.log"
  upstream=${version#*:}
  upstream=${upstream%-*}
  candidates=$(
    echo "$version"
    apt-cache showsrc "$source" 2>/dev/null | awk '$1 == "Version:" { print $2 }' |
      while read -r v; do
        u=${v#*:}
        if [ "${u%-*}" = "$upstream" ] && [ "$v" != "$version" ]; then echo "$v"; fi
      done | sort -u | sort -r -V
  )
  attempt=0
  for v in $candidates; do
    attempt=$((attempt + 1))
    dir="$work/download/$name.$attempt"
    mkdir -p "$dir"
    # apt downloads as its own _apt user when it may write the folder.
    if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$dir"; fi
    echo "+ apt-get source --download-only $source=$v" >>"$log"
    if (cd "$dir" && apt-get source --download-only -q "$source=$v") >>"$log" 2>&1; then
      # dpkg-source puts the upstream tarball beside DEST. The .dsc's own
      # signature it cannot check without debian-keyring; apt has checked
      # the files against the registry's signed index.
      mkdir -p "$(dirname "$dest")"
      step "$name" "unpacking $source $v" dpkg-source -x "$dir"/*.dsc "$dest"
      built_version=$v
      [ "$v" = "$version" ] || say "$name: Debian's registry no longer serves $source $version; building $v"
      return 0
    fi
  done
  cp "$log" "$store/failed-$name.log"
  say "$name: apt-get source $source=$version failed (nor any other $upstream revision); the end of its log:"
  tail -n 20 "$log" | sed 's/^/  | /' >&2
  exit 1
}

# Keeps the notices of source package SOURCE, unpacked in SRC, in the stage
# (share/notices/SOURCE/): Debian's debian/copyright (the authors and licence
# of every file) and the upstream licence files at the top of its tree.
#   keep_notices NAME SOURCE SRC
keep_notices() {
  local name=$1 dest="$stage/share/notices/$2" src=$3
  [ -f "$src/debian/copyright" ] || die "$name: $2 has no debian/copyright: no notice to ship"
  mkdir -p "$dest/debian"
  cp "$src/debian/copyright" "$dest/debian/copyright"
  find "$src" -maxdepth 1 -type f \( -iname 'LICEN[CS]E*' -o -iname 'COPYING*' -o -iname 'COPYRIGHT*' \
    -o -iname 'README.ijg' \) -exec cp -t "$dest/" {} +
}

# Configures, builds and installs the CMake project in SRC into the stage,
# with the libraries staged so far.
#   cmake_build NAME SRC TARGET|- CMAKE_OPTIONS...
cmake_build() {
  local name=$1 src=$2 target=$3
  shift 3
  local build="$work/build/$name"
  step "$name" "configuring" "${configure_with[@]}" cmake -S "$src" -B "$build" -G "Unix Makefiles" \
    "${configure_options[@]}" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_PREFIX_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF \
    "$@"
  if [ "$target" = - ]; then
    step "$name" "building" nice -n 10 cmake --build "$build" --parallel "$jobs"
    step "$name" "installing" cmake --install "$build"
  else
    step "$name" "building" nice -n 10 cmake --build "$build" --parallel "$jobs" --target "$target"
  fi
}

# Fetches, unpacks and builds every library in turn (build_NAME, the
# sourcing script's), keeping each one's notices.
build_libraries() {
  local entry name started
  for entry in "${libraries[@]}"; do
    name=${entry%%:*}
    current=$name
    started=$SECONDS
    say "$name: fetching ${source_name[$name]} ${source_version[$name]}"
    built_version=""
    fetch_source "$name" "${source_name[$name]}" "${source_version[$name]}" "$work/src/$name"
    built[$name]=$built_version
    keep_notices "$name" "${source_name[$name]}" "$work/src/$name"
    say "$name: building"
    "build_$name"
    say "$name: built ${source_name[$name]} $built_version ($((SECONDS - started)) s)"
  done
}

# Writes the stage's record (what it holds; TITLE its first line) and moves
# the stage into place as the prefix. Every archive a library entry names
# must have been built. The record's library lines:
#   SOURCE BUILT-VERSION (VERSION-OF-THE-LINUX-BUILD) ARCHIVE...
place_prefix() {
  local title=$1 entry name archives archive
  # The staged .pc, .cmake and *-config files name the scratch folder; they
  # are to name the prefix's own place.
  grep -rlIF "$stage" "$stage" | while read -r file; do
    sed -i "s|$stage|$prefix|g" "$file"
  done
  {
    echo "# $title"
    echo "# from Debian's source packages: SOURCE VERSION-BUILT (VERSION-OF-THE-LINUX-BUILD) ARCHIVES"
    for entry in "${libraries[@]}"; do
      IFS=: read -r name _ archives <<<"$entry"
      for archive in ${archives//,/ }; do
        [ -f "$stage/$archive" ] || die "$name: $archive was not built"
      done
      echo "${source_name[$name]} ${built[$name]} (${source_version[$name]}) ${archives//,/ }"
    done
    echo "# the cache key $key covers:"
    echo "$manifest"
  } >"$stage/$record"
  rm -rf --one-file-system "$prefix"
  mv "$stage" "$prefix"
  touch "$prefix/.last-used"
  rm -f "$store"/failed-*.log
  say "all built in $((SECONDS - started_all)) s: $prefix ($(du -sh "$prefix" | cut -f1))"
}

# Writes FILE, the notices of the prefix's libraries (from the notices kept
# with them), of the installed packages PACKAGE... whose runtime pieces the
# program links, and of the lettering in the program's pictures (the DejaVu
# fonts' glyphs, as the Debian package's copyright gives it).
#   write_notices FILE PACKAGE...
write_notices() {
  local out=$1 arguments=() source built_version package
  shift
  while read -r source built_version _; do
    arguments+=(--source "$source" "$built_version" "$prefix/share/notices/$source")
  done < <(sed -n '/^# the cache key/q; /^#/d; p' "$prefix/$record")
  for package in "$@"; do arguments+=(--installed "$package"); done
  arguments+=(--lettering "$repo/packaging/copyright.in")
  python3 "$repo/scripts/third_party_notices.py" --output "$out" "${arguments[@]}" ||
    die "could not write the libraries' notices to $out"
}

# ---------------------------------------------------------------------------
# The cache: prefixes in use stay, for a while
# ---------------------------------------------------------------------------
# Marks a prefix as used now, so that the pruning after another key's build
# keeps it; under the shared use lock, so that the pruning never removes a
# prefix between this check and its use.
mark_used() {
  [ -f "$prefix/$record" ] || return 1
  # A cache that this user may not write is only read.
  { exec 8>>"$store/.use-lock"; } 2>/dev/null || return 0
  flock -s 8
  local found=0
  if [ -f "$prefix/$record" ]; then
    touch "$prefix/.last-used" 2>/dev/null || true
  else
    found=1
  fi
  exec 8>&-
  return "$found"
}

# Under the build lock no other run builds, so every other scratch folder is
# a killed run's; under the use lock no run is between its check and its use.
prune_prefixes() {
  local keep_days=${VELMORROW_CACHE_KEEP_DAYS:-3} dir
  case "$keep_days" in '' | *[!0-9]*) die "VELMORROW_CACHE_KEEP_DAYS is not a number of days: $keep_days" ;; esac
  exec 8>>"$store/.use-lock"
  flock 8
  for dir in "$store"/.build.*; do
    [ -d "$dir" ] && [ "$dir" != "$work" ] || continue
    say "removing a killed run's scratch folder $dir"
    rm -rf --one-file-system "$dir"
  done
  for dir in "$store"/*; do
    [ -d "$dir" ] && [ "$dir" != "$prefix" ] || continue
    [[ "$(basename "$dir")" =~ ^[0-9a-f]{16}$ ]] || continue
    # A prefix used within the last days (or of a run that cannot mark it) stays.
    if [ -n "$(find "$dir" -maxdepth 1 \( -name .last-used -o -name "$record" \) \
      -newermt "-$keep_days days" -print -quit)" ]; then
      say "keeping $dir: used within $keep_days days"
      continue
    fi
    say "removing $dir: no run has used its key for $keep_days days"
    rm -rf --one-file-system "$dir"
  done
  exec 8>&-
}
