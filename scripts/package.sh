#!/usr/bin/env bash
# Builds the Debian package kordaliva_<version>_amd64.deb in the source folder:
# a Release build of the program in build-package/, packed by CPack from the
# install rules. KORDALIVA_JOBS sets the build's parallel jobs (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# CPack's Debian generator finds the library dependencies with dpkg-shlibdeps and file.
scripts/deps.sh dpkg-dev file
jobs="${KORDALIVA_JOBS:-$(nproc)}"
# Debian's hardening flags (stack protector, fortified functions, read-only relocations, bind now).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DKORDALIVA_TESTS=OFF -DKORDALIVA_BENCH=OFF -DKORDALIVA_SANITIZE=OFF >/dev/null
cmake --build build-package -j"$jobs"
rm -rf build-package/_CPack_Packages
(cd build-package && cpack -G DEB >/dev/null)
deb="$(cd build-package && ls kordaliva_*_*.deb)"
mv -f "build-package/$deb" .
echo "$PWD/$deb"
