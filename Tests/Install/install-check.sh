#!/usr/bin/env bash
# Checks the editor as a user gets it.
# usage: install-check.sh files|start|package BUILD APP_ID
#   files:   `cmake --install` into a temporary prefix gives every file, and the desktop entry and
#            the AppStream metainfo pass their validators
#   start:   the installed editor, on the simulated device, finds its resources, shows its window
#            with the device's values and quits on SIGTERM with status 0
#   package: the Debian package from CPack holds every file, its maintainer scripts and its
#            run-time dependencies
set -euo pipefail
mode=$1 build=$2 id=$3
here=$(cd "$(dirname "$0")" && pwd)

if [ "$mode" = start ] && [ -z "${LOWRIG_INSTALL_CHECK_DISPLAY:-}" ]; then
  LOWRIG_INSTALL_CHECK_DISPLAY=1 exec "$here/../../scripts/lib/with-own-display.sh" 1280x900 "$0" "$@"
fi

work=$(mktemp -d)
cleanup() {
  if declare -F session_stop >/dev/null; then session_stop; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The installed layout, relative to the prefix.
icon_sizes=(48 64 128 256 512)
expected=(
  bin/lowrig-editor
  bin/lowrig-tool
  share/lowrig-editor/resources.bin
  lib/udev/rules.d/69-lowrig.rules
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
)
for size in "${icon_sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done

install_into() {
  cmake --install "$build" --prefix "$1" >/dev/null || fail "cmake --install into $1"
}

case "$mode" in
files)
  prefix="$work/prefix"
  install_into "$prefix"
  for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "no $file in the prefix"
  done
  for program in bin/lowrig-editor bin/lowrig-tool; do
    [ -x "$prefix/$program" ] || fail "$program is not executable"
  done
  for size in "${icon_sizes[@]}"; do
    actual=$(identify -format '%m %wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
    [ "$actual" = "PNG ${size}x${size}" ] || fail "the ${size} pixel icon is $actual"
  done
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
  grep -q '<release version="1.2.1.0"' "$prefix/share/metainfo/$id.metainfo.xml" || fail "no release 1.2.1.0"
  "$prefix/bin/lowrig-tool" --help >/dev/null || fail "the installed lowrig-tool does not run"
  ;;
start)
  prefix="$work/prefix"
  install_into "$prefix"
  source "$here/../../scripts/lib/editor-session.sh"
  # Found on PATH by its bare name, as the desktop entry starts it.
  PATH="$prefix/bin:$PATH" session_start lowrig-editor "$work/session"
  show_log() {
    echo "--- editor log" >&2
    cat "$SESSION_LOG" >&2
  }
  session_await "the window" 20 session_find_window || { show_log; fail "no window"; }
  session_await "the device's values on screen" 30 session_shows_values || { show_log; fail "the values never showed"; }
  if session_log_has "Failed to (get fs path|open resource file)"; then
    show_log
    fail "the installed editor did not find share/lowrig-editor/resources.bin"
  fi
  kill -TERM "$SESSION_PID"
  session_await "the editor to exit" 20 session_has_exited || { show_log; fail "SIGTERM did not quit"; }
  wait "$SESSION_PID" || { show_log; fail "the editor exited with status $?"; }
  ;;
package)
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null || fail "cpack -G DEB"
  deb="$work/package/lowrig-editor_1.2.1.0_amd64.deb"
  [ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/package")"
  listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
  for file in "${expected[@]}"; do
    grep -qx "\./usr/$file" <<<"$listing" || fail "the package lacks /usr/$file"
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libcurl4 libexpat1 libfreetype6 libhidapi-hidraw0 libx11-6 libxext6 libxrandr2 fonts-dejavu-core; do
    grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
  done
  dpkg-deb -e "$deb" "$work/control"
  grep -q "udevadm control --reload-rules" "$work/control/postinst" || fail "postinst does not reload udev rules"
  [ -x "$work/control/postinst" ] || fail "postinst is not executable"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "install-check $mode: passed"
