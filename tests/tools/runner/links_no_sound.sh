#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The runner works on servers without sound: its program needs no sound library.
# Usage: links_no_sound.sh PROGRAM
set -eu
needed="$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
[ -n "$needed" ] || { echo "no NEEDED entries read from $1" >&2; exit 1; }
sound="$(printf '%s\n' "$needed" | grep -E '^lib(asound|pulse|pulse-simple|jack|pipewire|portaudio|sndfile|Qt6Multimedia|canberra)' || true)"
if [ -n "$sound" ]; then
    echo "$1 links sound libraries:" $sound >&2
    exit 1
fi
echo "$1 needs:" $needed
