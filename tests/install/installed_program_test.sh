#!/usr/bin/env bash
# Installs the build to a fresh prefix and uses it from another working folder as a user would: the
# program, its driver and plugin found relative to itself, the C interface through pkg-config, and a
# broken driver at the prefix reported by file and symbol.
# Usage: installed_program_test.sh BUILD_DIR WINDOW_PROBE DRIVER_ERROR_TEXT INCOMPLETE_DRIVER
set -euo pipefail
build=$1 window_probe=$2 driver_error_text=$3 incomplete_driver=$4
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
server= program=
# A check that fails part-way must not leave the display server holding the test's output open.
trap 'for child in $program $server; do kill "$child" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
failures=0

fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
expect_in() {  # text expected description
  case "$1" in *"$2"*) ;; *) fail "$3: expected \"$2\" in: $1" ;; esac
}

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libtovanek-daq.so.*' -type f | head -n 1)")
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"

# Layout: versioned driver, private plugin folder, header and relocatable pkg-config file.
soname=$(objdump -p "$libdir/libtovanek-daq.so" | awk '/SONAME/ { print $2 }')
[ "$soname" = libtovanek-daq.so.0 ] || fail "driver SONAME is '$soname'"
[ -f "$libdir/tovanek/libtovanek-daq-iio.so" ] || fail "no IIO plugin in $libdir/tovanek"
[ -f "$prefix/include/tovanek_daq.h" ] || fail "header not installed"
[ -f "$prefix/share/man/man1/tovanek.1" ] || fail "manual page not installed"

# A C program built against the installed driver through pkg-config, as another project would.
export PKG_CONFIG_PATH=$libdir/pkgconfig
cc ${CFLAGS:-} -o read_once "$source_dir/examples/read_once.c" $(pkg-config --cflags --libs tovanek-daq) || fail "read_once does not build"
[ ! -x read_once ] || expect_in "$(LD_LIBRARY_PATH=$libdir TOVANEK_DAQ_IIO=0 ./read_once 2>&1)" "Sim1/ai1 =" "read_once"
# Most machines have no IIO converters, and then the driver and its plugin say nothing at all.
if [ -x read_once ] && [ ! -e /sys/bus/iio/devices ]; then
  printed=$(env -u TOVANEK_DAQ_IIO -u TOVANEK_DAQ_CONFIG LD_LIBRARY_PATH="$libdir" ./read_once 2>&1 >/dev/null)
  [ -z "$printed" ] || fail "the driver printed on a machine without IIO converters: $printed"
fi

# --version and --help need neither a display nor the driver; an unknown option is a usage error.
without_display=(env -u DISPLAY -u WAYLAND_DISPLAY TOVANEK_DAQ_LIBRARY=/nonexistent/driver.so)
expect_in "$("${without_display[@]}" "$prefix/bin/tovanek" --version)" "tovanek " "--version"
expect_in "$("${without_display[@]}" "$prefix/bin/tovanek" --help)" "TOVANEK_PANEL_FILE" "--help"
status=0
errors=$("${without_display[@]}" "$prefix/bin/tovanek" --no-such-option 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || fail "unknown option ends with $status, not 2"
[ "$(printf '%s\n' "$errors" | wc -l)" -eq 1 ] || fail "unknown option: more than one line: $errors"

# The installed program brings up its window, with the panel built into it, on a display of its own.
# The server names its display once it serves it, with a newline at the end; a loaded machine may
# take a while to get there. Without -noreset it would reset each time its last client left, and
# refuse connections meanwhile: the probes here come and go.
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/server.log" &
server=$!
for _ in $(seq 300); do [ "$(wc -l <"$scratch/display")" -ge 1 ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$scratch/display")
if "$window_probe" "" 30; then
  XDG_CONFIG_HOME="$scratch/config" TOVANEK_DAQ_IIO=0 QT_QPA_PLATFORM=xcb "$prefix/bin/tovanek" &
  program=$!
  "$window_probe" Tovanek 30 || fail "the installed program showed no window"
  kill -TERM "$program" 2>/dev/null || true
  status=0
  wait "$program" || status=$?
  program=
  [ "$status" -eq 0 ] || fail "the installed program ended with $status after SIGTERM"
else
  fail "the display server did not come up: $(cat "$scratch/server.log")"
fi
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
server=

# A broken driver found at the prefix: the error text names the file and what is wrong with it.
cp "$driver_error_text" "$prefix/bin/driver_error_text"
driver=$libdir/libtovanek-daq.so.0
rm -f "$driver"
echo "not a library" >"$driver"
expect_in "$("$prefix/bin/driver_error_text")" "$driver: " "driver that is not a library"
# Without /proc, as in a bare chroot, the program still finds its own driver, never one found by name.
# A sanitizer run cannot work without /proc, so this part is the plain build's.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  echo "note: sanitizer run, so the program is not tried without /proc"
elif unshare --mount --propagation private true 2>/dev/null; then
  hidden_proc=$(unshare --mount --propagation private sh -c 'mount -t tmpfs no-proc /proc && exec "$0"' \
                "$prefix/bin/driver_error_text")
  expect_in "$hidden_proc" "$driver: " "driver that is not a library, without /proc"
else
  echo "note: without root no private mount namespace, so the program is not tried without /proc"
fi
cp "$incomplete_driver" "$driver"
expect_in "$("$prefix/bin/driver_error_text")" "$driver: it does not export DaqAddVoltageChannels" "incomplete driver"

[ "$failures" -eq 0 ] && echo "installed program: all checks passed"
exit $((failures > 0))
