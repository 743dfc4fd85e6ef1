#!/usr/bin/env bash
# Runs COMMAND as root inside a small virtual machine whose kernel has uhid and hidraw: Debian's
# kernel booted by Debian's qemu with a busybox initramfs made here, this machine's root file
# system shared read-only (so the same programs run unchanged), tmpfs on /tmp, /var/tmp, /run and
# /root (the repository stays visible wherever it lies), and the uhid and hid-generic modules
# loaded. Prints COMMAND's output and returns its exit status. No image is downloaded.
#
#   scripts/run-in-vm.sh COMMAND...
#
# Exit status 125: the virtual machine could not start (no qemu, no kernel, no busybox, or it did
# not boot); 124: COMMAND did not finish within LOWRIG_VM_TIMEOUT seconds (default 900).
# COMMAND runs in the current folder, with PATH, LANG and every LOWRIG_*, GTEST_* and *SAN_OPTIONS
# variable of this environment, and HOME=/root. LOWRIG_VM_ACCEL=kvm or tcg chooses the
# accelerator; by default KVM when /dev/kvm can be used and it boots, else TCG. The kernel's log
# goes to $LOWRIG_VM_CONSOLE when set.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: scripts/run-in-vm.sh COMMAND..." >&2
  exit 2
fi

cannotStart() {
  echo "run-in-vm: the virtual machine cannot start: $*" >&2
  exit 125
}

qemu=$(command -v qemu-system-x86_64 || true)
[ -n "$qemu" ] || cannotStart "qemu-system-x86_64 is not installed (Debian package qemu-system-x86)"
busybox=/bin/busybox
if ! [ -x "$busybox" ] || ! file -L "$busybox" 2>/dev/null | grep -q "statically linked"; then
  busybox=$(command -v busybox.static || true)
fi
if [ -z "$busybox" ] || ! [ -x "$busybox" ]; then
  cannotStart "no static busybox (Debian package busybox-static)"
