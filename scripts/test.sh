#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Kelvor and runs every test: the normal build first, then the parts
# without a window once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
jobs="$(nproc)"

build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVOR_WERROR=ON
cmake --build "$build" -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$jobs"

asan="${ASAN_BUILD_DIR:-$root/build-asan}"
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DKELVOR_CORE_ONLY=ON -DKELVOR_SANITIZE=ON -DKELVOR_BUILD_BENCH=OFF -DKELVOR_WERROR=ON
cmake --build "$asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$asan" --output-on-failure -j "$jobs"
"$root/scripts/check_install.sh" "$build"
