#!/usr/bin/env bash
# Runs .ci/run in a minimal Debian 12 root (debootstrap --variant=minbase), on a fresh clone,
# to show that the project's own scripts install everything the build and the tests need:
# a full machine image hides packages that a bare Debian lacks.
#
# Usage (as root): scripts/check-bare-debian.sh [DIR [REVISION]]
#   DIR       where the roots live (default /var/tmp/lowrig-bare-debian):
#               DIR/base  the untouched minbase root, made once and reused
#               DIR/root  a copy of base made anew for every run (kept afterwards to look into)
#               DIR/logs  one log per run
#   REVISION  what to check out of this repository (default HEAD; uncommitted changes are
#             never part of the check)
# Environment:
#   LOWRIG_DEBIAN_MIRROR  Debian mirror for debootstrap (default: the host's apt sources)
#   LOWRIG_SHARED_DIR     folder copied beside the clone as shared/ (default: the repo's ../shared)
#   LOWRIG_SETARCH        auto|always|never: run without address randomisation (default auto)
# Exits with the exit status of .ci/run (or non-zero if the setup fails).
set -euo pipefail

usage() { sed -n '2,17s/^# \{0,1\}//p' "$0"; }
case "${1:-}" in -h|--help) usage; exit 0 ;; esac
[ $# -le 2 ] || { usage >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check-bare-debian: must run as root (debootstrap, mount, chroot)" >&2; exit 2; }

repo=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-/var/tmp/lowrig-bare-debian}
revision=${2:-HEAD}
shared=${LOWRIG_SHARED_DIR:-$repo/../shared}
setarch_mode=${LOWRIG_SETARCH:-auto}
suite=bookworm

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
base=$dir/base
root=$dir/root
mkdir -p "$dir/logs"
log=$dir/logs/run-$(date +%Y%m%d-%H%M%S).log

say() { echo "check-bare-debian: $*"; }
die() { echo "check-bare-debian: $*" >&2; exit 1; }

sha=$(git -C "$repo" rev-parse --verify --quiet "$revision^{commit}") || die "no such revision: $revision"

