#!/usr/bin/env bash
# Makes the Debian package tovanek_<version>_amd64.deb in build-package/, installed under /usr.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

. scripts/packages.sh
install_missing_packages "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DTOVANEK_BUILD_TESTS=OFF -DTOVANEK_BUILD_BENCH=OFF -DTOVANEK_SANITIZE=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/tovanek_*.deb
