#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a built Kelvor into a temporary prefix and checks what lands there: the two
# programs (and that they start), the desktop launcher, the MIME type of "*.ffl"
# files, the icons and the example programs.
# Usage: scripts/check_install.sh [BUILD_DIR]   (default: build/, or $BUILD_DIR)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build}}"

prefix="$(mktemp -d "${TMPDIR:-/tmp}/kelvor-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() {
    echo "check_install: $*" >&2
    failures=$((failures + 1))
}
need_file() {
    [ -f "$prefix/$1" ] || fail "missing $1"
}

# The programs, and that they start without a display or an interface.
for program in kelvor kelvor-run; do
    if [ -x "$prefix/bin/$program" ]; then
        out="$(QT_QPA_PLATFORM=offscreen timeout 20 "$prefix/bin/$program" --help 2>&1)" \
            || fail "bin/$program --help failed: $out"
    else
        fail "missing executable bin/$program"
    fi
done
if [ -x "$prefix/bin/kelvor" ]; then
    out="$(QT_QPA_PLATFORM=offscreen timeout 20 "$prefix/bin/kelvor" --version 2>&1)" \
        || fail "bin/kelvor --version failed: $out"
fi

# The launcher: valid, starts the installed program, offers the MIME type below.
desktop=share/applications/kelvor.desktop
need_file "$desktop"
if [ -f "$prefix/$desktop" ]; then
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$prefix/$desktop" || fail "$desktop is not valid"
    fi
    exec_program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix/$desktop" | head -n 1)"
    [ -x "$prefix/bin/$exec_program" ] || fail "$desktop starts '$exec_program', which is not installed in bin/"
    grep -q '^Exec=.*%[fFuU]' "$prefix/$desktop" || fail "$desktop does not hand over the file to open"
    grep -q '^MimeType=.*application/x-kelvor-program;' "$prefix/$desktop" || fail "$desktop lacks the MIME type"
    grep -q '^Icon=kelvor$' "$prefix/$desktop" || fail "$desktop lacks Icon=kelvor"
fi

# The MIME type: well-formed, and "*.ffl" resolves to it once the database is built.
mime=share/mime/packages/kelvor.xml
need_file "$mime"
if [ -f "$prefix/$mime" ]; then
    if command -v xmllint >/dev/null; then
        xmllint --noout "$prefix/$mime" || fail "$mime is not well-formed"
    fi
    if command -v update-mime-database >/dev/null; then
        update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database refused $mime"
        grep -qx '.*:application/x-kelvor-program:\*\.ffl.*' "$prefix/share/mime/globs2" 2>/dev/null \
            || fail "*.ffl does not map to application/x-kelvor-program"
    else
        grep -q '<glob pattern="\*\.ffl"/>' "$prefix/$mime" || fail "$mime has no *.ffl glob"
    fi
fi

# The icons: a 32x32 PNG and a scalable SVG under the launcher's icon name.
png=share/icons/hicolor/32x32/apps/kelvor.png
svg=share/icons/hicolor/scalable/apps/kelvor.svg
need_file "$png"
need_file "$svg"
if [ -f "$prefix/$png" ]; then
    size="$(python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8] == b"\x89PNG\r\n\x1a\n" else "not-png")' "$prefix/$png")"
    [ "$size" = 32x32 ] || fail "$png is $size, not a 32x32 PNG"
fi
if [ -f "$prefix/$svg" ] && command -v xmllint >/dev/null; then
    xmllint --noout "$prefix/$svg" || fail "$svg is not well-formed"
fi

# The example programs, and that the installed runner runs one.
installed_examples="$(find "$prefix/share/kelvor/examples" -name '*.ffl' 2>/dev/null | wc -l)"
source_examples="$(find "$root/examples" -name '*.ffl' | wc -l)"
[ "$installed_examples" -eq "$source_examples" ] \
    || fail "$installed_examples of $source_examples example programs installed"
if [ -x "$prefix/bin/kelvor-run" ] && [ -f "$prefix/share/kelvor/examples/schleife_zaehler.ffl" ]; then
    out="$(timeout 20 "$prefix/bin/kelvor-run" --virtual-time "$prefix/share/kelvor/examples/schleife_zaehler.ffl" 2>&1)" \
        || fail "the installed kelvor-run failed on an example: $out"
    grep -q '^# Interpret Stopp' <<<"$out" || fail "the installed kelvor-run did not finish the example: $out"
fi

if [ "$failures" -ne 0 ]; then
    echo "check_install: $failures problem(s) in the installed files" >&2
    exit 1
fi
echo "check_install: installed files are complete"