# The host's enabled Debian entries, one "URI SUITE COMPONENTS..." line per suite, from both the
# one-line (.list) and the deb822 (.sources) formats. Only bookworm suites are kept, so third-party
# repositories configured on the host never reach the root.
host_debian_entries() {
  local files=()
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && files+=("$f"); done
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && files+=("$f"); done
  [ ${#files[@]} -gt 0 ] || return 0
  awk -v suite_re="^$suite(-updates|-security|-backports)?$" '
    function flush(   i, j, nu, ns, u, s) {
      if (types ~ /(^| )deb( |$)/ && enabled !~ /^(no|false)$/) {
        nu = split(uris, u, " "); ns = split(suites, s, " ")
        for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++)
          if (s[j] ~ suite_re) print u[i], s[j], comps
      }
      types = uris = suites = comps = enabled = ""; field = ""
    }
    FNR == 1 { flush(); deb822 = (FILENAME ~ /\.sources$/) }
    /^[ \t]*#/ { next }
    !deb822 {
      sub(/#.*/, "")
      if ($1 != "deb") next
      i = 2
      if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      c = ""; for (k = i + 2; k <= NF; k++) c = c " " $k
      if ($(i + 1) ~ suite_re) print $i, $(i + 1), substr(c, 2)
      next
    }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { if (field == "uris") uris = uris " " $0; next }
    {
      key = tolower($1); sub(/:$/, "", key); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
      field = key
      if (key == "types") types = value
      else if (key == "uris") uris = value
      else if (key == "suites") suites = value
      else if (key == "components") comps = value
      else if (key == "enabled") enabled = tolower(value)
    }
    END { flush() }
  ' "${files[@]}" | awk '!seen[$0]++'
}

entries=$(host_debian_entries)
mirror=${LOWRIG_DEBIAN_MIRROR:-$(awk -v s="$suite" '$2 == s { print $1; exit }' <<<"$entries")}
[ -n "$mirror" ] || die "no $suite mirror in the host's apt sources; set LOWRIG_DEBIAN_MIRROR"

# --- The minimal root, made once -------------------------------------------------------------
# A marker tells a finished debootstrap from an interrupted one, which is thrown away.
if [ "$(cat "$base/.lowrig-bare-debian" 2>/dev/null)" != complete ]; then
  if [ -e "$base" ]; then
    [ -f "$base/.lowrig-bare-debian" ] || die "$base exists but was not made by this script"
    say "removing the unfinished root $base"
    rm -rf --one-file-system "$base"
  fi
  if ! command -v debootstrap >/dev/null; then
    say "installing debootstrap"
    { apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap; } \
      >>"$log" 2>&1 || die "could not install debootstrap; see $log"
  fi
  say "debootstrap --variant=minbase $suite from $mirror into $base"
  mkdir -p "$base"
  echo started >"$base/.lowrig-bare-debian"
  debootstrap --variant=minbase "$suite" "$base" "$mirror" >>"$log" 2>&1 ||
    die "debootstrap failed; see $log"
  echo complete >"$base/.lowrig-bare-debian"
fi

# --- A fresh copy for this run ---------------------------------------------------------------
mounted_under() { awk -v p="$1" '$5 == p || index($5, p "/") == 1 { print $5 }' /proc/self/mountinfo; }

# Ends processes still running inside the root (only ones this script started, e.g. a stray
# Xvfb), then unmounts what was mounted, deepest first.
in_root() {
  local pid
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" != "$root" ] || echo "${pid#/proc/}"
  done
}
cleanup() {
  local pids target
  pids=$(in_root)
  if [ -n "$pids" ]; then
    # shellcheck disable=SC2086  # one word per process id
    kill -TERM $pids 2>/dev/null || true
    for _ in 1 2 3 4 5; do sleep 1; [ -n "$(in_root)" ] || break; done
    pids=$(in_root)
    # shellcheck disable=SC2086
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
  fi
  mounted_under "$root" | sort -r | while read -r target; do
    umount "$target" 2>/dev/null || umount -l "$target" || true
  done
}

if [ -e "$root" ]; then
  cleanup  # a previous run that was killed before its own cleanup
  [ -z "$(mounted_under "$root")" ] || die "still mounted under $root"
  rm -rf --one-file-system "$root"
fi
say "copying the minimal root to $root"
cp -a "$base" "$root"
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# apt inside reaches the same Debian mirror as the host: its Debian entries (updates and security
# included, so that package versions match the host's), its proxy if it has one, and its name
# resolution.
components=$(awk -v s="$suite" '$2 == s { $1 = $2 = ""; print substr($0, 3); exit }' <<<"$entries")
{
  echo "deb $mirror $suite ${components:-main}"
  awk -v s="$suite" '$2 != s { print "deb " $0 }' <<<"$entries"
} >"$root/etc/apt/sources.list"
proxy=$(apt-config dump | grep -E '^Acquire::https?::Proxy' || true)
[ -z "$proxy" ] || echo "$proxy" >"$root/etc/apt/apt.conf.d/90host-proxy"
cp /etc/resolv.conf /etc/hosts "$root/etc/"
# Package scripts must not start daemons in a chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

mount --bind /proc "$root/proc"
mount --bind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount --bind /dev/shm "$root/dev/shm"

# A clean checkout made on the host, as CI makes it, so git need not be in the root; shared/
# beside it without write bits, as CI has it.
say "cloning $sha${revision:+ ($revision)} into /root/lowrig"
git clone --quiet --no-checkout "$repo" "$root/root/lowrig"
git -C "$root/root/lowrig" cat-file -e "$sha^{commit}" 2>/dev/null ||
  git -C "$root/root/lowrig" fetch --quiet "$repo" "$sha"
git -C "$root/root/lowrig" checkout --quiet --detach "$sha"
if [ -d "$shared" ]; then
  cp -r "$shared" "$root/root/shared"
  chmod -R a-w "$root/root/shared"
else
  say "warning: no $shared to copy beside the clone"
fi

# GCC 12's ThreadSanitizer fails with "unexpected memory mapping" when the kernel randomises
# more than 28 bits of mmap addresses; then the run goes without address randomisation.
use_setarch=false
case "$setarch_mode" in
  always) use_setarch=true ;;
  never) ;;
  auto) [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -le 28 ] || use_setarch=true ;;
  *) die "LOWRIG_SETARCH must be auto, always or never" ;;
esac
launcher=()
if $use_setarch; then
  launcher=(setarch "$(uname -m)" -R)
  say "vm.mmap_rnd_bits is above 28: running without address randomisation"
fi

# --- The run: like CI, as root, CI=true, no standard input, a plain environment ---------------
env_vars=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI=true
  LANG=C.UTF-8)
for v in http_proxy https_proxy no_proxy; do
  [ -z "${!v:-}" ] || env_vars+=("$v=${!v}")
done
say "running CI=true bash .ci/run in the root; log: $log"
start=$(date +%s)
status=0
# In the background, so that a signal to this script is handled at once (bash runs traps only
# between foreground commands); cleanup then ends what is left in the root.
"${launcher[@]}" chroot "$root" /usr/bin/env -i "${env_vars[@]}" \
  /bin/bash -c 'cd /root/lowrig && exec bash .ci/run' </dev/null >>"$log" 2>&1 &
wait "$!" || status=$?
elapsed=$(($(date +%s) - start))

# --- Summary ---------------------------------------------------------------------------------
echo
if [ "$status" -eq 0 ]; then
  say "PASSED: .ci/run exited 0 in a minimal Debian 12 root ($sha)"
else
  say "FAILED: .ci/run exited $status in a minimal Debian 12 root ($sha)"
fi
grep -E '^=== |tests passed|tests failed out of|^Total Test time' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "--- last lines of the log:"
  tail -n 25 "$log"
fi
say "wall time of .ci/run: $((elapsed / 60))m $((elapsed % 60))s; full log: $log"
exit "$status"
