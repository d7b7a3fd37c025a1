#!/usr/bin/env bash
# Makes the Debian packages tovanek, libtovanek-daq0 and libtovanek-daq-dev with dpkg-buildpackage and
# checks them and the source package with lintian; the .deb files, .changes and .buildinfo end up in
# build-package/.
# DEBFULLNAME and DEBEMAIL, when set, name the maintainer instead of the project's placeholder address.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

. scripts/packages.sh

placeholder="Tovanek developers <packages@tovanek.example.org>"
maintainer="${DEBFULLNAME:-Tovanek developers} <${DEBEMAIL:-packages@tovanek.example.org}>"
if ! [[ $maintainer =~ ^[^\<\>[:cntrl:]]+\ \<[^\<\>@[:space:][:cntrl:]]+@[^\<\>@[:space:][:cntrl:]]+\>$ ]]; then
  echo "DEBFULLNAME and DEBEMAIL do not make a maintainer such as 'Ann Smith <ann@example.org>': $maintainer" >&2
  exit 2
fi
install_missing_packages "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

# dpkg-buildpackage writes its results beside the source folder, so it builds a copy inside
# build-package/: nothing is written outside the project, and its own tree stays as it was.
version=$(dpkg-parsechangelog -S Version)
copy=build-package/tovanek-${version%-*}
rm -rf build-package
mkdir -p "$copy"
tar -c --exclude='./build*' --exclude=./.git --exclude=./fuzz-corpus-work . | tar -x -C "$copy"

sed -i "s/$placeholder/$(printf '%s' "$maintainer" | sed 's/[\/&]/\\&/g')/" "$copy/debian/control" "$copy/debian/changelog"

# The source package too, so that lintian checks it: the project is its own upstream tarball.
tar -czf "build-package/tovanek_${version%-*}.orig.tar.gz" -C build-package --exclude="${copy#*/}/debian" "${copy#*/}"

# No debug symbol packages: nothing here publishes them, and making and checking them costs time.
if ! (cd "$copy" && DEB_BUILD_OPTIONS="nocheck noautodbgsym" dpkg-buildpackage --no-sign -j"$(nproc)") \
    >build-package/build.log 2>&1; then
  tail -n 40 build-package/build.log >&2
  echo "The package build failed; build-package/build.log has all of it." >&2
  exit 1
fi
lintian --fail-on error,warning build-package/tovanek_"$version"_*.changes
ls build-package/*.deb
