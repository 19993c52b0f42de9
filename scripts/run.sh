#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Kelvor and starts it on the built-in simulated interface.
# Further arguments go to the program (for example a .ffl file to load).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" >/dev/null
exec "${BUILD_DIR:-$root/build}/app/kelvor" --simulate "$@"
