#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A class of 30 programs against lift_60s.json with kelvor-check --jobs 2: the wall
# time and the peak memory (/usr/bin/time -v). Prints its figures; nothing passes or
# fails on them. Usage: class_bench.sh KELVOR-CHECK
set -eu
check="$1"
here="$(cd "$(dirname "$0")" && pwd)"
class="$(mktemp -d)"
trap 'rm -rf "$class"' EXIT
for n in $(seq -w 1 30); do
    cp "$here/lift_loop.ffl" "$class/schueler_$n.ffl"
done
for jobs in 1 2; do
    /usr/bin/time -v "$check" --quiet --jobs "$jobs" --csv "$class/klasse.csv" "$here/lift_60s.json" "$class" \
        2> "$class/time.txt" || true
    wall="$(grep 'Elapsed (wall clock)' "$class/time.txt" | sed 's/.*: //')"
    rss="$(grep 'Maximum resident set size' "$class/time.txt" | sed 's/.*: //')"
    echo "kelvor-check: 30 programs x 10 runs, --jobs $jobs: wall $wall, peak memory $((rss / 1024)) MB"
done
