#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a built Kelvor into a temporary prefix and checks what lands there: the
# programs (that they start and have no RUNPATH), the desktop launcher, the MIME type
# of "*.ffl" files, the icons, the AppStream metainfo, the manual pages and the
# example programs.
# Usage: scripts/check_install.sh [BUILD_DIR]   (default: build/, or $BUILD_DIR)
#        scripts/check_install.sh --prefix DIR  (checks files already installed below
#                                                DIR, e.g. a package unpacked into a
#                                                scratch root: --prefix ROOT/usr)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = --prefix ]; then
    prefix="$(cd "$2" && pwd)"
else
    build="${1:-${BUILD_DIR:-$root/build}}"
    prefix="$(mktemp -d "${TMPDIR:-/tmp}/kelvor-install.XXXXXX")"
    trap 'rm -rf "$prefix"' EXIT
    cmake --install "$build" --prefix "$prefix" >/dev/null
fi

failures=0
fail() {
    echo "check_install: $*" >&2
    failures=$((failures + 1))
}
need_file() {
    [ -f "$prefix/$1" ] || fail "missing $1"
}

# The programs: they start without a display or an interface, name the licence, have
# a manual page, and need no RUNPATH (none with an empty or relative entry).
for program in kelvor kelvor-run kelvor-check kelvor-box-emulator; do
    if [ -x "$prefix/bin/$program" ]; then
        out="$(QT_QPA_PLATFORM=offscreen timeout 20 "$prefix/bin/$program" --help 2>&1)" \
            || fail "bin/$program --help failed: $out"
        out="$(QT_QPA_PLATFORM=offscreen timeout 20 "$prefix/bin/$program" --version 2>&1)" \
            || fail "bin/$program --version failed: $out"
        grep -q 'GPL-3.0-or-later' <<<"$out" || fail "bin/$program --version does not name the licence: $out"
        if readelf -d "$prefix/bin/$program" | grep -qE '\((RUNPATH|RPATH)\)'; then
            fail "bin/$program has a RUNPATH: $(readelf -d "$prefix/bin/$program" | grep -E 'RUNPATH|RPATH')"
        fi
    else
        fail "missing executable bin/$program"
    fi
    page="share/man/man1/$program.1.gz"
    need_file "$page"
    if [ -f "$prefix/$page" ] && command -v man >/dev/null; then
        warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/$page" 2>&1 >/dev/null)"
        [ -z "$warnings" ] || fail "$page: $warnings"
    fi
done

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

# The icons: PNGs in the standard sizes and a scalable SVG under the launcher's icon
# name.
for n in 16 32 48 64 128 256; do
    png=share/icons/hicolor/${n}x${n}/apps/kelvor.png
    need_file "$png"
    if [ -f "$prefix/$png" ]; then
        size="$(python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8] == b"\x89PNG\r\n\x1a\n" else "not-png")' "$prefix/$png")"
        [ "$size" = "${n}x${n}" ] || fail "$png is $size, not a ${n}x${n} PNG"
    fi
done
svg=share/icons/hicolor/scalable/apps/kelvor.svg
need_file "$svg"
if [ -f "$prefix/$svg" ] && command -v xmllint >/dev/null; then
    xmllint --noout "$prefix/$svg" || fail "$svg is not well-formed"
fi

# The AppStream metainfo: valid, naming the licence.
metainfo=share/metainfo/org.example.kelvor.metainfo.xml
need_file "$metainfo"
if [ -f "$prefix/$metainfo" ]; then
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$prefix/$metainfo" \
        || fail "$metainfo does not name the licence"
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$prefix/$metainfo" >/dev/null || fail "$metainfo is not valid AppStream"
    fi
fi

# The package's copyright file names the licence.
if [ -f "$prefix/share/doc/kelvor/copyright" ]; then
    grep -q '^License: GPL-3+' "$prefix/share/doc/kelvor/copyright" || fail "share/doc/kelvor/copyright lacks the licence"
else
    fail "missing share/doc/kelvor/copyright"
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

# The tasks, and that the installed checker passes a reference solution.
if [ -x "$prefix/bin/kelvor-check" ] && [ -f "$prefix/share/kelvor/tasks/ampel_fussgaenger.json" ]; then
    out="$(timeout 20 "$prefix/bin/kelvor-check" "$prefix/share/kelvor/tasks/ampel_fussgaenger.json" \
        "$prefix/share/kelvor/tasks/loesungen/ampel_fussgaenger.ffl" 2>&1)" \
        || fail "the installed kelvor-check failed a reference solution: $out"
else
    fail "missing kelvor-check, share/kelvor/tasks or its solutions"
fi

if [ "$failures" -ne 0 ]; then
    echo "check_install: $failures problem(s) in the installed files" >&2
    exit 1
fi
echo "check_install: installed files are complete"
