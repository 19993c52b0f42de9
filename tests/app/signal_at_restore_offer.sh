#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM while a modal box is open (here the offer to restore an earlier run's edits)
# ends kelvor at once through its own handler: status 143, the offered file kept for
# the next start, and no lock file left behind (a process that the signal's default
# action ended would leave its lock).
# Usage: signal_at_restore_offer.sh KELVOR
set -u
kelvor=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
folder="$home/Kelvor/Programmierumgebung Kelvor/recovery"
mkdir -p "$folder"
printf '%s' '{"format":"kelvor-recovery","version":1,"file":"","written":"2026-12-18T01:00:00Z","lines":["BEEP"]}' \
    > "$folder/earlier.recovery"
chmod 600 "$folder/earlier.recovery"

out="$home/out"
XDG_DATA_HOME="$home" QT_QPA_PLATFORM=offscreen KELVOR_REPORT_SHOWN=1 "$kelvor" > "$out" 2>&1 &
pid=$!
# The window has painted once the signal handler is in place; the offer follows at once.
tries=0
until grep -q '^shown' "$out"; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ]; then
        echo "kelvor did not show its window"; kill "$pid"; exit 1
    fi
    sleep 0.1
done
sleep 1
kill -TERM "$pid"
# A hang would keep the test until ctest's time-out; 20 s is far beyond "at once".
tries=0
while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
        echo "kelvor still runs 20 s after SIGTERM"; kill -KILL "$pid"; exit 1
    fi
    sleep 0.1
done
wait "$pid"
status=$?
cat "$out"
ls -la "$folder"
[ $status -eq 143 ] || { echo "status $status, not 143"; exit 1; }
[ -f "$folder/earlier.recovery" ] || { echo "the offered file is gone"; exit 1; }
if ls "$folder" | grep -q '\.lock$'; then
    echo "a lock file was left behind: the signal did not reach kelvor's handler"; exit 1
fi
exit 0
