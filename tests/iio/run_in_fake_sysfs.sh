#!/bin/bash
# Runs a command in a private mount and network namespace where /sys/bus holds a fake IIO tree.
#
# Usage: run_in_fake_sysfs.sh [--iiod] [--without-libiio] [--device-nodes]
#                             [--run-outside-if-unavailable] [--] command [argument ...]
#
#   --iiod   also serve the fake tree with iiod on 127.0.0.1 (default port); the namespace has
#            its own loopback, so nothing outside it can reach that daemon.
#   --without-libiio
#            make libiio unloadable inside the namespace (an empty file over it), as on a
#            machine where it is not installed.
#   --device-nodes
#            put a tmpfs over /dev holding only null, zero, full, random, urandom and tty from
#            the real one, so that tests can make device nodes there (a FIFO standing in for an
#            IIO device's /dev/iio:deviceN) without touching this machine's /dev.
#   --run-outside-if-unavailable
#            where the namespace cannot be made, run the command as it is (with
#            TOVANEK_FAKE_SYSFS_UNAVAILABLE saying why) instead of exiting with 77, so that
#            test programs can list their tests and skip them with the reason.
#
# Inside, TOVANEK_FAKE_SYSFS names the fake devices folder (writable, so tests can add, change
# or remove devices) and TOVANEK_IIOD names the iiod program; with --device-nodes,
# TOVANEK_FAKE_DEV names the writable /dev. Exits with the command's status,
# or 77 (the "skipped" code of ctest) when the namespace cannot be made, as for anyone but root.
set -u

start_iiod=0
hide_libiio=0
device_nodes=0
run_outside=0
while [ $# -gt 0 ]; do
    case "$1" in
        --iiod) start_iiod=1; shift ;;
        --without-libiio) hide_libiio=1; shift ;;
        --device-nodes) device_nodes=1; shift ;;
        --run-outside-if-unavailable) run_outside=1; shift ;;
        --) shift; break ;;
        *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "usage: $0 [--iiod] [--without-libiio] [--device-nodes] [--run-outside-if-unavailable] [--] command [argument ...]" >&2
    exit 2
fi

# A missing tool is named here rather than showing up later as a daemon that does not answer.
require() {  # program package
    command -v "$1" >/dev/null || [ -x "/usr/sbin/$1" ] || { echo "$0: needs '$1' (Debian package $2)" >&2; exit 1; }
}
require ip iproute2
require unshare util-linux
[ "$start_iiod" = 1 ] && require iiod iiod
iiod_program=$(command -v iiod || echo /usr/sbin/iiod)

write() {  # write <file> <value>
    mkdir -p "$(dirname "$1")" && printf '%s\n' "$2" > "$1"
}

# A fresh tmpfs at /sys/bus; where /sys has no bus folder (a chroot without sysfs mounted), a tmpfs
# over /sys first, so that the tests run there too.
mount_fake_bus() {
    if [ ! -d /sys/bus ]; then
        mount -t tmpfs tovanek-fake-sys /sys && mkdir /sys/bus || return 1
    fi
    mount -t tmpfs tovanek-fake-sysfs /sys/bus
}

make_fake_tree() {
    local devices=/sys/bus/iio/devices
    mount_fake_bus || return 1
    # Two devices of one name: a 12-bit converter that gives its own range, and one with
    # per-channel scales and no range.
    write "$devices/iio:device0/name" ads1015
    write "$devices/iio:device0/in_voltage0_raw" 1000
    write "$devices/iio:device0/in_voltage1_raw" -500
    write "$devices/iio:device0/in_voltage2_raw" 0
    write "$devices/iio:device0/in_voltage3_raw" 2047
    write "$devices/iio:device0/in_voltage_scale" 2
    write "$devices/iio:device0/in_voltage_offset" 0
    write "$devices/iio:device0/in_voltage_raw_available" "[-2048 1 2047]"
    write "$devices/iio:device1/name" ads1015
    write "$devices/iio:device1/in_voltage0_raw" 100
    write "$devices/iio:device1/in_voltage1_raw" 200
    write "$devices/iio:device1/in_voltage0_scale" 0.5
    write "$devices/iio:device1/in_voltage1_scale" 0.25
    # A device without voltage inputs, which the driver leaves out.
    write "$devices/iio:device2/name" tmp117
    write "$devices/iio:device2/in_temp_raw" 2900
    write "$devices/iio:device2/in_temp_scale" 7.8125
}

