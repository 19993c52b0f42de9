#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# No program may search for libraries in a folder that depends on where it is started
# from: every entry of a RUNPATH or RPATH must be an absolute folder. An empty or
# relative entry would let a library planted in the current folder be loaded.
# Usage: check_runpath.sh FOLDER...   (checks every ELF executable below the folders)
set -eu
checked=0
bad=0
for program in $(find "$@" -type f -perm -u+x -not -path '*/CMakeFiles/*' -not -name '*.sh' -not -name '*.py'); do
    head -c 4 "$program" | grep -q 'ELF' || continue
    checked=$((checked + 1))
    paths="$(readelf -d "$program" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')"
    [ -z "$paths" ] && continue
    # An entry list "a::b" or ":a" or "a:" holds empty entries; check each one.
    rest="$paths:"
    while [ -n "$rest" ]; do
        entry="${rest%%:*}"
        rest="${rest#*:}"
        case "$entry" in
        /*) ;;
        *)
            echo "$program: RUNPATH '$paths' has the entry '$entry', which is not an absolute folder" >&2
            bad=$((bad + 1))
            break
            ;;
        esac
    done
done
[ "$checked" -gt 0 ] || { echo "no programs found below $*" >&2; exit 1; }
[ "$bad" -eq 0 ] || exit 1
echo "$checked programs checked, none has an empty or relative RUNPATH entry"
