#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Kelvor and runs every benchmark; each prints its figures. Not part of the
# tests: figures on a shared machine vary, so nothing here passes or fails on time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
for target in bench_interpreter bench_driver bench_pause_hold bench_files bench_trace bench_checker bench_window bench_workbench; do
    echo "== $target"
    cmake --build "$build" --target "$target"
done