wait_for_iiod() {
    for _ in $(seq 50); do
        if (exec 3<>/dev/tcp/127.0.0.1/30431) 2>/dev/null; then
            return 0
        fi
        sleep 0.1
    done
    echo "$0: iiod did not start listening on 127.0.0.1:30431" >&2
    return 1
}

# The real /dev stays reachable, for the few nodes bound back into the fake one, from a folder of the
# fake /sys/bus (a tmpfs of this namespace, so nothing is left behind on the machine).
mount_fake_dev() {
    local real=/sys/bus/.tovanek-real-dev node
    mkdir -p "$real" && mount --bind /dev "$real" && mount -t tmpfs tovanek-fake-dev /dev || return 1
    for node in null zero full random urandom tty; do
        touch "/dev/$node" && mount --bind "$real/$node" "/dev/$node" || return 1
    done
    ln -s /proc/self/fd /dev/fd
}

hide_libiio_files() {
    local library
    for library in $(ldconfig -p | awk '/libiio\.so/ { print $NF }' | xargs -r realpath | sort -u); do
        mount --bind /dev/null "$library" || return 1
    done
}

run_inside() {
    make_fake_tree || { echo "$0: cannot mount a tmpfs over /sys/bus" >&2; exit 77; }
    ip link set lo up || { echo "$0: cannot bring up the namespace's loopback with 'ip link set lo up'" >&2; exit 1; }
    if [ "$hide_libiio" = 1 ]; then
        hide_libiio_files || { echo "$0: cannot hide libiio" >&2; exit 1; }
    fi
    if [ "$device_nodes" = 1 ]; then
        mount_fake_dev || { echo "$0: cannot mount a tmpfs over /dev" >&2; exit 1; }
        export TOVANEK_FAKE_DEV=/dev
    fi
    export TOVANEK_FAKE_SYSFS=/sys/bus/iio/devices TOVANEK_IIOD="$iiod_program"
    local iiod_pid=""
    if [ "$start_iiod" = 1 ]; then
        "$iiod_program" >/dev/null 2>&1 &
        iiod_pid=$!
        wait_for_iiod || { kill "$iiod_pid"; exit 1; }
    fi
    "$@"
    local status=$?
    # iiod takes most of a minute to end on SIGTERM; nothing of it needs to outlive the test.
    [ -n "$iiod_pid" ] && kill -KILL "$iiod_pid" 2>/dev/null && wait "$iiod_pid" 2>/dev/null
    exit "$status"
}

if [ -n "${TOVANEK_FAKE_SYSFS_INSIDE:-}" ]; then
    run_inside "$@"
fi

# Only root: inside a user namespace iiod does not serve the fake tree faithfully.
flags="--mount --net --propagation private"
# shellcheck disable=SC2086
if reason=$(unshare $flags bash -c "$(declare -f mount_fake_bus); mount_fake_bus" 2>&1); then
    # shellcheck disable=SC2086
    TOVANEK_FAKE_SYSFS_INSIDE=1 exec unshare $flags "$0" $([ "$start_iiod" = 1 ] && echo --iiod) \
        $([ "$hide_libiio" = 1 ] && echo --without-libiio) $([ "$device_nodes" = 1 ] && echo --device-nodes) -- "$@"
fi

why="cannot make a private mount namespace with a tmpfs over /sys/bus (needs root): ${reason:-unshare failed}"
echo "$0: $why" >&2
if [ "$run_outside" = 1 ]; then
    TOVANEK_FAKE_SYSFS_UNAVAILABLE="$why" exec "$@"
fi
exit 77
