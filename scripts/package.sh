#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package kelvor_VERSION-1_ARCH.deb in build-package/ (or the folder
# given in PACKAGE_BUILD_DIR): the programs, without tests and benchmarks, for the
# prefix /usr. Prints the package's path last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" package
build="${PACKAGE_BUILD_DIR:-$root/build-package}"
# Debian's compiler and linker flags, with every hardening feature (fortified
# functions, stack protector, read-only relocations, immediate binding).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DKELVOR_BUILD_TESTS=OFF -DKELVOR_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build"
rm -f "$build"/kelvor_*.deb
(cd "$build" && cpack -G DEB)
ls "$build"/kelvor_*.deb
