#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing Kelvor need,
# but only those that are missing. Uses apt-get as root, sudo otherwise.
# "scripts/deps.sh package" adds the tools that build and check the Debian package.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-serialport-dev qt6-translations-l10n libasound2-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth python3 yabasic
    desktop-file-utils libxml2-utils shared-mime-info
)
if [ "${1:-}" = package ]; then
    packages+=(dpkg-dev file lintian appstream)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
else
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
