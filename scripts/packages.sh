# Debian packages the set-up needs, split by what is done with them, and their installation. Sourced.

# Building and running the program.
RUN_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev libqt6uitools6 libqt6opengl6-dev qt6-svg-dev libxcb1-dev libwayland-dev fonts-dejavu-core
  libiio-dev libtomlplusplus-dev libkissfft-dev zlib1g-dev libhdf5-dev
  xvfb xauth
)
# The tests on top: the fake IIO tree and iiod in a private namespace, the sanitizer and fuzz builds,
# and the validators of the desktop files.
TEST_PACKAGES=(
  python3 python3-numpy python3-h5py util-linux procps iproute2 iiod locales
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  appstream desktop-file-utils
)
# Making the Debian packages with debhelper and checking them with lintian; the build's own
# dependencies are the ones above.
PACKAGE_PACKAGES=(build-essential debhelper dpkg-dev lintian)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installing a package must never start or enable a service: iiod, for one, would serve every local
# converter unauthenticated to the whole network. A policy-rc.d that answers 101 ("forbidden") keeps
# the maintainer scripts from starting anything; what they enabled for the next boot is disabled after.
install_missing_packages() {  # package ...
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  local policy=/usr/sbin/policy-rc.d own_policy=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | as_root tee "$policy" >/dev/null
    as_root chmod 755 "$policy"
    own_policy=1
  fi
  as_root apt-get update -qq
  local status=0
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" || status=$?
  [ "$own_policy" = 1 ] && as_root rm -f "$policy"
  [ "$status" -eq 0 ] || return "$status"
  for package in "${missing[@]}"; do
    [ "$package" = iiod ] && disable_service iiod
  done
  return 0
}

# Stops the service and removes its start-up links for systemd and for the init scripts, as an
# administrator disabling it would; later upgrades of the package then keep it disabled.
disable_service() {  # service name
  local service=$1
  if [ -d /run/systemd/system ]; then
    as_root systemctl disable --now "$service.service" >/dev/null 2>&1 || true
  fi
  as_root rm -f /etc/systemd/system/*.wants/"$service.service"
  if [ -x "/etc/init.d/$service" ] && command -v update-rc.d >/dev/null; then
    as_root update-rc.d "$service" disable >/dev/null
  fi
  local left
  left=$(ls /etc/systemd/system/*.wants/"$service.service" /etc/rc[2-5S].d/S??"$service" 2>/dev/null || true)
  if [ -n "$left" ]; then
    echo "$service is still enabled at start-up: $left" >&2
    return 1
  fi
  echo "$service is installed for the tests only: its service is neither enabled nor running."
}
