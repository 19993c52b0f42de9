#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the window program, and only it, and starts it on the built-in simulated
# interface. The build shows its progress; scripts/test.sh builds and tests everything.
# Further arguments go to the program (for example a .ffl file to load).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target kelvor
exec "$build/app/kelvor" --simulate "$@"
