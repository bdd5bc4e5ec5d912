#!/usr/bin/env bash
# Builds the Debian package quartivo_<version>_amd64.deb with CPack (dependencies found from
# the binary by dpkg-shlibdeps), puts it in the project folder and checks it with lintian.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/ensure-deps.sh" dpkg-dev file lintian
build="$here/build-package"
# Linked as Debian's hardening asks: relocations read-only, bound at start.
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARTIVO_TESTS=OFF \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/quartivo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/quartivo_*_amd64.deb)"
cp "$deb" "$here/"
deb="$here/$(basename "$deb")"
echo "Built $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
dpkg-deb --contents "$deb"
# Errors fail the build; warnings and notes are shown.
lintian --fail-on error --info "$deb"
echo "lintian: no errors"