fi
kernel=$(ls -1 /boot/vmlinuz-* 2>/dev/null | sort -V | tail -n 1 || true)
[ -n "$kernel" ] && [ -r "$kernel" ] || cannotStart "no readable kernel in /boot (Debian package linux-image-amd64)"
version=${kernel#/boot/vmlinuz-}
[ -d "/lib/modules/$version" ] || cannotStart "no modules for kernel $version"

repo=$(cd "$(dirname "$0")/.." && pwd -P)
work=$(mktemp -d "${TMPDIR:-/tmp}/lowrig-vm.XXXXXX")
qemuPid=""
cleanup() {
  if [ -n "$qemuPid" ]; then kill "$qemuPid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The initramfs: busybox, the modules in the order their dependencies need, the command and what
# runs it once the host's root is the root.
root="$work/initramfs"
mkdir -p "$root/bin" "$root/modules" "$root/proc" "$root/sys" "$root/dev" "$root/host"
cp "$busybox" "$root/bin/busybox"
modules=()
for module in virtio_pci 9pnet_virtio 9p uhid hid_generic; do
  while read -r verb path _; do
    [ "$verb" = insmod ] || continue
    name=$(basename "$path")
    case " ${modules[*]-} " in *" $name "*) continue ;; esac
    cp "$path" "$root/modules/$name"
    modules+=("$name")
  done < <(modprobe -S "$version" --show-depends "$module" 2>/dev/null || true)
done
[ ${#modules[@]} -gt 0 ] || cannotStart "modprobe does not know the modules of kernel $version"

{
  echo "cd $(printf '%q' "$PWD") 2>/dev/null || cd /"
  echo "export HOME=/root"
  while IFS= read -r name; do
    printf 'export %s=%q\n' "$name" "${!name}"
  done < <(compgen -e | grep -E '^(PATH|LANG|LC_ALL|LOWRIG_.*|GTEST_.*|[A-Z]+SAN_OPTIONS)$' || true)
  printf '%q ' "$@"
  echo
} >"$root/command"

cat >"$root/init" <<EOF
#!/bin/busybox sh
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t sysfs sys /sys
/bin/busybox mount -t devtmpfs dev /dev
for module in ${modules[*]}; do /bin/busybox insmod /modules/\$module; done
/bin/busybox mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144,cache=loose host /host || /bin/busybox poweroff -f
for port in ttyS1 ttyS2; do /bin/busybox stty -F /dev/\$port raw -echo; done
echo started >/dev/ttyS2
/bin/busybox mount -t proc proc /host/proc
/bin/busybox mount -t sysfs sys /host/sys
/bin/busybox mount -t devtmpfs dev /host/dev
/bin/busybox mkdir -p /host/dev/pts /host/dev/shm
/bin/busybox mount -t devpts devpts /host/dev/pts
# The repository stays visible where a tmpfs would hide it (a clone in /tmp or /root).
/bin/busybox mkdir -p /kept
/bin/busybox mount -o bind /host$(printf '%q' "$repo") /kept
for place in tmp var/tmp run root dev/shm; do
  /bin/busybox mount -t tmpfs -o mode=1777 tmpfs /host/\$place
  case $(printf '%q' "$repo")/ in /\$place/*)
    /bin/busybox mkdir -p /host$(printf '%q' "$repo")
    /bin/busybox mount -o bind /kept /host$(printf '%q' "$repo") ;;
  esac
done
/bin/busybox chmod 0700 /host/root
/bin/busybox cp /command /host/run/vm-command
/bin/busybox cp /bin/busybox /host/run/busybox
/bin/busybox cp /finish /host/run/vm-finish
# The host's root becomes the root (not a chroot): udev's tools refuse to act inside a chroot.
exec /bin/busybox switch_root /host /run/busybox sh /run/vm-finish
EOF
cat >"$root/finish" <<'EOF'
/bin/bash /run/vm-command >/dev/ttyS1 2>&1 </dev/null
echo "status $?" >/dev/ttyS2
/run/busybox sync
/run/busybox poweroff -f
EOF
chmod +x "$root/init"
(cd "$root" && find . | "$busybox" cpio -o -H newc 2>/dev/null) >"$work/initramfs.cpio" ||
  cannotStart "cannot make the initramfs"

# Whether a KVM guest boots is found out once per boot of this machine: on some hosts /dev/kvm
# opens but a nested guest hangs early in its boot.
kvmVerdict="${TMPDIR:-/tmp}/lowrig-vm-kvm.$(id -u).$(cat /proc/sys/kernel/random/boot_id 2>/dev/null || echo unknown)"
accelerators=()
case "${LOWRIG_VM_ACCEL:-}" in
  kvm | tcg) accelerators=("$LOWRIG_VM_ACCEL") ;;
  "")
    if [ -r /dev/kvm ] && [ -w /dev/kvm ] && [ "$(cat "$kvmVerdict" 2>/dev/null)" != fails ]; then
      accelerators=(kvm tcg)
    else
      accelerators=(tcg)
    fi
    ;;
  *) cannotStart "LOWRIG_VM_ACCEL must be kvm or tcg" ;;
esac

timeoutSeconds=${LOWRIG_VM_TIMEOUT:-900}
console=${LOWRIG_VM_CONSOLE:-$work/console.log}
# A KVM guest that does not boot is given this long to show it started before TCG is tried.
kvmStartSeconds=20

for accel in "${accelerators[@]}"; do
  : >"$work/output"
  : >"$work/status"
  cpus=2
  [ "$accel" = tcg ] && accelOption=tcg,thread=multi || accelOption=kvm
  "$qemu" -accel "$accelOption" -m 1536 -smp "$cpus" -nodefaults -no-user-config -display none \
    -kernel "$kernel" -initrd "$work/initramfs.cpio" \
    -append "console=ttyS0 panic=-1 quiet loglevel=3 rdinit=/init" -no-reboot \
    -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
    -serial "file:$console" -serial "file:$work/output" -serial "file:$work/status" \
    >"$work/qemu.log" 2>&1 &
  qemuPid=$!
  tail -n +1 -f --pid="$qemuPid" "$work/output" &
  tailPid=$!
  started=""
  elapsed=0
  while kill -0 "$qemuPid" 2>/dev/null; do
    if [ -z "$started" ] && grep -q started "$work/status"; then started=yes; fi
    if [ -z "$started" ] && [ "$accel" = kvm ] && [ ${#accelerators[@]} -gt 1 ] &&
      [ "$elapsed" -ge $((kvmStartSeconds * 10)) ]; then
      echo fails >"$kvmVerdict" || true
      break
    fi
    if [ "$elapsed" -ge $((timeoutSeconds * 10)) ]; then break; fi
    sleep 0.1
    elapsed=$((elapsed + 1))
  done
  kill "$qemuPid" 2>/dev/null || true
  wait "$qemuPid" 2>/dev/null || true
  qemuPid=""
  wait "$tailPid" 2>/dev/null || true
  if grep -q started "$work/status"; then
    statusLine=$(tr -d '\r' <"$work/status" | grep '^status ' || true)
    if [ -z "$statusLine" ]; then
      echo "run-in-vm: the command did not finish within $timeoutSeconds s" >&2
      exit 124
    fi
    exit "${statusLine#status }"
  fi
done
tail -n 5 "$work/qemu.log" "$console" >&2 2>/dev/null || true
cannotStart "it did not boot"
