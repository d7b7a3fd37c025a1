#!/usr/bin/env bash
# Unpacks the three Debian packages into one scratch root and uses them as installed, without root: the
# split must still give each part what it finds at run time (the program its driver, the driver its IIO
# plugin, another program the header, link and pkg-config file), and the driver's interface must be only
# its C functions, which its symbols file then pins.
# Usage: debian_packages_test.sh FOLDER_WITH_DEBS
set -euo pipefail
debs=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
failures=0

fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
deb() { ls "$debs/$1"_*.deb; }

for package in tovanek libtovanek-daq0 libtovanek-daq-dev; do
  dpkg-deb -x "$(deb "$package")" "$root"
done
version=$(dpkg-deb -f "$(deb tovanek)" Version)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=$root/usr/lib/$multiarch

# The program opens the driver with dlopen, which dpkg-shlibdeps cannot see.
case "$(dpkg-deb -f "$(deb tovanek)" Depends)" in
  *"libtovanek-daq0 (= $version)"*) ;;
  *) fail "tovanek does not depend on libtovanek-daq0 (= $version)" ;;
esac
dpkg-deb -c "$(deb libtovanek-daq0)" | grep -q 'libtovanek-daq\.so$' && fail "the link for building is in the library package"

# Standard C++ instantiations exported by accident would change with the compiler and break the symbols file.
exported=$(nm -D --defined-only "$libdir/libtovanek-daq.so.0" | awk '{ print $3 }' | grep -v '^Daq' || true)
[ -z "$exported" ] || fail "the driver exports more than its C functions: $exported"
listed=$({ dpkg-deb -I "$(deb libtovanek-daq0)" symbols || true; } | awk '/^ / { sub(/@.*/, "", $1); print $1 }' | sort)
header=$(grep -o 'Daq[A-Za-z]*(' "$root/usr/include/tovanek_daq.h" | tr -d '(' | sort -u)
[ "$listed" = "$header" ] || fail "symbols file and header differ: $(diff <(echo "$listed") <(echo "$header") || true)"

expect_in() {  # text expected description
  case "$1" in *"$2"*) ;; *) fail "$3: expected \"$2\" in: $1" ;; esac
}
without_display=(env -u DISPLAY -u WAYLAND_DISPLAY)
expect_in "$("${without_display[@]}" "$root/usr/bin/tovanek" --version)" "tovanek " "tovanek --version"
recorded=$(TOVANEK_DAQ_IIO=0 "$root/usr/bin/tovanek-record" --channels Sim1/ai0 --interval 10 --duration 0.2 --output - 2>&1) ||
  fail "tovanek-record failed: $recorded"
expect_in "$recorded" "A Sim1/ai0 [V]" "tovanek-record"
expect_in "$("$root/usr/bin/tovanek-convert" --version)" "tovanek-convert " "tovanek-convert --version"
[ -f "$root/usr/share/man/man1/tovanek-convert.1.gz" ] || fail "tovanek-convert's manual page is not in the package"

# Another program builds against the development package through pkg-config and runs on the library
# package, whose driver then finds the IIO plugin in its own folder.
cd "$scratch"
PKG_CONFIG_PATH=$libdir/pkgconfig cc -o read_once "$source_dir/examples/read_once.c" \
  $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs tovanek-daq) || fail "read_once does not build"
if [ -x read_once ]; then
  expect_in "$(LD_LIBRARY_PATH=$libdir TOVANEK_DAQ_IIO=0 ./read_once 2>&1)" "Sim1/ai1 =" "read_once"
  expect_in "$(env -u TOVANEK_DAQ_IIO_PLUGIN LD_LIBRARY_PATH="$libdir" LD_DEBUG=files ./read_once 2>&1)" \
    "file=$libdir/tovanek/libtovanek-daq-iio.so" "the IIO plugin loaded by the driver"
fi

[ "$failures" -eq 0 ] && echo "Debian packages: all checks passed"
exit $((failures > 0))
